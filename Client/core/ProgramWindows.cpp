#include "ProgramWindows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

void WithdrawProgramWindows() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows)
        if (widget->isVisible()) widget->hide();
    for (QWidget* widget : windows)
        if (QWindow* window = widget->windowHandle()) window->destroy();
    // The server has taken the windows down before this returns, not at some later flush.
    QGuiApplication::sync();
}
