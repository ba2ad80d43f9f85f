// The window layer: handles, messages between threads, owned buffers, maps and reflection,
// modal loops, timers and default processing.
#include "platform/mfc/CButton.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDateTimeCtrl.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CListBox.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/WindowClass.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

const wchar_t* const kTestClass = L"MfcTestWindow";

// Has to run before the first CreateEx that names the class, so initTestCase calls it.
void RegisterTestClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kTestClass;
    wc.hbrBackground = CreateSolidBrush(RGB(10, 20, 30));
    AfxRegisterClass(&wc);
}

// Counts the buffers released so far; it is atomic so that the count holds whichever thread does
// the freeing.
std::atomic<int> g_freed{0};
// Handed to PostMessageOwning along with each buffer. The array delete matches the new char[] the
// buffers are made with.
void CountingFree(void* p) {
    ++g_freed;
    delete[] static_cast<char*>(p);
}

// Initialised before main runs, so the number exists before any window does. Both message maps and
// the sends and posts below use it.
UINT g_customMessage = RegisterWindowMessage(L"MfcTest_Custom");

// The page under a message box. It counts the keys, OKs and Cancels that reach it, and otherwise
// behaves as CDialog does.
class CountingDialog : public CDialog {
public:
    using CDialog::CDialog;
    int oks = 0;
    int cancels = 0;
    int keysSeen = 0;

    // Pages that act on Enter here and let the key go on must not see it either.
    BOOL PreTranslateMessage(MSG* msg) override {
        // Releases count too, because a box closed on the key press could leave the release to the
        // page beneath it.
        if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) ++keysSeen;
        return CDialog::PreTranslateMessage(msg);
    }

protected:
    void OnOK() override {
        // Counted before the base class runs, since that may end the dialog.
        ++oks;
        CDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CDialog::OnCancel();
    }
};

// A window that notes what reaches it. Tests set createResult before creating it and swallowKeys
// before sending keys, then read the counters and lists.
class RecordingWnd : public CWnd {
public:
    // Creation, destruction and the custom message, in the order they arrive; other messages are
    // not noted.
    std::vector<UINT> seen;
    // Holds copies, because a posted buffer is freed once its message is done with.
    std::vector<std::string> payloads;
    int commands = 0;
    int reflectedClicks = 0;
    int timerTicks = 0;
    // What OnCreate returns when the base class agrees; -1 makes the creation fail.
    int createResult = 0;
    bool swallowKeys = false;

    BOOL PreTranslateMessage(MSG* msg) override {
        // TRUE ends the key's journey here, before the focused control sees it. Only presses are
        // held back.
        if (swallowKeys && msg->message == WM_KEYDOWN) return TRUE;
        return FALSE;
    }

protected:
    int OnCreate(LPCREATESTRUCT cs) {
        seen.push_back(WM_CREATE);
        if (CWnd::OnCreate(cs) == -1) return -1;
        return createResult;
    }
    void OnDestroy() {
        seen.push_back(WM_DESTROY);
        CWnd::OnDestroy();
    }
    // Ticks of a timer with another id are ignored.
    void OnTimer(UINT_PTR id) {
        if (id == 7) ++timerTicks;
    }
    LRESULT OnCustom(WPARAM wParam, LPARAM lParam) {
        seen.push_back(g_customMessage);
        // The buffer has no closing null: wParam carries its length in bytes. A null lParam means
        // the message came without a buffer.
        if (lParam) payloads.emplace_back(reinterpret_cast<const char*>(lParam), size_t(wParam));
        // An arbitrary result that shows the sender this handler has answered.
        return 42;
    }
    void OnButton() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

// Routes messages to the handlers above. The click entry matches only a child whose control id is
// 100, the id the button test uses.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(g_customMessage, OnCustom)
    ON_BN_CLICKED(100, OnButton)
END_MESSAGE_MAP()

// Deletes itself when asked by message.
class SelfDeletingWnd : public CWnd {
protected:
    // Objects of this class must come from new. After the delete no member may be touched, so the
    // result is a constant.
    LRESULT OnCustom(WPARAM, LPARAM) {
        delete this;
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfDeletingWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_customMessage, OnCustom)
END_MESSAGE_MAP()

class ReflectingButton : public CButton {
public:
    int clicks = 0;

protected:
    // Sees the click before the parent does. TRUE keeps it here, FALSE lets it go on to the
    // parent.
    BOOL OnClicked() {
        ++clicks;
        return passOn ? FALSE : TRUE;
    }
    DECLARE_MESSAGE_MAP()

public:
    // Set to true to let the parent have the clicks as well.
    bool passOn = false;
};

BEGIN_MESSAGE_MAP(ReflectingButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

}  // namespace

class MfcWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterTestClass(); }

    void handlesAreNeverReusedAndDieWithTheWindow() {
        RecordingWnd a;
        QVERIFY(a.CreateEx(0, kTestClass, L"a", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        const HWND first = a.m_hWnd;
        QVERIFY(IsWindow(first));
        a.DestroyWindow();
        QVERIFY(!IsWindow(first));
        // Destroying the window clears the object's handle, so the old value has to be kept in a
        // variable to be tested.
        QCOMPARE(a.m_hWnd, HWND(0));
        RecordingWnd b;
        QVERIFY(b.CreateEx(0, kTestClass, L"b", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        // With a fresh handle, one kept from a destroyed window cannot reach a later window by
        // accident.
        QVERIFY(b.m_hWnd != first);
        QVERIFY(!IsWindow(first));
        QCOMPARE(a.seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    }

    // Deleting the object takes its window with it, whether the window's host goes at once or,
    // when the object is deleted by one of its own handlers, after the message returns; nothing
    // reaches the object afterwards.
    void deletedObjectTakesItsWindow_data() {
        QTest::addColumn<bool>("fromOwnHandler");
        QTest::newRow("from outside") << false;
        QTest::newRow("from its own handler") << true;
    }
    void deletedObjectTakesItsWindow() {
        QFETCH(bool, fromOwnHandler);
        // Made with new and not on the stack, because in one of the rows the object deletes
        // itself.
        auto* w = new SelfDeletingWnd;
        QVERIFY(w->CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
        const HWND h = w->m_hWnd;
        if (fromOwnHandler)
            QCOMPARE(SendMessage(h, g_customMessage, 0, 0), LRESULT(1));
        else
            delete w;
        // The handle is dead at once in both cases, even if the widget behind it waits for a
        // deferred delete.
        QVERIFY(!IsWindow(h));
        QCOMPARE(CWnd::FromHandle(h), static_cast<CWnd*>(nullptr));
        // Carries out a pending deletion of the host, so that the last send is tried after the
        // widget has gone too. It returns 0, not the 1 of the handler.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(SendMessage(h, g_customMessage, 0, 0), LRESULT(0));
    }

    void createFailsWhenOnCreateRefuses() {
        RecordingWnd w;
        w.createResult = -1;
        // OnCreate returned -1, so CreateEx reports failure and leaves no handle behind.
        QVERIFY(!w.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        QCOMPARE(w.m_hWnd, HWND(0));
    }

    void registeredNamesShareOneNumber() {
        const UINT a = RegisterWindowMessage(L"WM_GETPARAM_VALUE");
        // Registered messages start at 0xC000, above the ranges for system and application
        // messages.
        QVERIFY(a >= 0xC000);
        // The name is matched without regard to case.
        QCOMPARE(RegisterWindowMessage(L"wm_getparam_value"), a);
        QVERIFY(RegisterWindowMessage(L"Another") != a);
    }

    void sendFromAnotherThreadWaitsForTheGuiThread() {
        RecordingWnd w;
        QVERIFY(w.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        std::atomic<LRESULT> result{0};
        std::atomic<bool> done{false};
        // SendMessage blocks this thread until the GUI thread has handled the message, and only
        // then are the result and the flag set.
        std::thread t([&] {
            result = ::SendMessage(w.m_hWnd, g_customMessage, 0, 0);
            done = true;
        });
        // The GUI thread has to keep processing events while it waits. Joining straight away would
        // deadlock, as the sender waits for this thread in turn.
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        t.join();
        QCOMPARE(result.load(), LRESULT(42));
    }

    void postedBuffersAreFreedDeliveredOrNot() {
        g_freed = 0;
        RecordingWnd w;
        QVERIFY(w.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // Copies the characters without the closing null, so the length passed as wParam is all
        // the receiver has to go by.
        auto make = [](const char* s) {
            char* b = new char[std::strlen(s)];
            std::memcpy(b, s, std::strlen(s));
            return b;
        };
        QVERIFY(PostMessageOwning(w.m_hWnd, g_customMessage, 5, make("hello"), CountingFree));
        // The handler copies the text before the buffer is freed, so once the count is 1 the
        // payload has been recorded.
        QTRY_COMPARE_WITH_TIMEOUT(g_freed.load(), 1, 20000);
        QCOMPARE(w.payloads, (std::vector<std::string>{"hello"}));
        // Posted, then the window closes before delivery: freed with the undelivered message.
        QVERIFY(PostMessageOwning(w.m_hWnd, g_customMessage, 3, make("bye"), CountingFree));
        // No event is processed between the post and this call, so the message is still in the
        // queue when its window goes.
        w.DestroyWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE_WITH_TIMEOUT(g_freed.load(), 2, 20000);
        // Posted to a window that is gone: refused and freed at once.
        QVERIFY(!PostMessageOwning(w.m_hWnd ? w.m_hWnd : 0x12345, g_customMessage, 1, make("x"), CountingFree));
        // Compared without waiting: a refused post has freed its buffer by the time it returns.
        QCOMPARE(g_freed.load(), 3);
        // Still only "hello"; neither "bye" nor "x" reached the handler.
        QCOMPARE(w.payloads.size(), size_t(1));
    }

    void buttonClicksReachTheParentUnlessTheButtonKeepsThem() {
        RecordingWnd parent;
        QVERIFY(parent.CreateEx(0, kTestClass, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        ReflectingButton button;
        // The last argument is the control id, which has to be the 100 of the parent's message
        // map.
        QVERIFY(button.Create(L"Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 100));
        button.SendMessage(BM_CLICK);
        QCOMPARE(button.clicks, 1);
        // The button returned TRUE, so the parent never heard of the click.
        QCOMPARE(parent.commands, 0);
        button.passOn = true;
        button.SendMessage(BM_CLICK);
        QCOMPARE(button.clicks, 2);
        QCOMPARE(parent.commands, 1);
        // A real mouse click takes the same route as BM_CLICK. passOn is still true, so both
        // counts go up.
        QTest::mouseClick(WidgetFromHandle(button.m_hWnd), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(button.clicks, 3);
        QCOMPARE(parent.commands, 2);
    }

    void timersDeliverThroughTheQueue() {
        RecordingWnd w;
        QVERIFY(w.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        QCOMPARE(w.SetTimer(7, 5), UINT_PTR(7));
        // Two ticks show that the timer repeats. The wait processes events, without which none
        // would arrive.
        QTRY_VERIFY_WITH_TIMEOUT(w.timerTicks >= 2, 20000);
        QVERIFY(w.KillTimer(7));
        // The timer is already gone, so stopping it again reports failure.
        QVERIFY(!w.KillTimer(7));
    }

    void comboKeepsNoSelectionUntilOneIsMade() {
        RecordingWnd parent;
        QVERIFY(parent.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 200, 300), nullptr, 0));
        CComboBox combo;
        // The height of 220 includes the dropped list, as is usual for a combo box, so the window
        // itself must come out far lower.
        QVERIFY(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 180, 220), &parent, 5));
        CRect r;
        combo.GetWindowRect(&r);
        QVERIFY(r.Height() < 40);  // the field, not the dropped list
        QCOMPARE(combo.AddString(L"1"), 0);
        QCOMPARE(combo.AddString(L"2"), 1);
        // A plain QComboBox selects the first item added to it; here nothing is selected until
        // SetCurSel is called.
        QCOMPARE(combo.GetCurSel(), CB_ERR);
        QCOMPARE(combo.SetCurSel(1), 1);
        QCOMPARE(combo.GetLBText(1), CString(L"2"));
        // Starting at -1 searches from the first item.
        QCOMPARE(combo.FindStringExact(-1, L"2"), 1);
        combo.SendMessage(CB_RESETCONTENT);
        QCOMPARE(combo.GetCount(), 0);
        QCOMPARE(combo.SetCurSel(0), CB_ERR);
    }

    void modalLoopEndsWithTheCodeGivenAndMayEndBeforeItRuns() {
        RecordingWnd w;
        QVERIFY(w.CreateEx(0, kTestClass, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // Queued first, so that it fires inside the loop that RunModalLoop starts.
        QTimer::singleShot(0, [&] { w.EndModalLoop(5); });
        QCOMPARE(w.RunModalLoop(), 5);
        // Preparing the loop lets it be ended before it runs: the code 2 is kept, and RunModalLoop
        // returns it without waiting for anything more.
        w.PrepareModalLoop();
        w.EndModalLoop(2);
        QCOMPARE(w.RunModalLoop(), 2);
    }

    void preTranslationSeesKeysBeforeTheControl() {
        RecordingWnd parent;
        QVERIFY(parent.CreateEx(0, kTestClass, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        CEdit edit;
        QVERIFY(edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 20), &parent, 3));
        QWidget* e = WidgetFromHandle(edit.m_hWnd);
        QTest::keyClicks(e, "ab");
        CString text;
        edit.GetWindowText(text);
        QCOMPARE(text, CString(L"ab"));
        // The keys go to the edit control, yet its parent gets to see them first and can stop
        // them.
        parent.swallowKeys = true;
        QTest::keyClicks(e, "c");
        edit.GetWindowText(text);
        QCOMPARE(text, CString(L"ab"));
    }

    // A program's style sheet may raise the heights of its own fields; it tells the windows of this
    // layer apart by their property, so the dialogs keep the sizes their layouts give.
    void controlsKeepTheirHeightUnderAProgramStyleSheet_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("edit") << 0;
        QTest::newRow("drop-down list") << 1;
        QTest::newRow("time picker") << 2;
    }
    void controlsKeepTheirHeightUnderAProgramStyleSheet() {
        QFETCH(int, kind);
        RecordingWnd parent;
        QVERIFY(parent.CreateEx(0, kTestClass, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        CEdit edit;
        CComboBox combo;
        CDateTimeCtrl time;
        CWnd* control = nullptr;
        const CRect rect(10, 10, 130, 34);
        // Just one of the three controls is created, by the row's kind. If that fails, control
        // stays null and the check below stops the test.
        if (kind == 0 && edit.Create(WS_VISIBLE, rect, &parent, 3)) control = &edit;
        if (kind == 1 && combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, rect, &parent, 4)) control = &combo;
        if (kind == 2 && time.Create(WS_VISIBLE | DTS_TIMEFORMAT | DTS_UPDOWN, rect, &parent, 5)) control = &time;
        QVERIFY(control);
        QWidget* widget = WidgetFromHandle(control->m_hWnd);
        const int designed = widget->height();
        // Unless the control starts out lower than the 40 pixels of the style sheet, the test
        // could not tell whether that rule took hold.
        QVERIFY(designed < 40);
        // The first rule is the program's own. The second is more specific through its attribute
        // selector, so it wins for widgets that carry the mfcWindow property and lifts the minimum
        // again.
        qApp->setStyleSheet("QLineEdit, QComboBox, QDateTimeEdit { min-height: 40px; }"
                            "QLineEdit[mfcWindow=\"true\"], QComboBox[mfcWindow=\"true\"],"
                            " QDateTimeEdit[mfcWindow=\"true\"] { min-height: 0px; }");
        // Setting the geometry again under the style sheet would stretch the control if a minimum
        // height of 40 applied to it.
        control->MoveWindow(rect);
        const int styled = widget->height();
        // Removed before the comparison, since a failing QCOMPARE leaves the function and the
        // sheet would stay on for later tests.
        qApp->setStyleSheet(QString());
        QCOMPARE(styled, designed);
    }

    void keyClosingAMessageBoxNeverReachesTheDialogUnderIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter on OK") << int(Qt::Key_Return) << int(MB_OK) << int(IDOK);
        QTest::newRow("keypad Enter on OK") << int(Qt::Key_Enter) << int(MB_OK) << int(IDOK);
        // A box with only an OK button answers IDOK to Escape as well.
        QTest::newRow("Escape on OK") << int(Qt::Key_Escape) << int(MB_OK) << int(IDOK);
        QTest::newRow("Enter on Yes/No") << int(Qt::Key_Return) << int(MB_YESNO) << int(IDYES);
        QTest::newRow("Escape on OK/Cancel") << int(Qt::Key_Escape) << int(MB_OKCANCEL) << int(IDCANCEL);
    }

    void keyClosingAMessageBoxNeverReachesTheDialogUnderIt() {
        QFETCH(int, key);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        const UINT id = 0x7A01;
        // The page has a default OK button and a Cancel button, so a stray Enter or Escape would
        // have something to trigger on it.
        RegisterDialogTemplate(id, DialogTemplate{WS_POPUP | WS_CAPTION, 0, 0, 0, 160, 80, L"Page", nullptr, 0,
                                                  {{L"BUTTON", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 50, 50, 14},
                                                   {L"BUTTON", L"Cancel", IDCANCEL, WS_TABSTOP, 0, 90, 50, 50, 14}}});
        CountingDialog page(id);
        int boxAnswer = -1;
        bool pageOpenAfterBox = false;
        // Two timers for two nested loops: this one fires in the loop of DoModal and opens the
        // box. The inner one is queued before MessageBox blocks, and fires in the loop of the box.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [key] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                // The key goes to the box's focused widget, as it would from a keyboard, or to the
                // box itself if nothing has the focus.
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(target, Qt::Key(key));
                // A key the box never saw must not leave the run waiting for ever.
                if (box->isVisible()) box->done(-1);
            });
            boxAnswer = page.MessageBox(L"saved", L"", UINT(buttons));
            // Anything the key left queued is delivered before the page is looked at.
            QCoreApplication::processEvents();
            // Taken while the page is still meant to be open: it must be visible, with neither OK
            // nor Cancel called.
            pageOpenAfterBox = page.m_hWnd && ::IsWindowVisible(page.m_hWnd) && page.oks == 0 && page.cancels == 0;
            // 77 is neither IDOK nor IDCANCEL, so getting it back from DoModal shows that this
            // call ended the page and not the key.
            page.EndModalLoop(77);
        });
        QCOMPARE(page.DoModal(), INT_PTR(77));
        QCOMPARE(boxAnswer, answer);
        QVERIFY(pageOpenAfterBox);
        QCOMPARE(page.oks, 0);
        QCOMPARE(page.cancels, 0);
        // The page's pre-translation saw neither the press nor the release.
        QCOMPARE(page.keysSeen, 0);
    }
};

int main(int argc, char** argv) {
    // Widgets cannot be created without the application object, so it comes first and is destroyed
    // last.
    QApplication app(argc, argv);
    MfcWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MfcWindowTest.moc"
