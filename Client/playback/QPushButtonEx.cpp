/*
 * Updates the flag, then signals, then lets QPushButton act, so a connected slot already reads the
 * new IsPressed().
 */
#include "QPushButtonEx.h"

QPushButtonEx::QPushButtonEx(QWidget* parent) : QPushButton(parent) {}

void QPushButtonEx::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    emit MousePressEventSignal(true);
    QPushButton::mousePressEvent(event);
}

void QPushButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPressed = false;
    emit MousePressEventSignal(false);
    QPushButton::mouseReleaseEvent(event);
}
