// The unlock dialog under a real window manager (openbox on a private Xvfb): clicks on the locked
// main window neither bury the dialog under it nor take the keyboard from it, so the operator can
// always type the password. Clicks and keys are real X input (xdotool); the stacking order is the
// window manager's (_NET_CLIENT_LIST_STACKING).
#include "FakeMainWindow.h"
#include "LoginPasswordHash.h"
#include "QAppEventFilter.h"
#include "QUnlockDialog.h"
#include "TestFolder.h"
#include "TimedScript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

#include "testing/ChildProcessLifetime.h"
#include "testing/XvfbServer.h"

namespace {

constexpr int kTimeoutMs = 30000;

std::vector<unsigned long> RootWindows(const char* property) {
    std::vector<unsigned long> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data) XFree(data);
    XCloseDisplay(display);
    return windows;
}

bool WindowManagerRuns() { return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty(); }

// Bottom to top, as the window manager stacks its clients; -1 when it does not manage the window.
int StackPosition(const QWidget* window) {
    const std::vector<unsigned long> order = RootWindows("_NET_CLIENT_LIST_STACKING");
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == window->winId()) return int(i);
    return -1;
}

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

// Counts the clicks that reached the program's windows, each once, however often Qt hands it on.
class ReleaseCounter : public QObject {
public:
    ReleaseCounter() { qApp->installEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease || !qobject_cast<QWindow*>(watched)) return false;
        const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();
        if (releases == 0 || time != m_lastTime) ++releases;
        m_lastTime = time;
        return false;
    }

private:
    quint64 m_lastTime = 0;
};

// A point of the main window that the dialog does not cover.
QPoint FreePointOf(const QWidget& main, const QWidget& dialog) {
    const QRect covered = dialog.frameGeometry().adjusted(-20, -20, 20, 20);
    const QRect area = main.geometry();
    for (const QPoint& at : {area.topLeft() + QPoint(40, 40), area.bottomRight() - QPoint(40, 40),
                             QPoint(area.left() + 40, area.bottom() - 40), QPoint(area.right() - 40, area.top() + 40)})
        if (!covered.contains(at)) return at;
    return area.topLeft() + QPoint(5, 5);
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

private slots:
    void initTestCase() { QVERIFY(WindowManagerRuns()); }

    // With its password field's menu the operator opens a window of the dialog's own; its input
    // is the dialog's, so Escape closes the menu and the password can still be typed.
    void clicksOnTheLockedMainWindowLeaveTheDialogInFront_data() {
        QTest::addColumn<bool>("menuFirst");
        QTest::newRow("clicks on the main window") << false;
        QTest::newRow("password field's menu, then clicks on the main window") << true;
    }
    void clicksOnTheLockedMainWindowLeaveTheDialogInFront() {
        QFETCH(bool, menuFirst);
        TestFolder folder;
        LoginPasswordHash::Set("s3cret");
        FakeMainWindow main;
        main.window.setWindowTitle("main");
        main.window.setGeometry(100, 100, 1200, 800);
        main.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.window, kTimeoutMs));

        // The operator works in the main window before the lock; the pointer rests there.
        QString failure;
        const QPoint inMain = main.window.geometry().center();
        QVERIFY2(XDoTool(ClickAt(inMain), &failure), qPrintable(failure));
        QTRY_VERIFY_WITH_TIMEOUT(main.window.isActiveWindow(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), inMain, kTimeoutMs);

        main.locked = true;
        QAppEventFilter filter;
        qApp->installEventFilter(&filter);
        ReleaseCounter clicks;
        int issued = 0;  // clicks sent so far
        int stepsDone = 0;
        QList<Script::Step> steps;
        unsigned long dialogOwner = 0;
        auto click = [&](const QPoint& at, int button) {
            ++stepsDone;
            ++issued;
            XDoTool(ClickAt(at, button), &failure);
        };
        // Each click once the program has taken the one before it.
        auto tookClicks = [&] { return clicks.releases >= issued; };
        if (menuFirst) {
            steps += {[&] { return tookClicks() && OpenUnlockDialog && OpenUnlockDialog->isActiveWindow(); },
                      [&] {
                          // From the place the window manager reported for the dialog: its own mapping
                          // to the screen may not know it yet.
                          const QLineEdit* edit = OpenUnlockDialog->m_pLePwd;
                          click(OpenUnlockDialog->pos() + edit->mapTo(OpenUnlockDialog, edit->rect().center()), 3);
                      }};
            steps += {[&] { return tookClicks() && qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                      [&] {
                          ++stepsDone;
                          XDoTool({"key", "Escape"}, &failure);
                      }};
            steps += {[] { return !QApplication::activePopupWidget(); }, [&] { ++stepsDone; }};
        }
        for (int k = 0; k < 2; ++k)
            steps += {[&] { return tookClicks() && OpenUnlockDialog && StackPosition(OpenUnlockDialog) >= 0; },
                      [&] { click(FreePointOf(main.window, *OpenUnlockDialog), 1); }};
        // The program took the last click; the window manager handled its press before that.
        steps += {[&] {
                      return tookClicks() && OpenUnlockDialog &&
                             StackPosition(OpenUnlockDialog) > StackPosition(&main.window) &&
                             OpenUnlockDialog->isActiveWindow() && OpenUnlockDialog->m_pLePwd->hasFocus();
                  },
                  [&] {
                      ++stepsDone;
                      dialogOwner = TransientFor(OpenUnlockDialog);
                      KeepShot(menuFirst ? "unlock-above-after-menu.png" : "unlock-above.png");
                      XDoTool({"type", "--delay", "20", "s3cret"}, &failure);
                      XDoTool({"key", "Return"}, &failure);
                  }};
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
            stuck = QString("after step %1 of %2: %3").arg(stepsDone).arg(stepCount).arg(Describe(main.window));
            OpenUnlockDialog->OnCloseSlot();
        });
        watchdog.start(100);

        // The first click on the locked window opens the dialog.
        ++issued;
        QVERIFY2(XDoTool({"click", "1"}, &failure), qPrintable(failure));
        QTRY_VERIFY_WITH_TIMEOUT(!main.locked || !stuck.isEmpty(), 3 * kTimeoutMs);
        qApp->removeEventFilter(&filter);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck + "\n" + failure));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Kept above its owner by the window manager itself, not only raised again after each click.
        QCOMPARE(dialogOwner, static_cast<unsigned long>(main.window.winId()));
        QVERIFY(script.Done());
    }
};

int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1680x1050x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    // Openbox runs its start-up command once it has set itself up: a window mapped before then
    // may never be managed.
    QTemporaryDir marker;
    const QString ready = marker.filePath("ready");
    QProcess openbox;
    testing_support::EndWithThisProcess(openbox);
    openbox.start(QStringLiteral("openbox"),
                  {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), "touch " + ready});
    bool runs = openbox.waitForStarted(30000);
    for (int wait = 0; runs && !(WindowManagerRuns() && QFile::exists(ready)); ++wait) {
        runs = wait < 600;
        QThread::msleep(50);
    }
    if (!runs) {
        fprintf(stderr, "openbox (installed by scripts/setup.sh) did not start\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        UnlockStackingTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    openbox.terminate();
    openbox.waitForFinished(5000);
    return result;
}
#include "UnlockStackingTest.moc"
