#include "QMyGraphicsView.h"

#include <QWheelEvent>

QMyGraphicsView::QMyGraphicsView(QWidget* parent) : QGraphicsView(parent) {}

void QMyGraphicsView::wheelEvent(QWheelEvent* event)
{
    emit ZoomChangeSignal(event->angleDelta().y());
}

void QMyGraphicsView::hideEvent(QHideEvent* event)
{
    // The scene sends hover leave to what it thinks is hovered and forgets it, so the next move
    // over the shown view hovers afresh.
    QEvent leave(QEvent::Leave);
    viewportEvent(&leave);
    QGraphicsView::hideEvent(event);
}
