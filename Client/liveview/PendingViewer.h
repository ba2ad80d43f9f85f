#pragma once
// The picture viewer belongs to the alarm pages. Until that folder provides it, a viewer of the same
// name shows the picture in a scrolling window with its size, depth and path, as the real one does;
// the real class is used as soon as its header exists.
#if __has_include("alarms/ImageViewer.h")
#include "alarms/ImageViewer.h"
#else
#include <QCoreApplication>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QStatusBar>

class ImageViewer : public QMainWindow
{
public:
    explicit ImageViewer(QWidget* parent = nullptr) : QMainWindow(parent)
    {
        setObjectName("ImageViewer");
        m_pImageLabel = new QLabel;
        m_pImageLabel->setObjectName("imageLabel");
        m_pImageLabel->setBackgroundRole(QPalette::Base);
        m_pImageLabel->setAlignment(Qt::AlignCenter);
        auto* area = new QScrollArea;
        area->setObjectName("scrollArea");
        area->setBackgroundRole(QPalette::Dark);
        area->setWidget(m_pImageLabel);
        area->setWidgetResizable(true);
        setCentralWidget(area);
        resize(800, 600);
    }

    // Loads a picture file; false, with "打开文件失败" in the status line, when it cannot be read.
    bool loadFile(const QString& fileName)
    {
        QImageReader reader(fileName);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            statusBar()->showMessage(QCoreApplication::translate("ImageViewer", "打开文件失败"));
            return false;
        }
        m_image = image;
        m_pImageLabel->setPixmap(QPixmap::fromImage(image));
        m_strFileName = fileName;
        setWindowFilePath(fileName);
        statusBar()->showMessage(QStringLiteral("%1x%2, Depth: %3, %4")
                                     .arg(image.width())
                                     .arg(image.height())
                                     .arg(image.depth())
                                     .arg(fileName));
        return true;
    }

    const QImage& Image() const { return m_image; }
    QString FileName() const { return m_strFileName; }

private:
    QLabel* m_pImageLabel = nullptr;
    QImage m_image;
    QString m_strFileName;
};
#endif
