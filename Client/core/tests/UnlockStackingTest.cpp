// The unlock dialog under a real window manager (openbox on a private Xvfb): clicks on the locked
// main window neither bury the dialog under it nor take the keyboard from it, so the operator can
// always type the password. The main window is the real one, logged in to the simulated platform;
// clicks and keys are real X input (xdotool); the stacking order is the window manager's
// (_NET_CLIENT_LIST_STACKING).
#include "LockedMainWindow.h"
#include "QAppEventFilter.h"
#include "TestFolder.h"
#include "TimedScript.h"

#include <QLineEdit>
#include <QMenu>

#include "ReleaseCounter.h"
#include "testing/XvfbTestMain.h"

using namespace locked_main_window;

namespace {

using testing_support::WindowManagerRuns;

int StackPosition(const QWidget* window) { return testing_support::StackPosition(window->winId()); }

// The window that the window manager keeps the given one above (WM_TRANSIENT_FOR), 0 for none.
unsigned long TransientFor(const QWidget* window) { return testing_support::TransientFor(window->winId()); }

} // namespace

class UnlockStackingTest : public QObject {
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<MainWidget> m_window;

private slots:
    void initTestCase() {
        QVERIFY(WindowManagerRuns());
        LogInAndShow(m_window);
    }
    void cleanupTestCase() {
        m_window.reset();
        OSTREL_UnInit();
    }

    // With its password field's menu the operator opens a window of the dialog's own; its input
    // is the dialog's, so Escape closes the menu and the password can still be typed.
    void clicksOnTheLockedMainWindowLeaveTheDialogInFront_data() {
        QTest::addColumn<bool>("menuFirst");
        QTest::newRow("clicks on the main window") << false;
        QTest::newRow("password field's menu, then clicks on the main window") << true;
    }
    void clicksOnTheLockedMainWindowLeaveTheDialogInFront() {
        QFETCH(bool, menuFirst);
        MainWidget& main = *m_window;
        QAppEventFilter filter;
        qApp->installEventFilter(&filter);
        client_test::ReleaseCounter clicks;
        QString failure;
        int issued = 0;  // clicks sent so far
        auto click = [&](const QPoint& at, int button) {
            ++issued;
            RunXdotool(ClickAt(at, button), &failure);
        };
        // Each click once the program has taken the one before it.
        auto tookClicks = [&] { return clicks.releases >= issued; };

        // The operator works in the main window, then clicks [锁屏].
        click(FreePointOf(main, QRect()), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(tookClicks() && main.isActiveWindow(), qPrintable(failure), kTimeoutMs);
        click(CentreOnScreen(main.ui->eLocker), 1);
        QTRY_VERIFY2_WITH_TIMEOUT(tookClicks() && main.IsLocked(), qPrintable(failure), kTimeoutMs);

        int stepsDone = 0;
        unsigned long dialogOwner = 0;
        QList<Script::Step> steps;
        auto step = [&](std::function<bool()> ready, std::function<void()> act) {
            steps += {std::move(ready), [&stepsDone, act] {
                          ++stepsDone;
                          act();
                      }};
        };
        if (menuFirst) {
            step([&] { return tookClicks() && OpenUnlockDialog && OpenUnlockDialog->isActiveWindow(); },
                 [&] { click(CentreOnScreen(OpenUnlockDialog->m_pLePwd), 3); });
            step([&] { return tookClicks() && qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                 [&] { RunXdotool({"key", "Escape"}, &failure); });
            step([] { return !QApplication::activePopupWidget(); }, [] {});
        }
        // The window manager handles each press before the program gets it.
        for (int k = 0; k < 2; ++k)
            step([&] { return tookClicks() && OpenUnlockDialog && StackPosition(OpenUnlockDialog) >= 0; },
                 [&] { click(FreePointOf(main, OpenUnlockDialog->frameGeometry()), 1); });
        step(
            [&] {
                return tookClicks() && OpenUnlockDialog && StackPosition(OpenUnlockDialog) > StackPosition(&main) &&
                       OpenUnlockDialog->isActiveWindow() && OpenUnlockDialog->m_pLePwd->hasFocus();
            },
            [&] {
                dialogOwner = TransientFor(OpenUnlockDialog);
                KeepScreenShot(menuFirst ? "unlock-above-after-menu.png" : "unlock-above.png");
                RunXdotool({"type", "--delay", "20", "123456"}, &failure);
                RunXdotool({"key", "Return"}, &failure);
            });
        const int stepCount = steps.size();
        Script script(steps);
        DialogBound bound([&] {
            return QString("after step %1 of %2: %3").arg(stepsDone).arg(stepCount).arg(Describe(main));
        });

        // The first click on the locked window opens the dialog.
        click(FreePointOf(main, DialogArea(main)), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!main.IsLocked() || !bound.stuck.isEmpty(), 3 * kTimeoutMs);
        qApp->removeEventFilter(&filter);
        if (main.IsLocked()) main.SetLocked(false);
        QVERIFY2(bound.stuck.isEmpty(), qPrintable(bound.stuck + "\n" + failure));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(script.Done());
        // Kept above its owner by the window manager itself, not only raised again after each click.
        QCOMPARE(dialogOwner, static_cast<unsigned long>(main.winId()));
    }
};

int main(int argc, char** argv) {
    return testing_support::RunUnderWindowManager<UnlockStackingTest>(argc, argv, "1680x1050x24");
}
#include "UnlockStackingTest.moc"
