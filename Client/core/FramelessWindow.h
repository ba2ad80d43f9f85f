#pragma once
#include <QPoint>

class QMouseEvent;
class QWidget;

// Behaviours shared by the frameless, translucent windows of the client.
namespace FramelessWindow {

// paintEvent body: the style-sheet background, then an antialiased rounded panel (radius 4,
// fill (243, 251, 255), border (102, 120, 128)) over the whole widget.
void PaintRoundedPanel(QWidget* window);

// Mouse handlers of a window dragged by hand and kept inside the available desktop area.
class ClampedDrag {
public:
    void Press(QWidget* window, QMouseEvent* event);
    void Release(QMouseEvent* event);
    void Move(QWidget* window, QMouseEvent* event);
    bool IsDragging() const { return m_bDragging; }

    // Where a window of size (width, height) whose top-left is now at current goes when the mouse
    // is at global with the press at pressOffset, inside the available area.
    static QPoint Target(const QPoint& global, const QPoint& pressOffset, const QPoint& current, int width,
                         int height, int availableRight, int availableBottom);

private:
    bool m_bDragging = false;
    int m_nPressX = 0;
    int m_nPressY = 0;
};

// mousePressEvent body: hand the move over to the window system (it follows the mouse from here).
void StartNativeMove(QWidget* window, QMouseEvent* event);

} // namespace FramelessWindow
