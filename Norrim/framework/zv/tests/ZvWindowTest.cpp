// Toolkit windows: the dialog's title bar, frame and hit areas, painting from the buffers, the
// modal run and its end codes, Tab order, and hover found by the timers.
#include "ZvTestSupport.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUITitleBar.h"

#include "platform/mfc/CEdit.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Counts how often it is drawn and fills its box with one known colour. A test can thus tell a
// real redraw from a copy of the buffer, and find the element by its pixel.
class CountingElement : public zvUIElem {
public:
    CountingElement(const RECT* r, zvUIElem* parent) : zvUIElem(5, r, 3, parent) {}
    int draws = 0;
    void DrawSelf(HDC dc, int x, int y) override {
        ++draws;
        CDC::FromHandle(dc)->FillSolidRect(x, y, Width(), Height(), RGB(200, 10, 10));
    }
};

// A dialog that can be built without running it, with a few edits for Tab.
class TestDialog : public zvDialog {
public:
    // The cast allows the address of a temporary to be taken. The temporary lives until the base
    // constructor has returned, which is enough because zvDialog copies the rectangle. There is
    // room for at most 3 edits.
    explicit TestDialog(int width, int height = 350, int edits = 0)
        : zvDialog(&static_cast<const RECT&>(RECT{0, 0, width, height})), edits_(edits) {}
    // Creates the window without entering the modal loop, so a test that uses this ends with
    // DestroyWindow itself.
    bool Build() { return CreateModal(nullptr) != 0; }
    CountingElement* marker = nullptr;
    CEdit edit[3];
    std::vector<int> hovers;

protected:
    int CreateControls() override {
        // The edits stand 30 pixels apart, with their tops at 50, 80 and 110, and have the ids 10
        // to 12. A 0 from here makes the creation of the dialog fail.
        for (int i = 0; i < edits_; ++i)
            // The second edit is no tab stop.
            if (!edit[i].Create(WS_CHILD | WS_VISIBLE | (i == 1 ? 0 : WS_TABSTOP), CRect(20, 50 + i * 30, 200, 72 + i * 30), this, 10 + i))
                return 0;
        return 1;
    }
    void BuildUI() override {
        // The base goes first: it sets the dialog's size and adds the title bar.
        zvDialog::BuildUI();
        // The centre of this box, (320, 220), is the pixel that the painting test samples.
        const RECT r{300, 200, 340, 240};
        marker = new CountingElement(&r, this);
        AddChild(marker);
    }
    // Notes the hover and passes it on, so the base handling still runs.
    LRESULT OnHover(WPARAM wParam, LPARAM lParam) {
        hovers.push_back(int(wParam));
        return zvDialog::OnMouseHoverMessage(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()

private:
    int edits_;
};

BEGIN_MESSAGE_MAP(TestDialog, zvDialog)
    ON_MESSAGE(WM_MOUSEHOVER, OnHover)
END_MESSAGE_MAP()

QImage Painted(CWnd& window) { return WidgetFromHandle(window.m_hWnd)->grab().toImage(); }

// A COLORREF keeps red in its lowest byte, unlike Qt's packed colours, so the channels are handed
// over one by one.
QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

class ZvWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and data row. The functions installed for the
    // cursor refer to local variables of a test, so they must not outlive it.
    void cleanup() {
        mfc::SetCursorPosSourceForTesting(nullptr);
        mfc::SetWindowFromPointForTesting(nullptr);
    }

    void titleBarAndCloseBox_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("500") << 500;
        QTest::newRow("800") << 800;
    }
    // The close box keeps its distance from the right edge: at a width of 500 it spans 453 to 485,
    // at 800 it spans 753 to 785.
    void titleBarAndCloseBox() {
        QFETCH(int, width);
        TestDialog dialog(width);
        QVERIFY(dialog.Build());
        zvUITitleBar* bar = dialog.GetTitleBar();
        QVERIFY(bar);
        QCOMPARE(int(bar->GetRect().right), width);
        QCOMPARE(int(bar->GetRect().bottom), 32);
        const RECT close = bar->GetCloseButton()->GetRect();
        QCOMPARE(int(close.left), width - 47);
        QCOMPARE(int(close.top), 6);
        QCOMPARE(int(close.right), width - 15);
        QCOMPARE(int(close.bottom), 26);
        QCOMPARE(bar->GetCloseButton()->GetId(), 165);
        // Dragged by the title bar, except over the close box; no sizing edges.
        const POINT title{100, 10}, box{width - 30, 15}, body{100, 100}, edge{0, 200};
        QCOMPARE(dialog.NcHitTest(&title), int(HTCAPTION));
        QCOMPARE(dialog.NcHitTest(&box), int(HTCLIENT));
        QCOMPARE(dialog.NcHitTest(&body), int(HTCLIENT));
        QCOMPARE(dialog.NcHitTest(&edge), int(HTCLIENT));
        // The smallest and the largest tracking size are both the dialog's own size, which leaves
        // no room for resizing.
        MINMAXINFO info{};
        dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        QCOMPARE(int(info.ptMinTrackSize.x), width);
        QCOMPARE(int(info.ptMaxTrackSize.x), width);
        QCOMPARE(int(info.ptMinTrackSize.y), 350);
        QCOMPARE(int(info.ptMaxTrackSize.y), 350);
        // A double click on the caption neither maximises nor restores.
        dialog.SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        QVERIFY(!dialog.IsZoomed());
        dialog.DestroyWindow();
    }

    // The frame must be in the cached background as well as in the frame buffer. Otherwise
    // restoring the background under an element at the edge would wipe it out.
    void theFrameIsDrawnOverBothBuffers() {
        TestDialog dialog(500);
        QVERIFY(dialog.Build());
        // Grabbing the widget makes it paint, so the buffers are filled before their pixels are
        // read below.
        const QImage shown = Painted(dialog);
        const QColor teal = Colour(zvWindow::kFrameColour);
        QCOMPARE(shown.pixelColor(0, 200), teal);
        QCOMPARE(shown.pixelColor(499, 200), teal);
        QCOMPARE(shown.pixelColor(250, 349), teal);
        // Five pixels in is already past the frame.
        QVERIFY(shown.pixelColor(5, 200) != teal);
        QCOMPARE(PixelOf(dialog.BackgroundCache(), 0, 200), zvWindow::kFrameColour);
        QCOMPARE(PixelOf(dialog.FrameBuffer(), 499, 200), zvWindow::kFrameColour);
        dialog.DestroyWindow();
    }

    void aRepaintCopiesTheFrameBufferAndHidingShowsTheBackground() {
        TestDialog dialog(500);
        QVERIFY(dialog.Build());
        dialog.SetBackgroundColor(RGB(240, 240, 240));
        QImage shown = Painted(dialog);
        const int drawsAfterFirst = dialog.marker->draws;
        QVERIFY(drawsAfterFirst >= 1);
        QCOMPARE(shown.pixelColor(320, 220), QColor(200, 10, 10));
        shown = Painted(dialog);  // uncovered: copied, nothing drawn again
        QCOMPARE(dialog.marker->draws, drawsAfterFirst);
        dialog.marker->SetVisible(0, 1);
        // No paint has run since the element was hidden, so SetVisible itself has put the
        // background back into the frame buffer.
        QCOMPARE(PixelOf(dialog.FrameBuffer(), 320, 220), PixelOf(dialog.BackgroundCache(), 320, 220));
        shown = Painted(dialog);
        QCOMPARE(shown.pixelColor(320, 220), Colour(PixelOf(dialog.BackgroundCache(), 320, 220)));
        dialog.DestroyWindow();
    }

    void endCodes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("Enter") << "enter" << 1;
        QTest::newRow("Esc") << "esc" << 2;
        QTest::newRow("close box") << "close" << 2;
        QTest::newRow("WM_CLOSE") << "wmclose" << 2;
        QTest::newRow("command 1") << "command1" << 1;
    }
    // DoModal blocks, so the input is queued beforehand with a zero timer. It runs inside the
    // modal loop, when the window exists.
    void endCodes() {
        QFETCH(QString, how);
        QFETCH(int, code);
        TestDialog dialog(500);
        QTimer::singleShot(0, [&] {
            QWidget* w = WidgetFromHandle(dialog.m_hWnd);
            if (how == "enter") QTest::keyClick(w, Qt::Key_Return);
            if (how == "esc") QTest::keyClick(w, Qt::Key_Escape);
            if (how == "wmclose") dialog.PostMessage(WM_CLOSE);
            if (how == "command1") dialog.PostMessage(WM_COMMAND, 1);
            if (how == "close") {
                // The point (470, 15) lies in the close box, which spans 453 to 485 and 6 to 26 at
                // this width. The press and the release both have to hit it.
                dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(470, 15));
                dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(470, 15));
            }
        });
        QCOMPARE(dialog.DoModal(), code);
        // The window is already destroyed when DoModal returns.
        QVERIFY(!dialog.m_hWnd);
    }

    // A 0 from CreateControls ends DoModal with -1 without entering the loop; this test queues
    // nothing that could end one.
    void aDialogThatCannotBeMadeEndsAtOnce() {
        class Failing : public zvDialog {
        public:
            Failing() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 100, 100})) {}
            int CreateControls() override { return 0; }
        } dialog;
        QCOMPARE(dialog.DoModal(), -1);
    }

    void tabMovesAmongTabStopsAndWraps() {
        TestDialog dialog(500, 350, 3);
        QVERIFY(dialog.Build());
        const HWND first = dialog.edit[0].m_hWnd, third = dialog.edit[2].m_hWnd;
        ::SetFocus(first);
        MSG tab{first, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        // The focus moves although the result is FALSE, so the return value does not tell whether
        // Tab was handled.
        QCOMPARE(dialog.PreTranslateMessage(&tab), FALSE);
        QCOMPARE(::GetFocus(), third);  // the second edit is no tab stop
        tab.hwnd = third;
        // From the last tab stop Tab goes round to the first.
        dialog.PreTranslateMessage(&tab);
        QCOMPARE(::GetFocus(), first);
        // TRUE asks for the previous item, so the search wraps the other way, from the first edit
        // to the third.
        QCOMPARE(::GetNextDlgTabItem(dialog.m_hWnd, first, TRUE), third);
        dialog.DestroyWindow();
    }

    // The timer messages are sent by hand, so ten ticks of rest pass without waiting. The cursor
    // and the window under it are supplied by the test.
    void oneHoverAfterASecondOfRest() {
        TestDialog dialog(500);
        QVERIFY(dialog.Build());
        POINT cursor{300, 300};
        mfc::SetCursorPosSourceForTesting([&] { return cursor; });
        mfc::SetWindowFromPointForTesting([&](POINT) { return dialog.m_hWnd; });
        POINT client = cursor;
        dialog.ScreenToClient(&client);
        // A mouse move starts the hover tracking.
        dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        QVERIFY(dialog.IsHoverTracking());
        auto tick = [&] {
            dialog.SendMessage(WM_TIMER, zvWndBase::kHoverTimer);
            // The hover is posted, not sent, so it reaches the dialog only when the queue is
            // delivered.
            DeliverPosted();
        };
        for (int i = 0; i < 5; ++i) tick();
        cursor.x += 3;  // a move restarts the count
        // The five ticks before the move no longer count: 5 + 9 = 14 ticks bring no hover, and the
        // tenth after the move does.
        for (int i = 0; i < 9; ++i) tick();
        QVERIFY(dialog.hovers.empty());
        tick();
        QCOMPARE(dialog.hovers, (std::vector<int>{1}));
        QVERIFY(!dialog.IsHoverTracking());
        QVERIFY(!dialog.KillTimer(zvWndBase::kHoverTimer));  // stopped with the hover
        dialog.DestroyWindow();
    }

    void theCursorLeavingPostsMouseLeave() {
        TestDialog dialog(500);
        QVERIFY(dialog.Build());
        POINT cursor{300, 300};
        // Captured by reference below, so changing it later moves the cursor off the dialog
        // without a new hook.
        HWND under = dialog.m_hWnd;
        mfc::SetCursorPosSourceForTesting([&] { return cursor; });
        mfc::SetWindowFromPointForTesting([&](POINT) { return under; });
        CRect window;
        dialog.GetWindowRect(&window);
        cursor = window.CenterPoint();
        POINT client = cursor;
        dialog.ScreenToClient(&client);
        dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        QVERIFY(dialog.IsLeaveTracking());
        dialog.SendMessage(WM_TIMER, zvWndBase::kLeaveTimer);
        DeliverPosted();
        // A tick with the cursor still over the dialog keeps the tracking alive.
        QVERIFY(dialog.IsLeaveTracking());
        // No window is under the cursor any more, so the next tick posts the leave and ends the
        // tracking.
        under = 0;
        dialog.SendMessage(WM_TIMER, zvWndBase::kLeaveTimer);
        DeliverPosted();
        QVERIFY(!dialog.IsLeaveTracking());
        dialog.DestroyWindow();
    }

    // The switch is static and applies to every modal window, so it is turned off again for the
    // second dialog. The modality is read inside the loop, because the window is gone after
    // DoModal.
    void blockingOthersIsOneSwitch() {
        zvModalWnd::SetBlocksOtherWindows(true);
        TestDialog dialog(300, 200);
        bool modal = false;
        QTimer::singleShot(0, [&] {
            modal = WidgetFromHandle(dialog.m_hWnd)->windowModality() == Qt::ApplicationModal;
            dialog.OnCancel();
        });
        QCOMPARE(dialog.DoModal(), 2);
        QVERIFY(modal);
        zvModalWnd::SetBlocksOtherWindows(false);
        TestDialog plain(300, 200);
        QTimer::singleShot(0, [&] {
            // Overwrites the true left by the first dialog, so the last check speaks for this one.
            modal = WidgetFromHandle(plain.m_hWnd)->windowModality() == Qt::ApplicationModal;
            plain.OnOK();
        });
        QCOMPARE(plain.DoModal(), 1);
        QVERIFY(!modal);
    }
};

// The application object has to exist before any window is created. The number of failed tests
// becomes the exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ZvWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ZvWindowTest.moc"
