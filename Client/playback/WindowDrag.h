#pragma once
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window by any free spot: a press hands the move to the window system, and where
// the window system takes no such request the window follows the mouse by hand until the release.
class WindowDrag
{
public:
    void Press(QWidget* window, QMouseEvent* event);
    void Move(QWidget* window, QMouseEvent* event);
    void Release(QMouseEvent* event);
    bool MovingByHand() const { return m_bByHand; }

private:
    bool m_bByHand = false;
    QPoint m_ptGrab;  // the press, relative to the window's top-left corner
};
