// Element trees: anchor layout, hit testing and mouse routing, redraw requests, and the states of
// the controls (buttons, check boxes, radio groups, tab bars).
#include "ZvTestSupport.h"

#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUICheckBox.h"
#include "framework/zv/zvUIGroupBox.h"
#include "framework/zv/zvUIRadioBox.h"
#include "framework/zv/zvUIRadioGRP.h"
#include "framework/zv/zvUITab.h"

#include <QApplication>
#include <QTest>

namespace {

// Takes the four edges, not a size: R(700, 10, 780, 30) is 80 wide and 20 high.
RECT R(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
// Compares the edges exactly, so two empty rectangles at different places are not the same.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The smallest bar that can be tested: it supplies the tab positions and has the id 77, which
// comes back with each selection it reports.
class SimpleTabBar : public zvUITab {
public:
    SimpleTabBar(const RECT* r, zvUIElem* parent) : zvUITab(77, -1, nullptr, r, 3, parent) {}
    void LayoutTabs() override {
        // Tabs are 48 wide at steps of 50, leaving 2 pixels between them; tab 1 covers 50 to 98.
        for (int i = 0; i < GetTabCount(); ++i) GetTab(i)->SetRect(RECT{i * 50, 0, i * 50 + 48, 20});
    }
};

// Reports its own destruction through a flag of the test, which must outlive the group and start
// as false.
class TrackedGroup : public zvUIRadioGRP {
public:
    explicit TrackedGroup(bool* gone) : gone_(gone) {}
    ~TrackedGroup() override { *gone_ = true; }

private:
    bool* gone_;
};

// Mouse input as the window receives it (client coordinates).
void Down(RecordingPane& pane, int x, int y) { pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void Up(RecordingPane& pane, int x, int y) { pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
// No button is reported in wParam, even between Down and Up, so the pane has to know from its own
// state that a press is under way.
void Move(RecordingPane& pane, int x, int y) { pane.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
// The mouse messages are handled before SendMessage returns, but the commands they cause are
// posted. Without DeliverPosted a check of pane.commands would come too early.
void Click(RecordingPane& pane, int x, int y) {
    Down(pane, x, y);
    Up(pane, x, y);
    DeliverPosted();
}

}  // namespace

// Each private slot is one test, fed by its _data slot where there is one. Elements given to a
// pane or a parent are created with new and not deleted by the tests, while those used without a
// parent live on the stack.
class ZvElementTest : public QObject {
    Q_OBJECT

private slots:
    void layout_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QRect>("design");  // left, top, right, bottom as x, y, width, height
        QTest::addColumn<QSize>("parentDesign");
        QTest::addColumn<QSize>("parentNow");
        QTest::addColumn<QRect>("expected");
        // The distances to all four edges are kept: 800 - 790 = 10 gives a right edge of 1024 - 10
        // = 1014, and 600 - 590 = 10 gives a bottom of 758.
        QTest::newRow("15 stretches both ways") << 15 << QRect(10, 10, 790, 590) << QSize(800, 600) << QSize(1024, 768)
                                                << QRect(10, 10, 1014, 758);
        // The parent grew by 200 in width, so both vertical edges move by 200 and the width stays
        // 80.
        QTest::newRow("6 moves with the right edge") << 6 << QRect(700, 10, 780, 30) << QSize(800, 600) << QSize(1000, 600)
                                                     << QRect(900, 10, 980, 30);
        // The centre 150 of 800 becomes 75 of 400. Half the unchanged width of 100 on either side
        // gives 25 to 125.
        QTest::newRow("0x40 keeps width, scales centre") << 0x40 << QRect(100, 0, 200, 20) << QSize(800, 600)
                                                         << QSize(400, 600) << QRect(25, 0, 125, 20);
        // The parent shrinks on both axes, and the element neither moves nor shrinks with it.
        QTest::newRow("3 stays put") << 3 << QRect(20, 30, 120, 50) << QSize(800, 600) << QSize(300, 200)
                                     << QRect(20, 30, 120, 50);
        // Both axes grew by 100, so all four edges move by 100 and the size of 80 x 40 is kept.
        QTest::newRow("12 follows the bottom right") << 12 << QRect(700, 550, 780, 590) << QSize(800, 600)
                                                     << QSize(900, 700) << QRect(800, 650, 880, 690);
        // Even with the parent at its design size the result is empty: without an anchor the
        // design rectangle is not used as a fallback.
        QTest::newRow("no flags is empty") << 0 << QRect(20, 30, 120, 50) << QSize(800, 600) << QSize(800, 600)
                                           << QRect(0, 0, 0, 0);
    }
    void layout() {
        QFETCH(int, flags);
        QFETCH(QRect, design);
        QFETCH(QSize, parentDesign);
        QFETCH(QSize, parentNow);
        QFETCH(QRect, expected);
        // QRect carries the four edges as (left, top, right, bottom) in x, y, width, height.
        const RECT d = R(design.x(), design.y(), design.width(), design.height());
        zvUIElem e(1, &d, flags, nullptr);
        // The parent's present size comes first and its design size second. Both are passed in, so
        // the element needs no parent to be laid out.
        const RECT r = e.Layout(parentNow.width(), parentNow.height(), parentDesign.width(), parentDesign.height(), 1);
        QVERIFY(Same(r, R(expected.x(), expected.y(), expected.width(), expected.height())));
    }

    // Layout has to start from the design rectangles each time. If it worked from the last result,
    // one pass at zero size would lose the positions for good.
    void aZeroSizeEmptiesTheTreeAndTheDesignBringsItBack() {
        const RECT rootRect = R(0, 0, 800, 600);
        zvUIElem root(0, &rootRect, 15, nullptr);
        root.CreateChildren();
        const RECT a = R(10, 10, 790, 590), b = R(700, 10, 780, 30), c = R(100, 0, 200, 20);
        auto* ea = new zvUIElem(1, &a, 15, &root);
        // eb hangs below ea rather than the root, so the test also covers an element whose parent
        // is itself resized by the layout.
        auto* eb = new zvUIElem(2, &b, 6, ea);
        auto* ec = new zvUIElem(3, &c, 0x40, &root);
        root.AddChild(ea);
        ea->CreateChildren();
        ea->AddChild(eb);
        root.AddChild(ec);
        root.Layout(1000, 700, 800, 600, 1);
        // Copies, so the later layouts cannot change what is compared at the end.
        const RECT before[3] = {ea->GetRect(), eb->GetRect(), ec->GetRect()};
        root.Layout(0, 0, 800, 600, 1);
        QVERIFY(Same(ea->GetRect(), R(0, 0, 0, 0)));
        QVERIFY(Same(ec->GetRect(), R(0, 0, 0, 0)));
        // The same size as in the first pass must give the same three rectangles, including the
        // one a level deeper.
        root.Layout(1000, 700, 800, 600, 1);
        QVERIFY(Same(ea->GetRect(), before[0]));
        QVERIFY(Same(eb->GetRect(), before[1]));
        QVERIFY(Same(ec->GetRect(), before[2]));
    }

    void childListRulesAndRectanglesInAncestors() {
        const RECT r = R(0, 0, 100, 100);
        zvUIElem root(0, &r, 15, nullptr);
        auto* child = new zvUIElem(1, &r, 15, &root);
        // A refused child is not taken over: the same object is still valid and is added
        // successfully below.
        QCOMPARE(root.AddChild(child), 0);  // no child list yet
        // -1 tells an element without a child list from one whose list is empty.
        QCOMPARE(root.GetChildCount(), -1);
        QCOMPARE(root.CreateChildren(), 1);
        QCOMPARE(root.CreateChildren(), 0);
        QCOMPARE(root.AddChild(child), 1);
        // An element may be in the list only once, and neither the repeated child nor the null
        // pointer changes the count checked below.
        QCOMPARE(root.AddChild(child), 0);
        QCOMPARE(root.AddChild(nullptr), 0);
        QCOMPARE(root.GetChildCount(), 1);
        const RECT inner = R(5, 6, 15, 16);
        // Sets the rectangle directly, without a layout pass, so the sums below start from known
        // numbers.
        child->SetRect(R(20, 30, 80, 90));
        child->CreateChildren();
        auto* grandChild = new zvUIElem(2, &inner, 3, child);
        child->AddChild(grandChild);
        RECT out{};
        QCOMPARE(grandChild->GetRectInAncestor(&root, &out), 1);
        // The child's top left corner is added to the inner rectangle: 5 + 20 = 25 and 6 + 30 =
        // 36, and likewise 15 + 20 = 35 and 16 + 30 = 46.
        QVERIFY(Same(out, R(25, 36, 35, 46)));
        QCOMPARE(grandChild->GetRectInAncestor(&root, nullptr), 0);
    }

    void theLastAddedVisibleChildIsHit() {
        const RECT r = R(0, 0, 100, 100), a = R(10, 10, 60, 60), b = R(30, 30, 80, 80);
        zvUIElem root(0, &r, 15, nullptr);
        root.CreateChildren();
        auto* lower = new zvUIElem(1, &a, 3, &root);
        auto* upper = new zvUIElem(2, &b, 3, &root);
        root.AddChild(lower);
        root.AddChild(upper);
        // The overlap point lies in both children, and the one added last wins. edge has x = 80,
        // equal to the right edge of upper, which no longer belongs to it. A point outside both
        // children gives null, not the root.
        const POINT overlap{40, 40}, lowerOnly{15, 15}, outside{90, 5}, edge{80, 40};
        QCOMPARE(root.ChildFromPoint(&overlap), upper);
        QCOMPARE(root.ChildFromPoint(&lowerOnly), lower);
        QCOMPARE(root.ChildFromPoint(&outside), nullptr);
        QCOMPARE(root.ChildFromPoint(&edge), nullptr);  // the right edge is outside
        // A hidden element is passed over in the search, so the one beneath it gets the point.
        upper->SetVisible(0, 0);
        QCOMPARE(root.ChildFromPoint(&overlap), lower);
    }

    void aPressThatEndsOutsideGivesNoClickAndNoHover() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT a = R(10, 10, 60, 40), b = R(100, 10, 150, 40);
        auto* first = new zvUIBtn(501, -1, L"a", &a, 3, &pane);
        auto* second = new zvUIBtn(502, -1, L"b", &b, 3, &pane);
        pane.AddChild(first);
        pane.AddChild(second);
        Down(pane, 20, 20);
        // The capture brings the release to the pane even when the mouse has left it; without it a
        // button could stay pressed.
        QCOMPARE(::GetCapture(), pane.m_hWnd);
        QCOMPARE(first->GetState(), zvUIBtn::kPressed);
        Move(pane, 120, 20);  // over the other button while pressed
        // While a press is under way it belongs to the first button, so the second must not show a
        // hover state.
        QCOMPARE(second->GetState(), zvUIBtn::kNormal);
        // Press and release are on different buttons, so neither counts as clicked. The capture is
        // given back all the same.
        Up(pane, 120, 20);
        DeliverPosted();
        QCOMPARE(::GetCapture(), HWND(0));
        QCOMPARE(first->GetState(), zvUIBtn::kNormal);
        QVERIFY(pane.commands.empty());
        // A complete click right afterwards works, which shows that the abandoned press left
        // nothing behind.
        Click(pane, 20, 20);
        QCOMPARE(pane.commands, (std::vector<int>{501}));
    }

    void redrawRequestsCarryTheOriginAndOnlyChangesRedraw() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT outer = R(40, 50, 200, 200), inner = R(7, 9, 60, 40);
        auto* box = new zvUIElem(1, &outer, 3, &pane);
        pane.AddChild(box);
        box->CreateChildren();
        auto* label = new zvUILabel(2, -1, L"x", &inner, 3, box);
        box->AddChild(label);
        // The return value is 1 although nothing changed, so it cannot be used to tell whether a
        // redraw was asked for.
        QCOMPARE(label->SetVisible(1, 1), 1);  // the current value: nothing redrawn
        QVERIFY(pane.redraws.empty());
        QCOMPARE(label->SetVisible(0, 1), 1);
        QCOMPARE(pane.redraws.size(), size_t(1));
        QCOMPARE(pane.redraws[0].first, static_cast<zvUIElem*>(label));
        // The origin is in the pane's coordinates, summed over the parents: 40 + 7 = 47 and 50 + 9
        // = 59.
        QCOMPARE(int(pane.redraws[0].second.x), 47);
        QCOMPARE(int(pane.redraws[0].second.y), 59);
        // Without a host nothing is sent.
        zvUIElem loose(3, &inner, 3, nullptr);
        QCOMPARE(loose.Invalidate(nullptr, nullptr), 0);
    }

    void buttonStates_data() {
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("onAfter");
        QTest::addColumn<int>("posts");
        QTest::newRow("push button never changes its on flag") << false << 2 << 0 << 2;
        QTest::newRow("toggle clicked once is on") << true << 1 << 1 << 1;
        QTest::newRow("toggle clicked twice is off and posted twice") << true << 2 << 0 << 2;
    }
    void buttonStates() {
        QFETCH(bool, toggle);
        QFETCH(int, clicks);
        QFETCH(int, onAfter);
        QFETCH(int, posts);
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r = R(10, 10, 90, 40);
        auto* button = new zvUIBtn(600, -1, L"b", &r, 3, &pane);
        // Push mode 1 makes a plain push button; mode 0 makes a toggle that keeps its on flag
        // between clicks.
        button->SetPushMode(toggle ? 0 : 1);
        pane.AddChild(button);
        for (int i = 0; i < clicks; ++i) Click(pane, 30, 20);
        QCOMPARE(button->IsOn(), onAfter);
        // The number of commands follows the clicks in both modes. A toggle posts when it goes off
        // as well as when it goes on.
        QCOMPARE(int(pane.commands.size()), posts);
    }

    void aDisabledButtonPostsNothingAndShowsItsDisabledFrame() {
        QTemporaryDir dir;
        QVERIFY(InstallSkin(dir, {{500, FourFrameStrip(10, 10)}}));
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r = R(10, 10, 50, 30);
        auto* button = new zvUIBtn(601, 500, nullptr, &r, 3, &pane);
        button->SetPushMode(0);
        // Turned on before it is disabled, so that the two conditions compete for the frame.
        button->SetOn(1, 0);
        pane.AddChild(button);
        // As large as the button, 40 x 20, so the pixel (20, 10) is its centre.
        zvMemDC dc(nullptr, 40, 20);
        button->Draw(dc, 0, 0);
        QCOMPARE(PixelOf(dc, 20, 10), RGB(0, 0, 255));  // on: the pressed frame
        button->SetState(zvUIBtn::kDisabled, 0);
        button->Draw(dc, 0, 0);
        QCOMPARE(PixelOf(dc, 20, 10), RGB(0, 0, 0));  // disabled wins over on
        // The point is inside the button, so only the disabled state can hold the command back.
        Click(pane, 20, 20);
        QVERIFY(pane.commands.empty());
        // Without a picture the painted face shows the disabled colour.
        button->SetImageId(-1);
        button->Draw(dc, 0, 0);
        QCOMPARE(PixelOf(dc, 20, 10), RGB(96, 96, 96));
        // The manager is shared between the tests. The style is taken off so that later ones draw
        // without this skin, whose folder goes away with dir.
        GetUIManager()->SetStyle(nullptr);
    }

    void aDoubleClickActsAsASecondClick() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r = R(10, 10, 90, 40);
        auto* button = new zvUIBtn(602, -1, L"b", &r, 3, &pane);
        button->SetPushMode(0);
        pane.AddChild(button);
        Down(pane, 30, 20);
        Up(pane, 30, 20);
        // Windows sends this message in place of the second button-down. If the button did not
        // treat it as a press, it would stay on with a single command posted; handled as one, it
        // goes on and then off.
        pane.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 20));
        Up(pane, 30, 20);
        DeliverPosted();
        QCOMPARE(button->IsOn(), 0);
        QCOMPARE(pane.commands, (std::vector<int>{602, 602}));
    }

    void checkBoxMarkNeedsFourteenPixels() {
        const RECT tall = R(0, 0, 120, 24), low = R(0, 0, 120, 13);
        zvUICheckBox withMark(1, 0, 0, nullptr, &tall, 3, nullptr);
        zvUICheckBox without(2, 0, 0, nullptr, &low, 3, nullptr);
        RECT mark{};
        QVERIFY(withMark.MarkRect(0, 0, &mark));
        // The mark is 14 x 14, 3 pixels from the left and centred vertically: (24 - 14) / 2 = 5,
        // so it runs from 5 to 19. A box 13 high has no room for it.
        QVERIFY(Same(mark, R(3, 5, 17, 19)));
        QVERIFY(!without.MarkRect(0, 0, &mark));
        zvMemDC dc(nullptr, 120, 24);
        // A white ground makes every painted pixel stand out; it is laid again before the second
        // drawing to remove the first mark.
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 120, 24, RGB(255, 255, 255));
        withMark.Draw(dc, 0, 0);
        QCOMPARE(PixelOf(dc, 3, 5), RGB(112, 112, 112));  // the frame of the mark
        QCOMPARE(PixelOf(dc, 2, 5), RGB(255, 255, 255));
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 120, 24, RGB(255, 255, 255));
        without.Draw(dc, 0, 0);
        // x = 3 is the column where the frame of a mark would begin, checked over the whole height
        // of the low box.
        for (int y = 0; y < 13; ++y) QCOMPARE(PixelOf(dc, 3, y), RGB(255, 255, 255));
    }

    void twoCommandCheckBoxPostsTheCommandOfItsNewState() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r = R(10, 10, 150, 34);
        auto* box = new zvUICheckBox(700, 0, 0, L"c", &r, 3, &pane);
        // These two replace the box's own id 700 in what is posted: 701 when a click turns it on
        // and 702 when a click turns it off.
        box->SetTwoCommands(701, 702);
        pane.AddChild(box);
        Click(pane, 20, 20);
        QCOMPARE(box->IsChecked(), 1);
        Click(pane, 20, 20);
        QCOMPARE(box->IsChecked(), 0);
        QCOMPARE(pane.commands, (std::vector<int>{701, 702}));
    }

    void radioGroupKeepsOneOnAndGoesWithItsLastMember() {
        bool groupGone = false;
        {
            RecordingPane pane;
            QVERIFY(pane.Make());
            // Created with new and never deleted by the test; the group's life is tied to the
            // members that join it.
            auto* group = new TrackedGroup(&groupGone);
            const RECT ra = R(10, 10, 150, 34), rb = R(10, 40, 150, 64);
            auto* a = new zvUIRadioBox(801, 0, 0, L"a", &ra, 0, &pane, group);
            auto* b = new zvUIRadioBox(802, 0, 0, L"b", &rb, 0, &pane, group);
            // The flags were given as 0, which the radio box replaces by 7; left at 0 the layout
            // would give it an empty rectangle.
            QCOMPARE(a->GetAnchorFlags(), 7);
            pane.AddChild(a);
            pane.AddChild(b);
            Click(pane, 20, 20);
            Click(pane, 20, 50);
            QCOMPARE(a->IsOn(), 0);
            QCOMPARE(b->IsOn(), 1);
            // A second click on the member that is on does not turn it off, which would leave the
            // group with none. It still posts its command, hence 802 twice.
            Click(pane, 20, 50);
            QCOMPARE(b->IsOn(), 1);
            QCOMPARE(pane.commands, (std::vector<int>{801, 802, 802}));
            QVERIFY(!groupGone);
        }
        // Leaving the block destroyed the pane and with it both members, and the last of them took
        // the group along. The flag is declared outside the block so that it can still be written
        // then.
        QVERIFY(groupGone);
    }

    void groupBoxWithoutCaptionIsAClosedFrameAndFlatOneALine() {
        const RECT frame = R(0, 0, 60, 40), line = R(0, 10, 60, 10);
        zvUIGroupBox box(&frame, nullptr);
        zvUIGroupBox separator(&line, nullptr);
        zvMemDC dc(nullptr, 60, 40);
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
        box.Draw(dc, 0, 0);
        // Sampled in the middle of the top edge, which runs at the top of the rectangle itself
        // when there is no caption to make room for.
        QCOMPARE(PixelOf(dc, 30, 0), RGB(178, 178, 178));  // top edge closed at y
        CDC::FromHandle(dc)->FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
        separator.Draw(dc, 0, 10);
        QCOMPARE(PixelOf(dc, 30, 10), RGB(178, 178, 178));
        // The rectangle has equal top and bottom, so there is a line at y = 10 and nothing below
        // it.
        QCOMPARE(PixelOf(dc, 30, 20), RGB(255, 255, 255));
    }

    void tabBarsRefuseDuplicatesAndSelectAgain() {
        RecordingPane pane;
        QVERIFY(pane.Make());
        const RECT r = R(0, 0, 300, 20);
        auto* bar = new SimpleTabBar(&r, &pane);
        pane.AddChild(bar);
        QVERIFY(!bar->AddTab(1, L"x", -1, 0));  // no child list yet
        bar->CreateChildren();
        QVERIFY(bar->AddTab(11, L"a", -1, 0));
        QVERIFY(bar->AddTab(12, L"b", -1, 0));
        QVERIFY(!bar->AddTab(11, L"again", -1, 0));
        // The bar has two tabs, so index 5 is past the end; the insertion is refused rather than
        // moved to the end.
        QVERIFY(!bar->InsertTab(5, 13, L"past", -1, 0));
        QCOMPARE(bar->GetTabCount(), 2);
        // Nothing in the test calls LayoutTabs, so adding a tab has to lay out the bar.
        QVERIFY(Same(bar->GetTab(1)->GetRect(), R(50, 0, 98, 20)));
        QCOMPARE(bar->SelectTabById(12), 1);
        // Selecting the current tab again succeeds and reports it again, which makes two
        // selections in all. The unknown id 99 returns 0 and reports nothing.
        QCOMPARE(bar->SelectTabById(12), 1);
        QCOMPARE(bar->SelectTabById(99), 0);
        DeliverPosted();
        QCOMPARE(pane.tabSelections.size(), size_t(2));
        // A report carries the bar's id first and then the id of the tab, not its index.
        QCOMPARE(pane.tabSelections[1].first, WPARAM(77));
        QCOMPARE(pane.tabSelections[1].second, LPARAM(12));
        QCOMPARE(bar->GetTab(0)->IsOn(), 0);
        QCOMPARE(bar->GetTab(1)->IsOn(), 1);
        Click(pane, 10, 10);  // a press selects; tab buttons post no command
        QCOMPARE(bar->GetTab(0)->IsOn(), 1);
        QCOMPARE(pane.tabSelections.back().second, LPARAM(11));
        QVERIFY(pane.commands.empty());
    }
};

int main(int argc, char** argv) {
    // Created first because panes need a running application; it also outlives the test object,
    // which is declared after it.
    QApplication app(argc, argv);
    ZvElementTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ZvElementTest.moc"
