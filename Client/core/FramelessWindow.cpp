/*
 * Paints the rounded panel and offers two ways to move a window without a frame. ClampedDrag
 * follows the mouse itself, from Press through Move to Release, while StartNativeMove leaves the
 * whole move to the window system.
 */
#include "FramelessWindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

void FramelessWindow::PaintRoundedPanel(QWidget* window) {
    QStyleOption option;
    option.initFrom(window);
    QPainter painter(window);
    // A QWidget subclass with its own paintEvent gets its style-sheet background only through this
    // call.
    window->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, window);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(243, 251, 255));
    painter.setPen(QColor(102, 120, 128));
    painter.drawRoundedRect(QRect(0, 0, window->width(), window->height()), 4, 4, Qt::AbsoluteSize);
}

void FramelessWindow::ClampedDrag::Press(QWidget*, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_nPressX = event->pos().x();
    m_nPressY = event->pos().y();
    m_bDragging = true;
}

void FramelessWindow::ClampedDrag::Release(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_bDragging = false;
}

QPoint FramelessWindow::ClampedDrag::Target(const QPoint& global, const QPoint& pressOffset, const QPoint& current,
                                            int width, int height, int availableRight, int availableBottom) {
    int x = std::max(0, global.x() - pressOffset.x());
    int y = std::max(0, global.y() - pressOffset.y());
    const int maxY = availableBottom - height;
    const int maxX = availableRight - width;
    // The limit holds once the window already stands at or past it. With availableBottom 1049 and
    // height 400, maxY is 649: a target of 660 passes while current is 640, and becomes 649 on the
    // next move.
    if (y >= maxY && current.y() >= maxY) y = maxY;
    if (x >= maxX && current.x() >= maxX) x = maxX;
    return QPoint(x, y);
}

void FramelessWindow::ClampedDrag::Move(QWidget* window, QMouseEvent* event) {
    if (!m_bDragging) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1680, 1050);
    window->move(Target(event->globalPosition().toPoint(), QPoint(m_nPressX, m_nPressY), window->pos(), window->width(),
                        window->height(), available.right(), available.bottom()));
}

void FramelessWindow::StartNativeMove(QWidget* window, QMouseEvent* event) {
    // The handle is null until the native window has been created.
    if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
    event->ignore();
}
