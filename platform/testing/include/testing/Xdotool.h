#pragma once
// Real clicks and keys for the programs a test runs on its private X display, as a user gives
// them: xdotool (installed by scripts/setup.sh) on the current DISPLAY.
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testing_support {

// Runs xdotool to its end without turning the caller's event loop: the input reaches the program
// afterwards, as a user's does. False when it fails, with the command and what it said added to
// failure.
inline bool RunXdotool(const QStringList& arguments, QString* failure = nullptr, int timeoutMs = 30000) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ok =
        tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!ok && failure)
        *failure += QStringLiteral("xdotool %1 failed: %2\n")
                        .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(tool.readAll()));
    return ok;
}

// xdotool's arguments for a click of the button at a point of the screen.
inline QStringList ClickAt(const QPoint& at, int button = 1) {
    return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
            QString::number(button)};
}

} // namespace testing_support
