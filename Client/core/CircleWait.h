/*
 * Declares a self-animating widget whose setters repaint only on a real change, while its angle
 * moves on inside paintEvent.
 */
#pragma once
#include <QColor>
#include <QWidget>

class QTimer;

// Busy indicator: a ring of ten fading dots that turns by the step ten times a second.
class CircleWait : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(bool ClockwiseRotate READ clockwiseRotate WRITE setClockwiseRotate)
    Q_PROPERTY(int RotateDelta READ rotateDelta WRITE setRotateDelta)
public:
    explicit CircleWait(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool clockwiseRotate() const { return m_bClockwise; }
    int rotateDelta() const { return m_nRotateDelta; }
    // The angle the next paint will use, since each paint advances it after drawing.
    int currentAngle() const { return m_nAngle; }

    QSize sizeHint() const override;

public slots:
    void setClockwiseRotate(bool clockwise);
    void setRotateDelta(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::black;
    bool m_bClockwise = true;
    // In degrees; 36 equals the spacing of the dots, so each step moves a dot onto its neighbour's
    // place.
    int m_nRotateDelta = 36;
    // Stays between -359 and 359.
    int m_nAngle = 0;
    QTimer* m_pTimer;
};
