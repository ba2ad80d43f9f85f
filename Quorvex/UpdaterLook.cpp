/*
 * Paints the window panel and the close cross with QPainter, without picture files; PaintPanel
 * paints on the widget itself and so belongs in its paint event.
 */
#include "UpdaterLook.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void UpdaterLook::PaintPanel(QWidget* window) {
    QStyleOption option;
    option.initFrom(window);
    QPainter painter(window);
    window->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, window);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(243, 251, 255));
    painter.setPen(QColor(102, 120, 128));
    painter.drawRoundedRect(QRect(0, 0, window->width(), window->height()), 4, 4, Qt::AbsoluteSize);
}

QIcon UpdaterLook::CloseGlyph() {
    QPixmap cross(12, 12);
    // A new pixmap's content is undefined, so it is cleared before drawing.
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.6));
    // The two-pixel margin keeps the thick line ends inside the pixmap.
    painter.drawLine(QPointF(2, 2), QPointF(10, 10));
    painter.drawLine(QPointF(10, 2), QPointF(2, 10));
    return QIcon(cross);
}
