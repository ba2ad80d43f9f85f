#include "QMyGraphicsView.h"

#include <QWheelEvent>

QMyGraphicsView::QMyGraphicsView(QWidget* parent) : QGraphicsView(parent) {}

void QMyGraphicsView::wheelEvent(QWheelEvent* event)
{
    emit ZoomChangeSignal(event->angleDelta().y());
}
