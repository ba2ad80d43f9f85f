/*
 * Signals mouse presses and releases, then passes them on to QPushButton.
 */
#include "QPtzButton.h"

#include <QMouseEvent>

QPtzButton::QPtzButton(QWidget* parent) : QPushButton(parent) {}

void QPtzButton::mousePressEvent(QMouseEvent* event)
{
    // A queued slot would get a dangling event.
    emit MousePressEventSignal(event);
    QPushButton::mousePressEvent(event);
}

void QPtzButton::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseReleaseEventSignal(event);
    // Without this the button would stay down.
    QPushButton::mouseReleaseEvent(event);
}
