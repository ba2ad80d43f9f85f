#pragma once
// What the tests of a pane under a real window manager share: real clicks and keys (xdotool) and
// the windows the window manager keeps (link TarselWindowManagerSession).
#include "testing/ChildProcessLifetime.h"
#include "testing/WindowManagerSession.h"

#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <vector>

namespace client_test {

// The top-level windows the window manager keeps (with a frame and buttons of its own).
inline std::vector<unsigned long> ManagedWindows()
{
    return testing_support::RootWindowList("_NET_CLIENT_LIST");
}

// Runs xdotool and waits for it with the event loop running, so the input is handled here. The
// process belongs to owner until it has ended.
inline void Xdotool(QObject* owner, const QStringList& arguments)
{
    auto* process = new QProcess(owner);
    testing_support::EndWithThisProcess(*process);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(process->waitForStarted(20000), "xdotool (installed by scripts/setup.sh) did not start");
    const bool done = QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, 20000);
    const QByteArray output = process->readAll();
    const int code = process->exitCode();
    process->deleteLater();
    QVERIFY2(done && code == 0, qPrintable(QStringLiteral("xdotool %1: %2").arg(arguments.join(' '), QString::fromLocal8Bit(output))));
}

inline QPoint CentreOf(const QWidget* widget)
{
    return widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2));
}

// A widget that went full screen is a window of its own that the window manager has mapped and
// made the active one.
inline void WaitUntilShownFullScreen(QWidget* widget)
{
    QTRY_VERIFY_WITH_TIMEOUT(widget->isWindow() && widget->isFullScreen(), 20000);
    QVERIFY(QTest::qWaitForWindowExposed(widget, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(widget->isActiveWindow(), 20000);
}

// xdotool's arguments that move the mouse to a point of the screen.
inline QStringList MoveTo(const QPoint& at)
{
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
}

}  // namespace client_test
