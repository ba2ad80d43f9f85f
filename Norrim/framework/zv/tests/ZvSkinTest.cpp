// The skin style and UI manager, the button painter, the gradient painter and memory DCs, tooltip
// placement and the language texts.
#include "ZvTestSupport.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvPaintDC.h"
#include "framework/zv/zvWndToolTip.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>

namespace {

// The weights are parts of 64 and add up to 64 in each call here. The integer division drops the
// fraction, so 63 parts of a red of 10 with 1 part of 250 give 880 / 64 = 13. Exact comparisons
// with a painted pixel depend on this rounding.
COLORREF Mix(COLORREF a, COLORREF b, int wa, int wb) {
    return RGB((wa * GetRValue(a) + wb * GetRValue(b)) / 64, (wa * GetGValue(a) + wb * GetGValue(b)) / 64,
               (wa * GetBValue(a) + wb * GetBValue(b)) / 64);
}

// Compares channel by channel, with the tolerance itself still accepted. The channels are promoted
// to int before the subtraction, so a negative difference does not wrap round before std::abs.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Replaces the whole file, and the QFile destructor flushes and closes it, so the text is on disk
// when this returns. A failing QVERIFY leaves only this helper; the calling test function goes on.
void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

}  // namespace

class ZvSkinTest : public QObject {
    Q_OBJECT

private slots:
    // One skin mixes good entries with unusable ones. The load must still succeed, and each id
    // then shows on its own what became of its entry.
    void loadingKeepsWhatCanBeReadAndTheLastOfAnId() {
        QTemporaryDir dir;
        QImage small(8, 4, QImage::Format_ARGB32), big(16, 4, QImage::Format_ARGB32);
        small.fill(Qt::red);
        big.fill(Qt::green);
        small.save(dir.filePath("a.png"));
        big.save(dir.filePath("b.png"));
        // An existing picture whose full path is longer than 259 characters.
        QString deep = dir.path();
        QString relative;
        // Each pass adds a directory of 40 letters and a slash. After a pass deep already ends in
        // a slash, so the tested length counts one slash too many: a total of at least 263 means a
        // real path of at least 262 characters.
        while ((deep + "/x.png").size() <= 262) {
            relative += QString(40, QLatin1Char('d')) + "/";
            deep = dir.path() + "/" + relative;
        }
        QDir().mkpath(deep);
        small.save(deep + "x.png");
        // Id 1 names a file that does not exist, id 3 is listed twice with pictures of different
        // widths, and id 4 points to the deep path relative to the skin's directory.
        WriteText(dir.filePath("skin.xml"),
                  QString("<source sid=\"12\"><images>"
                          "<image id=\"1\" file=\"missing.png\"/>"
                          "<image id=\"2\" file=\"a.png\"/>"
                          "<image id=\"3\" file=\"a.png\"/><image id=\"3\" file=\"b.png\"/>"
                          "<image id=\"4\" file=\"%1x.png\"/>"
                          "</images></source>").arg(relative));
        zvUIStyleInstance style;
        // The result is 1 although ids 1 and 4 yield no picture: a bad entry does not fail the
        // skin.
        QCOMPARE(style.LoadStyle(dir.filePath("skin.xml").toStdWString().c_str()), 1);
        QCOMPARE(style.GetSid(), 12);
        QVERIFY(!style.FindImage(1));
        QVERIFY(style.FindImage(2));
        // The widths tell the two entries apart: a.png is 8 wide and b.png 16, so 16 means that
        // the later entry won.
        QCOMPARE(style.FindImage(3)->width(), 16);
        // The picture is there on disk, so only the length of its path can keep it out.
        QVERIFY(!style.FindImage(4));
        QCOMPARE(QString::fromStdWString(style.ImageFile(2)), dir.filePath("a.png"));
        // LoadBitmap hands out a bitmap that the caller has to delete. For an id without a picture
        // it gives null, as checked for id 1 below.
        HBITMAP bitmap = style.LoadBitmap(2);
        QVERIFY(bitmap);
        ::DeleteObject(bitmap);
        QVERIFY(!style.LoadBitmap(1));
    }

    // A missing file and a root element other than source are refused with 0. A bare source
    // element is enough for success, even without an images list.
    void aSkinThatCannotBeReadIsRefused() {
        QTemporaryDir dir;
        zvUIStyleInstance style;
        QCOMPARE(style.LoadStyle(dir.filePath("none.xml").toStdWString().c_str()), 0);
        WriteText(dir.filePath("other.xml"), "<skin><images/></skin>");
        QCOMPARE(style.LoadStyle(dir.filePath("other.xml").toStdWString().c_str()), 0);
        WriteText(dir.filePath("bare.xml"), "<source sid=\"x\"/>");
        QCOMPARE(style.LoadStyle(dir.filePath("bare.xml").toStdWString().c_str()), 1);
        // A sid that is not a number reads as 0 and does not make the load fail.
        QCOMPARE(style.GetSid(), 0);
    }

    // In a face 30 rows high, rows 0 and 1 are the two edges, rows 2 to 14 the upper half and rows
    // 15 to 27 the lower half, 13 rows each. All samples are taken at x = 50, far from the left
    // and right edges.
    void buttonFaceColoursAndTheSeamAtFifteen() {
        zvMemDC dc(nullptr, 100, 30);
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 100, 30, RGB(255, 255, 255));
        const RECT r{0, 0, 100, 30};
        GetUIManager()->DrawButtonFace(dc, &r, 1);
        // As the checks below use them, entries 0 and 1 run down the upper half, 2 and 3 down the
        // lower half, 4 is the outer edge and 5 the inner one.
        COLORREF c[6];
        QVERIFY(zvUIMangr::ButtonFaceColors(1, c));
        QCOMPARE(PixelOf(dc, 50, 0), c[4]);  // outer edge
        QCOMPARE(PixelOf(dc, 50, 1), c[5]);  // inner edge
        QCOMPARE(PixelOf(dc, 50, 2), Mix(c[0], c[1], 63, 1));  // top row of the upper half
        // The last row of a half comes close to the end colour without having to reach it exactly,
        // hence the tolerance of 3 here and at row 27.
        QVERIFY(Near(PixelOf(dc, 50, 14), c[1], 3));  // the halves meet between rows 14 and 15
        QCOMPARE(PixelOf(dc, 50, 15), Mix(c[2], c[3], 63, 1));
        QVERIFY(Near(PixelOf(dc, 50, 27), c[3], 3));
        // Wipes the face drawn before, so that anything painted for state 4 would show against the
        // white.
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 100, 30, RGB(255, 255, 255));
        GetUIManager()->DrawButtonFace(dc, &r, 4);
        // Samples rows 0, 7, 14, 21 and 28, which touch the top edge and both halves: state 4
        // paints no face at all.
        for (int y = 0; y < 30; y += 7) QCOMPARE(PixelOf(dc, 50, y), RGB(255, 255, 255));
        QVERIFY(!zvUIMangr::ButtonFaceColors(-1, c));
    }

    // The weights are those of the nearer end colour in the bottom and top rows. With 64 rows the
    // bottom is pure c2, while the top still holds one part of it. With 10 rows the bottom red is
    // (58 * 250 + 6 * 10) / 64 = 227, not 250, because the bands that would come closer to c2 are
    // less than a row high.
    void gradientBands_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bottomWeightC2");  // of 64
        QTest::addColumn<int>("topWeightC1");
        QTest::newRow("64 rows, one band each") << 64 << 64 << 63;
        QTest::newRow("10 rows, most bands empty") << 10 << 58 << 63;
    }
    void gradientBands() {
        QFETCH(int, height);
        QFETCH(int, bottomWeightC2);
        QFETCH(int, topWeightC1);
        const COLORREF c1 = RGB(10, 200, 40), c2 = RGB(250, 0, 120);
        zvMemDC dc(nullptr, 8, height);
        // The painter takes the address of an HDC, so the handle converted from the memory DC
        // needs a variable of its own.
        HDC target = dc;
        const RECT r{0, 0, 8, height};
        // At 270 degrees the first colour is at the top and the second at the bottom.
        zvPaintDC(&target).FillGradient(&r, c1, c2, 270);
        QCOMPARE(PixelOf(dc, 3, height - 1), Mix(c2, c1, bottomWeightC2, 64 - bottomWeightC2));
        QCOMPARE(PixelOf(dc, 3, 0), Mix(c1, c2, topWeightC1, 64 - topWeightC1));
        // Opaque alpha gives the same colours with every alpha at 255.
        zvMemDC opaque(nullptr, 8, height);
        HDC opaqueTarget = opaque;
        zvPaintDC(&opaqueTarget, 1).FillGradient(&r, c1, c2, 270);
        QCOMPARE(PixelOf(opaque, 3, height - 1), PixelOf(dc, 3, height - 1));
        // The alpha is read from the image behind the DC, since a COLORREF from PixelOf carries
        // none.
        QCOMPARE(qAlpha(ImageOfDC(opaque)->pixel(3, 0)), 255);
    }

    // Equal end colours must give exactly that colour at every angle, with no rounding loss: (64 *
    // 9) / 64 is 9 again. An empty rectangle must leave the DC as it was.
    void gradientsOfEqualColoursAndEmptyRectangles() {
        zvMemDC dc(nullptr, 20, 20);
        HDC target = dc;
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
        for (int angle : {0, 45, 90, 180, 270}) {
            const RECT r{0, 0, 20, 20};
            zvPaintDC(&target).FillGradient(&r, RGB(9, 9, 9), RGB(9, 9, 9), angle);
            QCOMPARE(PixelOf(dc, 10, 10), RGB(9, 9, 9));
        }
        // Left equals right, so the width is 0 although the height is 10. The pixel on that left
        // edge must keep the 9, 9, 9 of the last fill.
        const RECT empty{5, 5, 5, 15};
        zvPaintDC(&target).FillGradient(&empty, RGB(200, 0, 0), RGB(0, 0, 200), 270);
        QCOMPARE(PixelOf(dc, 5, 10), RGB(9, 9, 9));
    }

    // A DC is created once and must be released before it can be created again.
    void memoryDcsTakeOneCreateAndAtLeastOnePixel() {
        zvMemDC dc;
        // A width of 0 is raised to 1 and does not fail, so there is a pixel buffer to point to;
        // the height of 5 stays.
        QCOMPARE(dc.Create(nullptr, 0, 5), 1);
        QCOMPARE(dc.Width(), 1);
        QCOMPARE(dc.Height(), 5);
        QVERIFY(dc.GetPixels());
        HBITMAP first = dc.GetBitmap();
        // The second Create is refused with 0 and leaves the first bitmap in place.
        QCOMPARE(dc.Create(nullptr, 10, 10), 0);
        QCOMPARE(dc.GetBitmap(), first);
        QCOMPARE(dc.Release(), 1);
        QVERIFY(dc.IsEmpty());
        // Releasing an empty DC is allowed and also reports 1.
        QCOMPARE(dc.Release(), 1);
    }

    // Below the cursor means y = 105 + 32 = 137. At the bottom right 770 + 32 + 30 = 832 would
    // pass 800, so the tooltip sits on top of the element at 760 - 30 = 730. Sideways one pixel
    // stays free: 1280 - 100 - 1 = 1179 on the right and 1 on the left.
    void tooltipPlacement_data() {
        QTest::addColumn<QRect>("element");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        // Work area 1280 x 800, cursor 32 x 32, tooltip 100 x 30.
        QTest::newRow("below the cursor") << QRect(100, 100, 60, 20) << QPoint(110, 105) << QRect(110, 137, 100, 30);
        QTest::newRow("bottom right: above, pulled inside the right edge")
            << QRect(1200, 760, 60, 20) << QPoint(1210, 770) << QRect(1179, 730, 100, 30);
        QTest::newRow("below, pulled inside the left edge") << QRect(-50, 100, 60, 20) << QPoint(-20, 105)
                                                            << QRect(1, 137, 100, 30);
    }
    void tooltipPlacement() {
        QFETCH(QRect, element);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        // A RECT excludes its right and bottom, but QRect::right() is left + width - 1. The edges
        // are therefore summed from the width and height; right() would make the element a pixel
        // too small.
        const RECT e{element.left(), element.top(), element.left() + element.width(), element.top() + element.height()};
        const RECT r = zvWndToolTip::Placement(100, 30, e, POINT{cursor.x(), cursor.y()}, SIZE{32, 32}, RECT{0, 0, 1280, 800});
        QCOMPARE(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), expected);
    }

    void tooltipsShowForTheirElementAndHideOnAButton() {
        zvWndToolTip* tip = GetUIManager()->GetToolTip();
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r{10, 10, 60, 30};
        auto* e = new zvUIElem(3, &r, 3, &pane);
        pane.AddChild(e);
        GetUIManager()->SetToolTipText(e, L"说明");
        // Once an element has been given a text, the manager's tooltip has its window.
        QVERIFY(tip->m_hWnd);
        const RECT anchor{100, 100, 150, 120};
        QCOMPARE(tip->Show(L"说明", &anchor), 1);
        QVERIFY(tip->IsWindowVisible());
        // The press is only relayed to the tooltip, not sent to the pane, so the hiding comes from
        // Relay alone.
        MSG press{pane.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {}};
        tip->Relay(&press);
        QVERIFY(!tip->IsWindowVisible());
        // An empty text is refused with 0.
        QCOMPARE(tip->Show(L"", &anchor), 0);
    }

    // Follows one CLanguage through two files: which texts it keeps, which it looks up again, and
    // when it drops them all.
    void languageCacheAndCut() {
        QTemporaryDir dir;
        const QString chinese = dir.filePath("rz_chinese"), english = dir.filePath("rz_english");
        const QString longValue(1500, QLatin1Char('x'));
        WriteText(chinese, "[STRING]\n30001=视频设置\n-5=负数\n30002=\n30003=" + longValue + "\n");
        WriteText(english, "[STRING]\n30001=Video\n");
        CLanguage language;
        QCOMPARE(language.SetFile(dir.filePath("missing").toStdWString()), 0);
        QCOMPARE(language.SetFile(chinese.toStdWString()), 1);
        QCOMPARE(language.GetText(30001), CString(L"视频设置"));
        QCOMPARE(language.GetText(-5), CString(L"负数"));
        // The value of 1500 characters is cut to the limit, not refused.
        QCOMPARE(language.GetText(30003).GetLength(), CLanguage::kMaxTextLength);
        // A key with an empty value and a key that is absent both read as an empty text.
        QCOMPARE(language.GetText(30002), CString());
        QCOMPARE(language.GetText(30009), CString());
        // Empty and missing texts are read again at their next use; found ones are kept.
        WriteText(chinese, "[STRING]\n30001=改了\n30002=有了\n30009=也有了\n");
        QCOMPARE(language.GetText(30002), CString(L"有了"));
        QCOMPARE(language.GetText(30009), CString(L"也有了"));
        QCOMPARE(language.GetText(30001), CString(L"视频设置"));
        QCOMPARE(language.SetFile(chinese.toStdWString()), 0);  // the same file keeps the cache
        QCOMPARE(language.GetText(30001), CString(L"视频设置"));
        // Only a change to another file empties the cache. Without that, 30001 would still answer
        // in the first language.
        QCOMPARE(language.SetFile(english.toStdWString()), 1);
        QCOMPARE(language.CachedCount(), size_t(0));
        QCOMPARE(language.GetText(30001), CString(L"Video"));
    }

    // The file is read once, then again only when it changed on disk: a text not yet read comes from
    // the file as it is now, however it changed, even at once to the same size; a text read stays.
    void languageFileChangedOnDisk_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("rewritten at once, same size") << "rewrite";
        QTest::newRow("replaced by a renamed file") << "rename";
        QTest::newRow("removed, then written again") << "remove";
    }
    void languageFileChangedOnDisk() {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString file = dir.filePath("rz_chinese");
        WriteText(file, "[STRING]\n30001=视频设置\n30002=甲\n;pad\n");  // as long as the next one
        CLanguage language;
        QCOMPARE(language.SetFile(file.toStdWString()), 1);
        QCOMPARE(language.GetText(30001), CString(L"视频设置"));
        QCOMPARE(language.GetText(30003), CString());
        QCOMPARE(language.GetTextByKey(L"title"), CString());
        // Both texts are 43 bytes long in UTF-8, so the size of the file cannot give the change
        // away.
        const QString next = "[STRING]\n30001=已改变\n30003=乙\nTITLE=T\n";
        if (change == "rewrite") {
            WriteText(file, next);
        } else if (change == "rename") {
            // QFile::rename does not overwrite an existing file, so the old one is removed first.
            WriteText(file + ".new", next);
            QVERIFY(QFile::remove(file) && QFile::rename(file + ".new", file));
        } else {
            QVERIFY(QFile::remove(file));
            // A lookup while the file is gone gives an empty text, and that must not stick once
            // the file is back.
            QCOMPARE(language.GetText(30003), CString());
            WriteText(file, next);
        }
        QCOMPARE(language.GetText(30003), CString(L"乙"));
        QCOMPARE(language.GetTextByKey(L"title"), CString(L"T"));  // keys match without regard to case
        QCOMPARE(language.GetText(30001), CString(L"视频设置"));
        QCOMPARE(language.GetText(30002), CString());  // gone from the file, never read
    }
};

// The windows and pictures used here need a running QApplication, so it is made before the tests.
// The exit code is the number of failed tests, 0 when all pass.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ZvSkinTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ZvSkinTest.moc"
