/*
 * Paints a widget over a blurred, tinted copy of its own shape. draw fetches the source as a
 * pixmap, stretches it into an image, blurs that, colours it and puts the pixmap on top.
 */
#include "CustomShadowEffect.h"

#include <QImage>
#include <QPainter>

// Qt's own image blur, exported by QtWidgets for its graphics effects.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed = 0);
QT_END_NAMESPACE

CustomShadowEffect::CustomShadowEffect(QObject* parent) : QGraphicsEffect(parent) {}

QRectF CustomShadowEffect::boundingRectFor(const QRectF& rect) const {
    const qreal delta = m_fBlurRadius + m_fDistance;
    // With the default distance 4 and radius 10 the bounds grow by 14 on each side, which is the
    // room the shadow is drawn in.
    return rect.united(rect.adjusted(-delta, -delta, delta, delta));
}

void CustomShadowEffect::draw(QPainter* painter) {
    if (m_fBlurRadius + m_fDistance <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (pixmap.isNull()) return;

    const QTransform saved = painter->worldTransform();
    // The pixmap and its offset are in device coordinates, so the painter's own transform would be
    // applied twice; it is put back at the end.
    painter->setWorldTransform(QTransform());

    const int distance = static_cast<int>(m_fDistance);
    QSize size(pixmap.width() + 2 * distance, pixmap.height() + 2 * distance);
    QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(0);
    QPainter shadowPainter(&shadow);
    shadowPainter.setCompositionMode(QPainter::CompositionMode_Source);
    shadowPainter.drawPixmap(QPointF(-m_fDistance, -m_fDistance),
                             pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    shadowPainter.end();

    QImage blurred(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through the blur.
    blurred.fill(0);
    QPainter blurPainter(&blurred);
    qt_blurImage(&blurPainter, shadow, m_fBlurRadius, false, true);
    blurPainter.end();
    shadow = blurred;

    shadowPainter.begin(&shadow);
    // SourceIn keeps the blurred alpha as a mask and takes the colour from m_color.
    shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shadowPainter.fillRect(shadow.rect(), m_color);
    shadowPainter.end();

    painter->drawImage(offset, shadow);
    painter->drawPixmap(offset, pixmap);
    painter->setWorldTransform(saved);
}
