// The unlock dialog under a real window manager (openbox on a private Xvfb): clicks on the locked
// main window neither bury the dialog under it nor take the keyboard from it, so the operator can
// always type the password. The main window is the real one, logged in to the simulated platform;
// clicks and keys are real X input (xdotool); the stacking order is the window manager's
// (_NET_CLIENT_LIST_STACKING).
#include "ClientPaths.h"
#include "LoginPasswordHash.h"
#include "MainWidget.h"
#include "QAppEventFilter.h"
#include "QUnlockDialog.h"
#include "TestFolder.h"
#include "TimedScript.h"
#include "Ui_MainWidget.h"

#include <Ostrel/Ostrel.h>
#include <Pembrook/PembrookControl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <X11/Xlib.h>

#include <atomic>
#include <memory>

#include "ReleaseCounter.h"
#include "XvfbTestMain.h"

namespace {

constexpr int kTimeoutMs = 30000;

using testing_support::WindowManagerRuns;

int StackPosition(const QWidget* window) { return testing_support::StackPosition(window->winId()); }

// The window that the window manager keeps the given one above (WM_TRANSIENT_FOR), 0 for none.
unsigned long TransientFor(const QWidget* window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    Window owner = 0;
    if (!XGetTransientForHint(display, window->winId(), &owner)) owner = 0;
    XCloseDisplay(display);
    return owner;
}

// Runs xdotool to its end; what it said goes into failure.
bool XDoTool(const QStringList& arguments, QString* failure) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start("xdotool", arguments);
    const bool ok = tool.waitForFinished(kTimeoutMs) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
    if (!ok)
        *failure += QString("xdotool %1 failed: %2\n").arg(arguments.join(' '), QString::fromLocal8Bit(tool.readAll()));
    return ok;
}

QStringList ClickAt(const QPoint& at, int button = 1) {
    return {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", QString::number(button)};
}

// A point of the main window outside the given rectangle (where the dialog is or will be).
QPoint FreePointOf(const QWidget& main, const QRect& avoid) {
    const QRect covered = avoid.adjusted(-20, -20, 20, 20);
    const QRect area = main.geometry();
    for (const QPoint& at : {area.topLeft() + QPoint(60, 120), area.bottomRight() - QPoint(60, 60),
                             QPoint(area.left() + 60, area.bottom() - 60), QPoint(area.right() - 60, area.top() + 120)})
        if (!covered.contains(at)) return at;
    return area.topLeft() + QPoint(5, 5);
}

// The centre of a widget on the screen, from the place the window manager reported for its window:
// the window's own mapping to the screen may not know it yet.
QPoint CentreOnScreen(const QWidget* widget) {
    const QWidget* window = widget->window();
    return window->pos() + widget->mapTo(window, widget->rect().center());
}

std::atomic<int> g_loginResult{-100};

void CALLBACK OnLogin(int result, char*, int, char, char, char loginServerType, int, void*) {
    if (loginServerType == 2 && result == 0) return;  // only the push server so far
    g_loginResult = result;
}

QString Describe(const QWidget& main) {
    QWidget* dialog = OpenUnlockDialog;
    QWindow* focus = QGuiApplication::focusWindow();
    QWidget* popup = QApplication::activePopupWidget();
    return QString("main at %1, dialog at %2, dialog active %3, focus window %4, dialog %5,%6, pop-up %7")
        .arg(StackPosition(&main))
        .arg(dialog ? StackPosition(dialog) : -2)
        .arg(dialog && dialog->isActiveWindow())
        .arg(focus ? focus->objectName() : QString("none"))
        .arg(dialog ? dialog->x() : -1)
        .arg(dialog ? dialog->y() : -1)
        .arg(popup ? popup->objectName() : QString("none"));
}

void KeepShot(const QString& name) {
    const QString folder = qEnvironmentVariable("TARSEL_SHOTS_DIR");
    if (!folder.isEmpty()) QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name);
}

} // namespace

class UnlockStackingTest : public QObject {
    Q_OBJECT

    TestFolder m_folder;
    std::unique_ptr<MainWidget> m_window;

private slots:
    void initTestCase() {
        QVERIFY(WindowManagerRuns());
        pembrook::LoadDemoWorld();
        QCOMPARE(OSTREL_Init(), 1);
        char account[] = "admin";
        char password[] = "123456";
        QCOMPARE(OSTREL_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, account, password, nullptr), 1);
        QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, kTimeoutMs);
        QCOMPARE(int(g_loginResult), 0);
        LoginPasswordHash::Set("123456");
        LoginSession session;
        session.userType = 1;
        session.userName = "admin";
        m_window = std::make_unique<MainWidget>(session, MainWindowPlatform::Ostrel());
        m_window->InitAfterLogin();
        m_window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_window->ShowOnTop();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), kTimeoutMs));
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
            XDoTool(ClickAt(at, button), &failure);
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
                 [&] { XDoTool({"key", "Escape"}, &failure); });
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
                KeepShot(menuFirst ? "unlock-above-after-menu.png" : "unlock-above.png");
                XDoTool({"type", "--delay", "20", "123456"}, &failure);
                XDoTool({"key", "Return"}, &failure);
            });
        const int stepCount = steps.size();
        Script script(steps);
        // The dialog's loop runs inside the filter, where the test body cannot look at the clock:
        // a dialog that never takes the password is closed after the bound, and the test fails.
        QElapsedTimer clock;
        clock.start();
        QString stuck;
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [&] {
            if (!OpenUnlockDialog || clock.elapsed() < 2 * kTimeoutMs) return;
            stuck = QString("after step %1 of %2: %3").arg(stepsDone).arg(stepCount).arg(Describe(main));
            OpenUnlockDialog->OnCloseSlot();
        });
        watchdog.start(100);

        // The first click on the locked window opens the dialog.
        click(FreePointOf(main, QRect(main.geometry().center() - QPoint(200, 150), QSize(400, 300))), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!main.IsLocked() || !stuck.isEmpty(), 3 * kTimeoutMs);
        qApp->removeEventFilter(&filter);
        if (main.IsLocked()) main.SetLocked(false);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck + "\n" + failure));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(script.Done());
        // Kept above its owner by the window manager itself, not only raised again after each click.
        QCOMPARE(dialogOwner, static_cast<unsigned long>(main.winId()));
    }
};

int main(int argc, char** argv) {
    return client_test::RunUnderWindowManager<UnlockStackingTest>(argc, argv, "1680x1050x24");
}
#include "UnlockStackingTest.moc"
