#pragma once
#include <QImage>
#include <QWidget>

// A page of the main window that shows one picture, centred and shrunk to fit, never enlarged.
class FeatureTileWidget : public QWidget
{
    Q_OBJECT
public:
    // Where a picture of imageSize is drawn on a page of pageSize; empty when nothing fits.
    static QRect FitPictureRect(const QSize& imageSize, const QSize& pageSize);

    const QImage& Picture() const { return m_image; }

protected:
    FeatureTileWidget(const char* className, const QString& picturePath, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class QPdtdWidget : public FeatureTileWidget
{
    Q_OBJECT
public:
    explicit QPdtdWidget(QWidget* parent = nullptr);
};

class QGdglWidget : public FeatureTileWidget
{
    Q_OBJECT
public:
    explicit QGdglWidget(QWidget* parent = nullptr);
};

class QTjfxWidget : public FeatureTileWidget
{
    Q_OBJECT
public:
    explicit QTjfxWidget(QWidget* parent = nullptr);
};
