#pragma once
#include <QGraphicsView>

// The view of the time ruler: the wheel zooms the ruler instead of scrolling the view, and a hidden
// view has left the mouse (the window system says nothing when a window closes under it).
class QMyGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit QMyGraphicsView(QWidget* parent = nullptr);

signals:
    // The wheel's delta, positive when the wheel turns away from the user.
    void ZoomChangeSignal(int nDelta);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};
