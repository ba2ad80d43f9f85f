/*
 * Press settles how a left-button drag runs and records the grab offset, Move uses that offset
 * while the flag is up, and Release lowers it.
 */
#include "WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDrag::Press(QWidget* window, QMouseEvent* event)
{
    m_bByHand = false;
    if (event->button() != Qt::LeftButton)
        return;
    // A widget that grabbed the mouse would keep the motion from the window system's move.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_bByHand = true;
    // A press at (150, 120) on a window at (100, 100) keeps (50, 20), which Move subtracts from
    // each later mouse position.
    m_ptGrab = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

void WindowDrag::Move(QWidget* window, QMouseEvent* event)
{
    if (m_bByHand && (event->buttons() & Qt::LeftButton))
        window->move(event->globalPosition().toPoint() - m_ptGrab);
}

void WindowDrag::Release(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bByHand = false;
}
