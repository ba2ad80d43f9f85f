// The owner-drawn controls (list, header, slider, password edit) and the switch dialog's skin
// buttons: check-box hits, single ticks, row and header heights, caption lines, glow and clicks.
#include "ZvTestSupport.h"

#include "framework/zv/CSkinButton.h"
#include "framework/zv/CSkinCheck.h"
#include "framework/zv/zvEditPasswd.h"
#include "framework/zv/zvListCtrl.h"
#include "framework/zv/zvSingleSelListCtrl.h"
#include "framework/zv/zvSliderCtrl.h"

#include <QApplication>
#include <QTest>

namespace {

// A header whose default height is chosen by the test.
class SizedHeader : public zvHeaderCtrl {
public:
    explicit SizedHeader(int defaultHeight) : defaultHeight_(defaultHeight) {}
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Only the layout query is answered by the test; other messages keep the behaviour of the
        // real header.
        if (message != HDM_LAYOUT) return zvHeaderCtrl::DefWindowProc(message, wParam, lParam);
        // HDLAYOUT holds two pointers into the sender's own structures, so what is written through
        // them is the reply: the header's height in pwpos and, in prc, the area left below the
        // header.
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        layout->pwpos->cy = defaultHeight_;
        layout->prc->top += defaultHeight_;
        return TRUE;
    }

private:
    int defaultHeight_;
};

// Gives a list two columns of 100 pixels, so x 0 to 99 is column A and 100 to 199 column B; the
// click and header tests choose their points by these widths. The check-box style is set here too,
// and GetCheckBoxRect returns 0 without it.
template <class List>
void Fill(List& list, int rows) {
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"B", LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
        CString t;
        t.Format(L"%d", i);
        list.InsertItem(i, t);
    }
}

// A click where the list reports it: mouse up at a point of the list's client area.
void ClickList(CListCtrl& list, POINT p) {
    // The mouse event has to go to the scroll area's viewport, not to the list widget, so the
    // point is moved into the viewport's coordinates. With a viewport starting at (0, 24), the
    // list point (10, 40) would become (10, 16).
    QWidget* w = WidgetFromHandle(list.m_hWnd);
    auto* view = w->findChild<QWidget*>("qt_scrollarea_viewport");
    const QPoint at = QPoint(p.x, p.y) - view->mapTo(w, QPoint(0, 0));
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
}

// Halves round toward zero; a box from 5 to 19 has its centre at 12, well inside the box.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Adds only a fixed size of 300 x 200; the clicks are counted from the commands list of the base.
class ClickCounter : public RecordingPane {
public:
    ClickCounter() : RecordingPane(300, 200) {}
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Where a test uses a pane, it is declared before the controls on it, so
// the controls are destroyed first.
class ZvControlsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTwentyHighUntilTheRowHeightIsApplied() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        zvListCtrl list;
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &pane, 10));
        Fill(list, 3);
        // The style is not among those passed to Create, so the list has to add it itself.
        QVERIFY(list.GetStyle() & LVS_OWNERDRAWFIXED);
        QCOMPARE(list.GetRowHeight(), 20);
        CRect row;
        QVERIFY(list.GetItemRect(1, &row, LVIR_BOUNDS));
        QCOMPARE(row.Height(), 20);
        QCOMPARE(list.ApplyRowHeight(), 1);
        QVERIFY(list.GetItemRect(1, &row, LVIR_BOUNDS));
        QCOMPARE(row.Height(), 24);
        // Applying the height again succeeds and leaves it at 24, so the call may be repeated
        // without the rows growing.
        QCOMPARE(list.ApplyRowHeight(), 1);
        QCOMPARE(list.GetRowHeight(), 24);
        // The embedded header took over the list's header window.
        QCOMPARE(list.Header().m_hWnd, list.GetHeaderCtrl()->m_hWnd);
    }

    void theBoxTogglesAndTheTextDoesNot() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        zvListCtrl list;
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &pane, 10));
        Fill(list, 5);
        list.ApplyRowHeight();
        RECT box{};
        QCOMPARE(list.GetCheckBoxRect(3, &box), 1);
        CRect bounds;
        list.GetItemRect(3, &bounds, LVIR_BOUNDS);
        // The box starts 5 pixels inside the row, is 14 wide and is centred vertically: in a row
        // of 24 it begins (24 - 14) / 2 = 5 pixels below the row's top.
        QCOMPARE(int(box.left), int(bounds.left) + 5);
        QCOMPARE(int(box.right - box.left), 14);
        QCOMPARE(int(box.top), int(bounds.top) + (bounds.Height() - 14) / 2);
        ClickList(list, Centre(box));
        QVERIFY(list.GetCheck(3));
        // x = 150 falls in column B, far from the box at 5 to 19. The row is still hit there
        // because of full-row selection, yet the tick must stay.
        ClickList(list, POINT{bounds.left + 150, (bounds.top + bounds.bottom) / 2});
        QVERIFY(list.GetCheck(3));
        ClickList(list, Centre(box));
        QVERIFY(!list.GetCheck(3));
        // Clearing the extended styles takes the check boxes away, and the row then has no box to
        // report.
        list.SetExtendedStyle(0);
        QCOMPARE(list.GetCheckBoxRect(3, &box), 0);
    }

    void singleSelectionKeepsOnlyTheClickedTick() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        zvSingleSelListCtrl list;
        // The height leaves empty space under the six rows, which take 6 x 24 = 144 pixels; the
        // last click of the test needs it.
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 260), &pane, 11));
        Fill(list, 6);
        list.ApplyRowHeight();
        RECT box{};
        list.GetCheckBoxRect(5, &box);
        ClickList(list, Centre(box));
        QVERIFY(list.GetCheck(5));
        // A tick set from code, next to the one set by the click on row 5. The following click on
        // row 2 must leave neither of them.
        list.SetCheck(1, TRUE);
        list.GetCheckBoxRect(2, &box);
        ClickList(list, Centre(box));
        for (int row = 0; row < 6; ++row) QCOMPARE(bool(list.GetCheck(row)), row == 2);
        // A click below the last row clears every tick.
        CRect last;
        list.GetItemRect(5, &last, LVIR_BOUNDS);
        ClickList(list, POINT{20, last.bottom + 20});
        for (int row = 0; row < 6; ++row) QVERIFY(!list.GetCheck(row));
    }

    void headerHeights_data() {
        QTest::addColumn<int>("defaultHeight");
        QTest::addColumn<int>("expected");
        QTest::newRow("18 becomes 24") << 18 << 24;
        QTest::newRow("30 stays 30") << 30 << 30;
    }
    void headerHeights() {
        QFETCH(int, defaultHeight);
        QFETCH(int, expected);
        RecordingPane pane;
        QVERIFY(pane.Make());
        // A plain list leaves its header window free for SizedHeader to subclass; zvListCtrl would
        // already have attached its own embedded header to it.
        CListCtrl list;
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &pane, 12));
        SizedHeader header(defaultHeight);
        QVERIFY(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
        RECT area{0, 0, 300, 200};
        WINDOWPOS pos{};
        HDLAYOUT layout{&area, &pos};
        // For the first row the default answer is a height of 18 with the area's top at 18, and
        // the header must raise both to 24. If only one changed, the rows would overlap the header
        // or leave a gap under it. A default of 30 passes through in both.
        header.SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        QCOMPARE(pos.cy, expected);
        QCOMPARE(int(area.top), expected);
        // header is destroyed before list, while the window still belongs to the list, so it has
        // to let go of the window first.
        header.UnsubclassWindow();
    }

    void theHeaderIgnoresThreePixelsAtItsDividers() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        zvListCtrl list;
        QVERIFY(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &pane, 13));
        Fill(list, 1);
        const int y = 5;
        // The dividers lie at x = 100 and x = 200. 98 and 101 are within three pixels of the first
        // and give -1, 96 is four pixels away and counts as column 0 again, and 250 is beyond the
        // last column.
        QCOMPARE(list.Header().HitTestItem(POINT{50, y}), 0);
        QCOMPARE(list.Header().HitTestItem(POINT{150, y}), 1);
        QCOMPARE(list.Header().HitTestItem(POINT{98, y}), -1);
        QCOMPARE(list.Header().HitTestItem(POINT{101, y}), -1);
        QCOMPARE(list.Header().HitTestItem(POINT{96, y}), 0);
        QCOMPARE(list.Header().HitTestItem(POINT{250, y}), -1);
    }

    void theSliderShowsThePageThroughItsChannel() {
        RecordingPane pane(300, 100);
        QVERIFY(pane.Make());
        pane.SetBackgroundColor(RGB(30, 160, 60));
        zvSliderCtrl slider;
        QVERIFY(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &pane, 14));
        slider.SetRange(0, 10);
        slider.SetPos(5);
        // Grabbing the pane makes it and its slider paint, and the snapshot checked below exists
        // only after a paint.
        const QImage shown = WidgetFromHandle(pane.m_hWnd)->grab().toImage();
        QVERIFY(!slider.Snapshot().IsEmpty());
        QCOMPARE(slider.Snapshot().Width(), 200);
        // Away from the channel and the thumb the page's colour shows.
        QCOMPARE(shown.pixelColor(10 + 180, 10 + 2), QColor(30, 160, 60));
        // A snapshot of the old size would no longer fit the slider, so the next paint has to take
        // a new one at the new width.
        slider.MoveWindow(10, 10, 150, 30);
        WidgetFromHandle(pane.m_hWnd)->grab();
        QCOMPARE(slider.Snapshot().Width(), 150);
    }

    void aPasswordEditShowsNoBalloon() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        zvEditPasswd edit;
        QVERIFY(edit.Create(WS_CHILD | WS_VISIBLE | ES_PASSWORD, CRect(0, 0, 100, 20), &pane, 15));
        // A result of zero tells the sender that no balloon was shown.
        QCOMPARE(edit.SendMessage(EM_SHOWBALLOONTIP, 0, 0), LRESULT(0));
    }

    void captionLines_data() {
        QTest::addColumn<int>("captionWidth");
        QTest::addColumn<int>("rectWidth");
        QTest::addColumn<int>("lines");
        QTest::newRow("fits in one line") << 40 << 56 << 1;
        // The line count is the quotient plus one, so an exact multiple still gets an extra line:
        // 112 / 56 + 1 = 3.
        QTest::newRow("twice as wide: three lines") << 112 << 56 << 3;
        // A width of zero must be caught before the division.
        QTest::newRow("no width: one line") << 112 << 0 << 1;
    }
    void captionLines() {
        QFETCH(int, captionWidth);
        QFETCH(int, rectWidth);
        QFETCH(int, lines);
        const auto split = CSkinButton::SplitCaptionLines(L"客厅吊灯开关", captionWidth, rectWidth);
        QCOMPARE(int(split.size()), lines);
        CString joined;
        // Joining the lines in order also shows that no character is repeated or moved to another
        // place.
        for (const CString& line : split) joined += line;
        QCOMPARE(joined, CString(L"客厅吊灯开关"));  // nothing lost
    }

    void glowCaptionDropsWhatDoesNotFill() {
        // 250 / 100 + 1 gives 3 lines, and 10 characters / 3 lines gives 3 on each. Nine
        // characters are shown and the final 9 is left over. A caption of 10 in an area of 100
        // fits and stays whole.
        const auto lines = CSkinCheck::SplitGlowLines(L"0123456789", 250, 100);
        QCOMPARE(lines.size(), size_t(3));
        CString shown;
        for (const CString& l : lines) shown += l;
        QCOMPARE(shown, CString(L"012345678"));
        QCOMPARE(CSkinCheck::SplitGlowLines(L"ab", 10, 100).size(), size_t(1));
    }

    void glowTracesClosedOutlinesAndLightens() {
        // A square of four points, left open: the trace closes it.
        const POINT points[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        const BYTE types[4] = {PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO};
        const auto traced = CSkinCheck::TraceOutline(points, types, 4);
        // An edge includes one of its two ends, so the corners are not counted twice. The fourth
        // edge, from (0, 4) back to (0, 0), is not in the input and comes from closing the figure.
        QCOMPARE(traced.size(), size_t(16));  // four edges of four points each
        const BYTE dot[1] = {PT_MOVETO};
        QCOMPARE(CSkinCheck::TraceOutline(points, dot, 1).size(), size_t(1));  // coinciding ends: one point
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(QColor(0, 100, 255));
        CSkinCheck::LightenAround(image, {POINT{5, 5}});
        // Channel by channel: 0 becomes 2805 / 256 = 10, 100 becomes 27305 / 256 = 106, and 255
        // becomes 65280 / 256 = 255, so white is a fixed point and nothing overflows.
        QCOMPARE(image.pixelColor(5, 5), QColor(10, (245 * 100 + 2805) / 256, 255));
        // (7, 7) is the corner of the 5 x 5 square around (5, 5) and is lightened as much as its
        // centre; (8, 5) is three pixels away and stays as it was.
        QCOMPARE(image.pixelColor(7, 7), image.pixelColor(5, 5));
        QCOMPARE(image.pixelColor(8, 5), QColor(0, 100, 255));
    }

    void theCheckToggleOnEveryClickAndADoubleClickIsTwo() {
        ClickCounter pane;
        QVERIFY(pane.Make());
        CSkinCheck check;
        QVERIFY(check.Create(L"自动", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 80, 80), &pane, 2022));
        QVERIFY(check.IsCheckBoxMode());
        // The low four bits hold the button type, which is now owner-drawn instead of
        // BS_AUTOCHECKBOX. Check-box mode therefore has to be remembered apart from the window
        // style.
        QCOMPARE(check.GetStyle() & 0xF, DWORD(BS_OWNERDRAW));
        QWidget* w = WidgetFromHandle(check.m_hWnd);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(check.GetCheckState(), 1);
        // A double click as the window receives it: down, up, double click, up.
        const LPARAM at = MAKELPARAM(30, 30);
        // These messages are only queued; nothing is handled until DeliverPosted runs, which keeps
        // them in order. The state goes from 1 to 0 on the first release and back to 1 on the
        // second.
        check.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        check.PostMessage(WM_LBUTTONUP, 0, at);
        check.PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        check.PostMessage(WM_LBUTTONUP, 0, at);
        DeliverPosted();
        QCOMPARE(check.GetCheckState(), 1);  // two more clicks
        // One command from the single click and two from the double click.
        QCOMPARE(int(std::count(pane.commands.begin(), pane.commands.end(), 2022)), 3);
        // 2 is the indeterminate value of a three-state button; this control has two states and
        // reads it back as 1.
        check.SetCheck(2);
        QCOMPARE(check.GetCheck(), 1);
        // The client area is 70 x 70, since the button spans 10 to 80. The box then begins at x =
        // 51 / 2 = 25 and runs from y = 53 to y = 68, which is 15 high.
        const RECT box = CSkinCheck::BoxRect(70, 70);
        QCOMPARE(int(box.left), (70 - 19) / 2);
        QCOMPARE(int(box.top), 70 - 17);
        QCOMPARE(int(box.bottom), 70 - 2);
    }

    void aGangButtonInDrawModeZeroShowsOnlyTheBackground() {
        RecordingPane pane(200, 120);
        QVERIFY(pane.Make());
        pane.SetBackgroundColor(RGB(240, 240, 240));
        CSkinButton gang;
        QVERIFY(gang.Create(L"开关1", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 66, 64), &pane, 2010));
        QImage shown = WidgetFromHandle(pane.m_hWnd)->grab().toImage();
        // Draw mode has not been set yet, so this is its initial value. The samples run down x =
        // 38, the middle of the button, where a face or caption would show against the page's
        // colour.
        for (int y = 12; y < 62; y += 10) QCOMPARE(shown.pixelColor(38, y), QColor(240, 240, 240));
        gang.SetDrawMode(1);
        gang.SetOn(1);
        gang.Invalidate();
        shown = WidgetFromHandle(pane.m_hWnd)->grab().toImage();
        bool caption = false;
        for (int y = 12; y < 36 && !caption; ++y)
            for (int x = 12; x < 64 && !caption; ++x) caption = shown.pixelColor(x, y).lightness() < 120;
        QVERIFY(caption);
    }
};

int main(int argc, char** argv) {
    // Widgets can only be made once the application object exists. The number of failed tests
    // becomes the exit code.
    QApplication app(argc, argv);
    ZvControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ZvControlsTest.moc"
