#pragma once
#include <QCalendarWidget>

// The month calendar of the play-back pages: the selected day is framed in orange with its number
// drawn over it, so the frame shows whatever mark the day carries.
class QMyCalendarWidget : public QCalendarWidget
{
    Q_OBJECT
public:
    explicit QMyCalendarWidget(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
};
