/*
 * Declares a graphics effect whose distance and blur radius set how far the shadow reaches past
 * the widget.
 */
#pragma once
#include <QColor>
#include <QGraphicsEffect>

// Blurred drop shadow behind a widget.
class CustomShadowEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit CustomShadowEffect(QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

    // Qt must be told when the reach changes, or it would go on using the old bounds.
    void setDistance(qreal distance) { m_fDistance = distance; updateBoundingRect(); }
    qreal distance() const { return m_fDistance; }
    void setBlurRadius(qreal radius) { m_fBlurRadius = radius; updateBoundingRect(); }
    qreal blurRadius() const { return m_fBlurRadius; }
    // The colour does not alter the reach, so the bounds stay as they are.
    void setColor(const QColor& color) { m_color = color; }
    QColor color() const { return m_color; }

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_fDistance = 4.0;
    qreal m_fBlurRadius = 10.0;
    QColor m_color = QColor(0, 0, 0, 80);
};
