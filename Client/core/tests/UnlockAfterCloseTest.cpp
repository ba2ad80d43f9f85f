// The lock stays operable whatever ends the unlock dialog, on a private Xvfb under openbox and with
// no window manager at all (the program is built twice). The operator locks the real main window
// with [锁屏], clicks it, ends the dialog as a window manager or an impatient hand does, clicks the
// main window again and types the password without clicking into the dialog first: the client
// unlocks. Clicks and keys are real X input (xdotool).
#include "LockedMainWindow.h"
#include "TestFolder.h"
#include "TimedScript.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <X11/Xlib.h>
#undef KeyRelease  // X's event code would hide Qt's event type

#include "ReleaseCounter.h"
#include "testing/XvfbTestMain.h"

using namespace locked_main_window;
using testing_support::WindowManagerRuns;

namespace {

enum Ending { AltF4, WindowManagerClose, Iconify, Escape, Tab, BackTab, CloseButton };

// The key a row presses (xdotool's name) and the key Qt reports for it; none for the other rows.
QPair<QString, int> KeyOf(int ending) {
    switch (ending) {
    case AltF4: return {"alt+F4", Qt::Key_F4};
    case Escape: return {"Escape", Qt::Key_Escape};
    case Tab: return {"Tab", Qt::Key_Tab};
    case BackTab: return {"shift+Tab", Qt::Key_Backtab};
    default: return {};
    }
}

// Asks the window manager to close a window, as a taskbar or a pager does.
bool AskWindowManagerToClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager
    const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(display);
    return sent != 0;
}

// Counts the releases of one key that reached the program's windows: a release passes the lock's
// filter, so once it is counted the key press before it has been handled too.
class KeyReleaseCounter : public QObject {
public:
    explicit KeyReleaseCounter(int key) : m_key(key) { qApp->installEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Tab is pressed as Backtab, and may be let go as Tab.
            const bool same = key->key() == m_key || (m_key == Qt::Key_Backtab && key->key() == Qt::Key_Tab);
            if (same && !key->isAutoRepeat()) ++releases;
        }
        return false;
    }

private:
    int m_key;
};

bool DialogShown() {
    return OpenUnlockDialog && OpenUnlockDialog->isVisible() && !OpenUnlockDialog->isMinimized() &&
           OpenUnlockDialog->windowHandle() && OpenUnlockDialog->windowHandle()->isExposed();
}

// Where the X server sends the keys typed next: Qt may count the dialog active before the focus
// it asked for has reached it.
bool XKeyboardIn(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return true;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x11->display(), &focus, &revert);
    return focus == Window(window->winId());
}

bool DialogHasKeyboard() {
    return DialogShown() && OpenUnlockDialog->isActiveWindow() && OpenUnlockDialog->m_pLePwd->hasFocus() &&
           XKeyboardIn(OpenUnlockDialog);
}

bool ShowsLocked(const MainWidget& main) {
    return main.ui->m_pLabelTitle->text().contains(QString::fromUtf8("已锁屏"));
}

} // namespace

class UnlockAfterCloseTest : public QObject {
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<MainWidget> m_window;
    std::unique_ptr<QAppEventFilter> m_filter;
    std::unique_ptr<client_test::ReleaseCounter> m_clicks;
    int m_clicksIssued = 0;
    QString m_failure;

    void Click(const QPoint& at) {
        ++m_clicksIssued;
        RunXdotool(ClickAt(at), &m_failure);
    }
    // Each click once the program has taken the one before it.
    bool TookClicks() const { return m_clicks->releases >= m_clicksIssued; }

    // The operator works in the main window, then clicks [锁屏].
    void Lock() {
        MainWidget& main = *m_window;
        Click(FreePointOf(main, QRect()));
        QTRY_VERIFY2_WITH_TIMEOUT(TookClicks() && main.isActiveWindow(), qPrintable(m_failure), kTimeoutMs);
        Click(CentreOnScreen(main.ui->eLocker));
        QTRY_VERIFY2_WITH_TIMEOUT(TookClicks() && main.IsLocked(), qPrintable(m_failure), kTimeoutMs);
        QVERIFY(ShowsLocked(main));
    }

    // Opens the dialog with a click on the locked main window, runs the script inside its wait and
    // waits until the typed password has unlocked the client.
    void ClickAndUnlock(QList<Script::Step> steps) {
        MainWidget& main = *m_window;
        int stepsDone = 0;
        for (Script::Step& step : steps)
            step.act = [&stepsDone, act = step.act] {
                ++stepsDone;
                act();
            };
        const int stepCount = steps.size();
        Script script(steps);
        DialogBound bound([&] {
            return QString("after step %1 of %2, clicks taken %3 of %4: %5")
                .arg(stepsDone)
                .arg(stepCount)
                .arg(m_clicks->releases)
                .arg(m_clicksIssued)
                .arg(Describe(main));
        });
        Click(FreePointOf(main, DialogArea(main)));
        QTRY_VERIFY_WITH_TIMEOUT(!main.IsLocked() || !bound.stuck.isEmpty(), 3 * kTimeoutMs);
        QVERIFY2(bound.stuck.isEmpty(), qPrintable(bound.stuck + "\n" + m_failure));
        QVERIFY2(m_failure.isEmpty(), qPrintable(m_failure));
        QVERIFY(script.Done());
        QVERIFY2(!ShowsLocked(main), qPrintable(main.ui->m_pLabelTitle->text()));
        QCOMPARE(OpenUnlockDialog, static_cast<QUnlockDialog*>(nullptr));
    }

    // Types the password and Return where the keyboard is, once ready holds.
    Script::Step TypePassword(std::function<bool()> ready) {
        return {std::move(ready), [this] {
                    RunXdotool({"type", "--delay", "20", kPassword}, &m_failure);
                    RunXdotool({"key", "Return"}, &m_failure);
                }};
    }

private slots:
    void initTestCase() {
        QCOMPARE(WindowManagerRuns(), bool(UNDER_WINDOW_MANAGER));
        LogInAndShow(m_window);
    }
    void init() {
        m_failure.clear();
        m_filter = std::make_unique<QAppEventFilter>();
        qApp->installEventFilter(m_filter.get());
        // After the lock's filter: it sees each click first, also those the lock swallows.
        m_clicks = std::make_unique<client_test::ReleaseCounter>();
        m_clicksIssued = 0;
    }
    void cleanup() {
        m_clicks.reset();
        m_filter.reset();
        if (m_window->IsLocked()) m_window->SetLocked(false);
        if (m_window->isMinimized()) {
            m_window->ShowOnTop();
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->isMinimized() && m_window->windowHandle()->isExposed(), kTimeoutMs);
        }
    }
    void cleanupTestCase() {
        m_window.reset();
        OSTREL_UnInit();
    }

    // The dialog that appears takes the keys typed next, with no click into it first: no window
    // manager hands it the keyboard, and every key that reaches the main window is swallowed. A
    // window manager gives it the keyboard in its own time, which the operator sees.
    void theDialogTakesTheKeysTypedAsItAppears() {
        Lock();
        if (QTest::currentTestFailed()) return;
        ClickAndUnlock({TypePassword(
            [this] { return TookClicks() && (WindowManagerRuns() ? DialogHasKeyboard() : DialogShown()); })});
    }

    // Where a way ends the dialog, the next input to the main window opens a new one; where it
    // leaves the dialog (Escape goes to the password field, which passes it on, and the lock
    // swallows it there; Alt+F4 with no window manager is just a key; Tab has nowhere else to go),
    // the password field keeps the keyboard.
    void whateverEndsTheDialogTheNextClickBringsItBack_data() {
        QTest::addColumn<int>("ending");
        QTest::addColumn<bool>("ends");
        const bool windowManager = WindowManagerRuns();
        QTest::newRow("Alt+F4") << int(AltF4) << windowManager;
        if (windowManager) {
            QTest::newRow("window manager's close") << int(WindowManagerClose) << true;
            QTest::newRow("iconified by the window manager") << int(Iconify) << true;
        }
        QTest::newRow("Escape") << int(Escape) << false;
        QTest::newRow("Tab") << int(Tab) << false;
        QTest::newRow("Shift+Tab") << int(BackTab) << false;
        QTest::newRow("close button") << int(CloseButton) << true;
    }
    void whateverEndsTheDialogTheNextClickBringsItBack() {
        QFETCH(int, ending);
        QFETCH(bool, ends);
        MainWidget& main = *m_window;
        Lock();
        if (QTest::currentTestFailed()) return;
        const QPair<QString, int> key = KeyOf(ending);
        KeyReleaseCounter keyReleases(key.second);
        QPointer<QUnlockDialog> first;
        QRect firstArea;
        ClickAndUnlock({
            {[this] { return TookClicks() && DialogHasKeyboard(); },
             [&, ending] {
                 first = OpenUnlockDialog;
                 firstArea = first->frameGeometry();
                 switch (ending) {
                 case WindowManagerClose:
                     if (!AskWindowManagerToClose(first->winId())) m_failure += "no _NET_CLOSE_WINDOW sent\n";
                     break;
                 case Iconify: RunXdotool({"windowminimize", QString::number(first->winId())}, &m_failure); break;
                 case CloseButton: Click(CentreOnScreen(first->m_pBtnClose)); break;
                 default: RunXdotool({"key", key.first}, &m_failure);
                 }
             }},
            // Once the dialog has gone, the pointer's next motion may already have opened a new one.
            {[&, ends] {
                 if (ends) return TookClicks() && first.isNull();
                 return keyReleases.releases > 0 && OpenUnlockDialog == first && DialogHasKeyboard();
             },
             [&] {
                 // Openbox iconifies the owner with the dialog; the operator brings it back first.
                 if (main.isMinimized()) RunXdotool({"windowactivate", QString::number(main.winId())}, &m_failure);
             }},
            {[&] { return !main.isMinimized() && main.windowHandle()->isExposed(); },
             [&] { Click(FreePointOf(main, firstArea)); }},
            TypePassword([this] { return TookClicks() && DialogHasKeyboard(); }),
        });
    }
};

int main(int argc, char** argv) {
#if UNDER_WINDOW_MANAGER
    return testing_support::RunUnderWindowManager<UnlockAfterCloseTest>(argc, argv, "1680x1050x24");
#else
    return testing_support::RunOnPrivateDisplay<UnlockAfterCloseTest>(argc, argv, "1680x1050x24");
#endif
}
#include "UnlockAfterCloseTest.moc"
