/*
 * Leaves unselected days to the base class and paints the selected one itself, as a frame and a
 * number only.
 */
#include "QMyCalendarWidget.h"

#include <QPainter>

QMyCalendarWidget::QMyCalendarWidget(QWidget* parent) : QCalendarWidget(parent) {}

void QMyCalendarWidget::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    if (date != selectedDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->save();
    painter->setPen(QPen(QColor(255, 153, 0), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
    painter->restore();
    // After the restore, so the number is not drawn with the thick orange pen.
    painter->drawText(rect, Qt::AlignCenter, date.toString(QStringLiteral("d")));
}
