/*
 * Loads one picture when a page is built and, at each paint, scales it to the rectangle that
 * FitPictureRect works out for the current page size; the concrete pages at the end differ in
 * object name and picture path.
 */
#include "FeatureTileWidget.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

FeatureTileWidget::FeatureTileWidget(const char* className, const QString& picturePath, QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(className);
    resize(728, 430);
    setWindowTitle(QCoreApplication::translate(className, "Form"));
    if (m_image.isNull())
        m_image.load(picturePath);
}

// The page size picks the limiting side, and integer division rounds down. A picture of 800x600 on
// a page of 400x200 starts at 400x300, is narrowed step by step to 267x200 and lands at (67, 0).
QRect FeatureTileWidget::FitPictureRect(const QSize& imageSize, const QSize& pageSize)
{
    const int iw = imageSize.width(), ih = imageSize.height();
    const int ww = pageSize.width(), wh = pageSize.height();
    if (iw <= 0 || ih <= 0)
        return QRect();
    int tw = iw, th = ih;
    if (ww < iw && wh >= ih) {
        tw = ww;
        th = ww * ih / iw;
    } else if (ww >= iw && wh < ih) {
        th = wh;
        tw = wh * iw / ih;
    } else if (ww < iw && wh < ih) {
        tw = ww;
        th = tw * ih / iw;
        // The first width whose height fits, never below 0.
        while (th > wh && tw > 0) {
            --tw;
            th = tw * ih / iw;
        }
    }
    return QRect(ww / 2 - tw / 2, wh / 2 - th / 2, tw, th);
}

void FeatureTileWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    const QRect target = FitPictureRect(m_image.size(), size());
    // A very flat picture can round to a height of 0 on a narrow page, and then nothing is drawn.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    const QPixmap pixmap =
        QPixmap::fromImage(m_image.scaledToWidth(target.width(), Qt::SmoothTransformation));
    QPainter painter(this);
    painter.drawPixmap(target, pixmap, pixmap.rect());
}

QPdtdWidget::QPdtdWidget(QWidget* parent) : FeatureTileWidget("QPdtdWidget", "./images/pdtd.png", parent) {}

QGdglWidget::QGdglWidget(QWidget* parent) : FeatureTileWidget("QGdglWidget", "./images/gdgl.png", parent) {}

QTjfxWidget::QTjfxWidget(QWidget* parent) : FeatureTileWidget("QTjfxWidget", "./images/tjfx.png", parent) {}
