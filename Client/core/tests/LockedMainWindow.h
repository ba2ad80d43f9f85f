#pragma once
// What the tests of the lock on a private X display share: the real main window logged in to the
// simulated platform, real clicks and keys (xdotool), the points they aim at, and a bound on the
// unlock dialog's wait, which runs inside the application event filter.
#include "DemoWorldLogin.h"
#include "LoginPasswordHash.h"
#include "MainWidget.h"
#include "QAppEventFilter.h"
#include "QUnlockDialog.h"
#include "RealInput.h"
#include "Ui_MainWidget.h"
#include "WidgetLooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

#include "testing/WindowManagerSession.h"
#include "testing/Xdotool.h"

namespace locked_main_window {

using client_test::CentreOnScreen;
using client_test::KeepScreenShot;
using testing_support::ClickAt;
using testing_support::RunXdotool;

constexpr int kTimeoutMs = 30000;
// The demo world's password of the account logged in.
inline const QString kPassword = QStringLiteral("123456");

// Logs in to the simulated platform's demo world and shows the main window over the whole screen.
inline void LogInAndShow(std::unique_ptr<MainWidget>& window) {
    demo_world::LogIn();
    if (QTest::currentTestFailed()) return;
    LoginPasswordHash::Set(kPassword);
    window = std::make_unique<MainWidget>(demo_world::Session(), MainWindowPlatform::Ostrel());
    window->InitAfterLogin();
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->ShowOnTop();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kTimeoutMs));
}

// A point of the main window outside the given rectangle (where the dialog is or will be).
inline QPoint FreePointOf(const QWidget& main, const QRect& avoid) {
    const QRect covered = avoid.adjusted(-20, -20, 20, 20);
    const QRect area = main.geometry();
    for (const QPoint& at : {area.topLeft() + QPoint(60, 120), area.bottomRight() - QPoint(60, 60),
                             QPoint(area.left() + 60, area.bottom() - 60), QPoint(area.right() - 60, area.top() + 120)})
        if (!covered.contains(at)) return at;
    return area.topLeft() + QPoint(5, 5);
}

// Where the unlock dialog opens: centred over the main window.
inline QRect DialogArea(const QWidget& main) {
    return QRect(main.geometry().center() - QPoint(200, 150), QSize(400, 300));
}

inline QString Describe(const QWidget& main) {
    QWidget* dialog = OpenUnlockDialog;
    QWindow* focus = QGuiApplication::focusWindow();
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* focusWidget = QApplication::focusWidget();
    return QString("main at %1%2, dialog at %3, dialog shown %4, dialog active %5, focus window %6, dialog %7,%8, "
                   "pop-up %9, keyboard in %10")
        .arg(testing_support::StackPosition(main.winId()))
        .arg(main.isMinimized() ? " (minimised)" : "")
        .arg(dialog ? testing_support::StackPosition(dialog->winId()) : -2)
        .arg(dialog && dialog->isVisible() && !dialog->isMinimized())
        .arg(dialog && dialog->isActiveWindow())
        .arg(focus ? focus->objectName() : QString("none"))
        .arg(dialog ? dialog->x() : -1)
        .arg(dialog ? dialog->y() : -1)
        .arg(popup ? popup->objectName() : QString("none"))
        .arg(focusWidget ? focusWidget->objectName() : QString("none"));
}

// An unlock dialog that stays open longer than the bound is closed by its close button, so that a
// test which never gets to unlock ends and fails with what stuck says (the state it first found).
class DialogBound : public QObject {
public:
    explicit DialogBound(std::function<QString()> describe) : m_describe(std::move(describe)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!OpenUnlockDialog) {
                m_clock.restart();
                return;
            }
            if (m_clock.elapsed() < 2 * kTimeoutMs) return;
            if (stuck.isEmpty()) stuck = m_describe();
            OpenUnlockDialog->OnCloseSlot();
        });
        m_clock.start();
        m_timer.start(100);
    }
    QString stuck;

private:
    std::function<QString()> m_describe;
    QElapsedTimer m_clock;
    QTimer m_timer;
};

}  // namespace locked_main_window
