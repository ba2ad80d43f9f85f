#pragma once
// What tests that look at the program's windows as a user sees them share: the layouts settled
// first, and pictures kept for a look by eye in the folder TARSEL_SHOTS_DIR names (none when it is
// unset).
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace client_test {

// A resize or a changed text relays its widget, then the layouts around it: each round posts the
// next request.
inline void SettleLayouts()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

inline void KeepWidgetShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARSEL_SHOTS_DIR");
    if (!folder.isEmpty())
        widget->grab().save(QDir(folder).filePath(name));
}

// The whole primary screen.
inline void KeepScreenShot(const QString& name)
{
    const QString folder = qEnvironmentVariable("TARSEL_SHOTS_DIR");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name));
}

}  // namespace client_test
