/*
 * Draws the ring and turns it by repainting: the timer asks for an update every 100 ms, and each
 * paint draws at the current angle and then moves it on. A repaint for another reason, such as a
 * new colour, therefore also advances the ring.
 */
#include "CircleWait.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

CircleWait::CircleWait(QWidget* parent) : QWidget(parent), m_pTimer(new QTimer(this)) {
    connect(m_pTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    m_pTimer->start(100);
}

void CircleWait::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void CircleWait::setClockwiseRotate(bool clockwise) {
    if (clockwise == m_bClockwise) return;
    m_bClockwise = clockwise;
    update();
}

void CircleWait::setRotateDelta(int delta) {
    if (delta == m_nRotateDelta) return;
    m_nRotateDelta = delta;
    update();
}

QSize CircleWait::sizeHint() const { return QSize(100, 100); }

void CircleWait::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2, height() / 2);
    // The drawing uses a 100 unit square, fitted to the shorter side: a 200 by 50 widget gives a
    // scale of 0.5.
    const qreal scale = std::min(width(), height()) / 100.0;
    painter.scale(scale, scale);
    painter.rotate(m_nAngle);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i <= 10; ++i) {
        QColor dot = m_color;
        // Dot 0 is fully transparent and dot 10, a full turn later, covers its place opaquely, so
        // ten places show.
        dot.setAlphaF(i / 10.0);
        painter.setBrush(dot);
        painter.drawEllipse(QRectF(30, -10, 20, 20));
        painter.rotate(36);
    }
    painter.restore();
    // The remainder keeps its sign, so turning backwards runs 0, -36 and so on to -324, then 0
    // again.
    m_nAngle = m_bClockwise ? (m_nAngle + m_nRotateDelta) % 360 : (m_nAngle - m_nRotateDelta) % 360;
}
