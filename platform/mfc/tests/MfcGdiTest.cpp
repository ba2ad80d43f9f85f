// GDI over QPainter and the text type: pixels, raster operations, DrawText's measuring and
// breaking, DC state, and CString's formats.
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/ImageSupport.h"

#include <QApplication>
#include <QTest>

namespace {

// A memory DC with a bitmap of its own to draw on, for tests that read pixels back or measure
// text. Both last as long as the object.
struct MemoryDc {
    explicit MemoryDc(int w, int h) {
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(nullptr, w, h);
        old = ::SelectObject(dc, bitmap);
    }
    // The order matters: a bitmap still selected into a DC cannot be deleted, so the previous
    // object goes back in first.
    ~MemoryDc() {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    // What the DC held before the bitmap was selected, kept only to be put back by the destructor.
    HGDIOBJ old;
};

}  // namespace

class MfcGdiTest : public QObject {
    Q_OBJECT

private slots:
    void fillsAndRasterOperations() {
        MemoryDc a(20, 20), b(20, 20);
        CDC::FromHandle(a.dc)->FillSolidRect(0, 0, 20, 20, RGB(0xF0, 0x0F, 0xFF));
        CDC::FromHandle(b.dc)->FillSolidRect(0, 0, 20, 20, RGB(0x3C, 0xFF, 0x00));
        QCOMPARE(::GetPixel(a.dc, 5, 5), RGB(0xF0, 0x0F, 0xFF));
        // SRCAND combines each channel bit by bit: F0 and 3C give 30, 0F and FF give 0F, FF and 00
        // give 00. The copy is 10 pixels wide, so the pixel at x = 15 keeps its colour.
        QVERIFY(::BitBlt(a.dc, 0, 0, 10, 20, b.dc, 0, 0, SRCAND));
        QCOMPARE(::GetPixel(a.dc, 5, 5), RGB(0x30, 0x0F, 0x00));
        QCOMPARE(::GetPixel(a.dc, 15, 5), RGB(0xF0, 0x0F, 0xFF));
        // The source's columns 0 to 9 land on columns 10 to 19, so the pixel at x = 15 now comes
        // from the source's x = 5.
        QVERIFY(::BitBlt(a.dc, 10, 0, 10, 20, b.dc, 0, 0, SRCCOPY));
        QCOMPARE(::GetPixel(a.dc, 15, 5), RGB(0x3C, 0xFF, 0x00));
        // A stock object is never deleted, nor one still selected.
        QVERIFY(!::DeleteObject(::GetStockObject(WHITE_BRUSH)));
        QVERIFY(!::DeleteObject(a.bitmap));
    }

    void rectanglesKeepTheirRightAndBottomEdgesOut() {
        MemoryDc m(20, 20);
        CDC::FromHandle(m.dc)->FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
        HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = ::SelectObject(m.dc, pen);
        // With the null brush only the outline is drawn, which leaves the pixel at (5, 5) white.
        HGDIOBJ oldBrush = ::SelectObject(m.dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(m.dc, 2, 2, 10, 10);
        QCOMPARE(::GetPixel(m.dc, 2, 5), RGB(255, 0, 0));
        // For Rectangle(2, 2, 10, 10) a pen one pixel wide covers columns 2 to 9; column 10 is
        // already outside.
        QCOMPARE(::GetPixel(m.dc, 9, 5), RGB(255, 0, 0));
        QCOMPARE(::GetPixel(m.dc, 10, 5), RGB(255, 255, 255));
        QCOMPARE(::GetPixel(m.dc, 5, 5), RGB(255, 255, 255));
        ::SelectObject(m.dc, old);
        ::SelectObject(m.dc, oldBrush);
        // The pen can be deleted because the DC's earlier objects were selected back first.
        QVERIFY(::DeleteObject(pen));
    }

    void savedStatesComeBack() {
        MemoryDc m(10, 10);
        ::SetTextColor(m.dc, RGB(1, 2, 3));
        ::SetBkMode(m.dc, OPAQUE);
        // SaveDC returns the number of the saved state, which RestoreDC takes below.
        const int saved = ::SaveDC(m.dc);
        ::SetTextColor(m.dc, RGB(9, 9, 9));
        ::SetBkMode(m.dc, TRANSPARENT);
        ::SetViewportOrgEx(m.dc, 4, 4, nullptr);
        QVERIFY(::RestoreDC(m.dc, saved));
        QCOMPARE(::GetTextColor(m.dc), RGB(1, 2, 3));
        QCOMPARE(::GetBkMode(m.dc), OPAQUE);
        // -1 means the state saved last. Restoring took the only one off the stack, so none is
        // left and the call fails.
        QVERIFY(!::RestoreDC(m.dc, -1));
    }

    void aFontWidthSetsTheAverageCharacterWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("condensed to 6") << 6;
        QTest::newRow("widened to 14") << 14;
    }
    void aFontWidthSetsTheAverageCharacterWidth() {
        QFETCH(int, width);
        MemoryDc m(400, 100);
        // A width of 0 leaves the letters at the font's natural proportions, which gives the
        // height to compare with.
        HFONT natural = ::CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft Yahei");
        HFONT sized = ::CreateFont(18, width, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft Yahei");
        // With 26 letters the expected extent is 26 times the width: 156 pixels for 6 and 364 for
        // 14, each give or take 26.
        const wchar_t* text = L"abcdefghijklmnopqrstuvwxyz";
        SIZE naturalExtent{}, sizedExtent{};
        ::SelectObject(m.dc, natural);
        ::GetTextExtentPoint32(m.dc, text, 26, &naturalExtent);
        ::SelectObject(m.dc, sized);
        ::GetTextExtentPoint32(m.dc, text, 26, &sizedExtent);
        // The letters average the asked width (within a pixel); the height stays.
        QVERIFY2(std::abs(int(sizedExtent.cx) - 26 * width) <= 26, qPrintable(QString::number(sizedExtent.cx)));
        QCOMPARE(sizedExtent.cy, naturalExtent.cy);
        ::SelectObject(m.dc, ::GetStockObject(SYSTEM_FONT));
        ::DeleteObject(natural);
        ::DeleteObject(sized);
    }

    void drawTextMeasuresBreaksAndElides() {
        MemoryDc m(400, 200);
        ::SelectObject(m.dc, ::GetStockObject(DEFAULT_GUI_FONT));
        // The heights below are checked as multiples of this line height, so they hold for
        // whichever font the system supplies.
        const int line = ::GetTextLineHeight(m.dc);
        QVERIFY(line > 8);
        SIZE extent{};
        ::GetTextExtentPoint32(m.dc, L"Camera", 6, &extent);
        RECT r{10, 20, 300, 100};
        // DT_CALCRECT draws nothing: it keeps the rectangle's left and top and moves right and
        // bottom to fit the text. The return value is the text's height, and a length of -1 means
        // the text ends at its null.
        QCOMPARE(::DrawText(m.dc, L"Camera", -1, &r, DT_SINGLELINE | DT_CALCRECT), line);
        QCOMPARE(int(r.left), 10);
        QCOMPARE(int(r.right - r.left), int(extent.cx));
        QCOMPARE(int(r.bottom - r.top), line);
        // Word breaks: Chinese text breaks between characters.
        RECT narrow{0, 0, extent.cx + 2, 100};
        ::DrawText(m.dc, L"Camera Camera Camera", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
        // The rectangle is one word and two pixels wide, too narrow for a second "Camera", so
        // three words take three lines.
        QCOMPARE(int(narrow.bottom), 3 * line);
        // The eleven characters contain no space, so only breaks between characters can make more
        // than one line. The width holds about three or four of them, which makes at least three
        // lines.
        RECT chinese{0, 0, 3 * line, 200};
        ::DrawText(m.dc, L"录像机通道一二三四五六", -1, &chinese, DT_WORDBREAK | DT_CALCRECT);
        QVERIFY(chinese.bottom >= 3 * line);
        // An ellipsis keeps the text inside its width.
        RECT clipped{0, 0, 40, 20};
        ::DrawText(m.dc, L"A very long channel name", -1, &clipped, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
        QVERIFY(clipped.right <= 40);
        // Prefixes: "&&" is one ampersand, "&x" draws x.
        RECT a{0, 0, 300, 20}, b{0, 0, 300, 20};
        ::DrawText(m.dc, L"A&&B", -1, &a, DT_SINGLELINE | DT_CALCRECT);
        ::DrawText(m.dc, L"A&B", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        // With prefixes processed "A&&B" measures like "A&B" taken literally under DT_NOPREFIX.
        QCOMPARE(a.right, b.right);
    }

    void formatsFollowTheWideConventions() {
        CString s;
        const char* narrow = "ab";
        // In a wide format %s takes wide text and %S narrow text. 2.25 lies exactly halfway
        // between two results, rounds to the even 2.2 and is padded to five characters.
        s.Format(L"%s-%d-%S-%c-%5.1f", L"宽", 7, narrow, L'x', 2.25);
        QCOMPARE(s, CString(L"宽-7-ab-x-  2.2"));
        // %I64d must read all 64 bits, as 1 << 40 does not fit in 32; %02X pads 10 to "0A".
        s.Format(L"%I64d|%%|%02X", static_cast<long long>(1) << 40, 10);
        QCOMPARE(s, CString(L"1099511627776|%|0A"));
        CString list(L"a,,b,c");
        // Tokenize moves this position on with each call. The empty piece between the two commas
        // is skipped, and -1 marks the end of the tokens.
        int at = 0;
        QCOMPARE(list.Tokenize(L",", at), CString(L"a"));
        QCOMPARE(list.Tokenize(L",", at), CString(L"b"));
        QCOMPARE(list.Tokenize(L",", at), CString(L"c"));
        QVERIFY(list.Tokenize(L",", at).IsEmpty());
        QCOMPARE(at, -1);
        CString trimmed(L"  开关  ");
        QCOMPARE(trimmed.Trim(), CString(L"开关"));
        QCOMPARE(CStringA(L"设备").GetLength(), 4);  // GBK
        QCOMPARE(CString("\xC9\xE8\xB1\xB8"), CString(L"设备"));
    }

    void dialogUnits() {
        // Four horizontal units make 6 pixels and eight vertical units make 13. Fractions are
        // dropped: 349 * 6 / 4 = 523.5 gives 523, and 130 * 13 / 8 = 211.25 gives 211.
        const RECT px = DialogUnitsToPixels(RECT{4, 8, 349, 130});
        QCOMPARE(int(px.left), 6);
        QCOMPARE(int(px.top), 13);
        QCOMPARE(int(px.right), 523);
        QCOMPARE(int(px.bottom), 211);
    }
};

int main(int argc, char** argv) {
    // Fonts and pixmaps need the application object, so it is made before the test object and
    // outlives it.
    QApplication app(argc, argv);
    MfcGdiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MfcGdiTest.moc"
