/*
 * Shows one picture in a scroll area and zooms by resizing the label that draws it. Files and
 * in-memory pictures both pass through setImage, which stores the picture, resets the scale to 1
 * and refreshes the actions. The stored image is never resampled, so saving writes it at its own
 * size whatever the zoom. In fit mode the scroll area controls the label's size instead of the
 * scale factor, and the zoom actions are disabled.
 */
#include "ImageViewer.h"

#include "platform/filedialog/ProgramFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QWheelEvent>

namespace {

// One sink serves all viewers. While it is empty, ShowMessage opens a real message box, so passing
// an empty function brings the boxes back.
ImageViewer::MessageSink& messageSink() {
    static ImageViewer::MessageSink sink;
    return sink;
}

// Keeps the centre of the view in place when the content grows or shrinks by the factor. With
// value 100, page step 200 and factor 1.25 the new value is 125 + 25 = 150, so the centre moves
// from 200 to 250, which is 200 * 1.25.
void AdjustScrollBar(QScrollBar* scrollBar, double factor) {
    scrollBar->setValue(int(factor * scrollBar->value() + ((factor - 1) * scrollBar->pageStep() / 2)));
}

QString Shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

void ImageViewer::SetMessageSinkForTesting(MessageSink sink) { messageSink() = std::move(sink); }

ImageViewer::ImageViewer() : m_pImageLabel(new QLabel), m_pScrollArea(new QScrollArea) {
    setObjectName("ImageViewer");
    m_pImageLabel->setObjectName("imageLabel");
    m_pImageLabel->setBackgroundRole(QPalette::Base);
    // The ignored size policy lets the label take any size, and scaled contents stretch the pixmap
    // to it. Zooming relies on both.
    m_pImageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pImageLabel->setScaledContents(true);

    m_pScrollArea->setObjectName("scrollArea");
    m_pScrollArea->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the label, and the window takes ownership of the scroll
    // area below, so the destructor has nothing to delete.
    m_pScrollArea->setWidget(m_pImageLabel);
    m_pScrollArea->setVisible(false);
    setCentralWidget(m_pScrollArea);

    createActions();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Three fifths of the available screen in each direction: 1920x1080 gives 1152x648.
        const QSize available = screen->availableSize();
        resize(qRound(available.width() * 3 / 5.0), qRound(available.height() * 3 / 5.0));
    }
    m_pZoomLabel = new QLabel(this);
    m_pZoomLabel->setObjectName("zoomLabel");
    // A permanent widget stays visible while showMessage displays the picture's details beside it.
    statusBar()->addPermanentWidget(m_pZoomLabel);
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::ShowMessage(const QString& text) {
    const QString title = QGuiApplication::applicationDisplayName();
    if (messageSink()) {
        messageSink()(this, title, text);
        return;
    }
    QMessageBox::information(this, title, text, QMessageBox::Ok);
}

bool ImageViewer::loadFile(const QString& fileName) {
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, such as a camera's rotation. It must be set
    // before read(), and the size shown later is that of the turned picture.
    reader.setAutoTransform(true);
    const QImage newImage = reader.read();
    if (newImage.isNull()) {
        ShowMessage(QStringLiteral("%1%2: %3")
                        .arg(tr("打开文件失败"), QDir::toNativeSeparators(fileName), reader.errorString()));
        return false;
    }
    // Must precede the status texts, which read the new size and depth from m_image and the reset
    // scale factor.
    setImage(newImage);
    setWindowFilePath(fileName);
    const QString message = QStringLiteral("%1 \"%2\", %3x%4,  %5:%6")
                                .arg(tr("文件路径"), QDir::toNativeSeparators(fileName))
                                .arg(m_image.width())
                                .arg(m_image.height())
                                .arg(tr("颜色深度"))
                                .arg(m_image.depth());
    statusBar()->showMessage(message);
    m_pZoomLabel->setText(QStringLiteral("%1:%2").arg(tr("缩放比例"), Shortest(m_scaleFactor)));
    return true;
}

// The name serves only as a caption and nothing is read from disk. A null picture is refused
// without a message and leaves the current one in place.
bool ImageViewer::ShowImage(const QImage& picture, const QString& name) {
    if (picture.isNull())
        return false;
    setImage(picture);
    setWindowFilePath(name);
    statusBar()->showMessage(QStringLiteral("%1 \"%2\", %3x%4,  %5:%6")
                                 .arg(tr("文件路径"), QDir::toNativeSeparators(name))
                                 .arg(m_image.width())
                                 .arg(m_image.height())
                                 .arg(tr("颜色深度"))
                                 .arg(m_image.depth()));
    m_pZoomLabel->setText(QStringLiteral("%1:%2").arg(tr("缩放比例"), Shortest(m_scaleFactor)));
    return true;
}

void ImageViewer::setImage(const QImage& newImage) {
    m_image = newImage;
    m_pImageLabel->setPixmap(QPixmap::fromImage(m_image));
    m_scaleFactor = 1.0;
    m_pScrollArea->setVisible(true);
    m_pFitToWindowAct->setEnabled(true);
    // Needs m_image to be set already, because save-as is enabled only for a non-null picture.
    updateActions();
    // In fit mode the scroll area sizes the label. Otherwise the label must be brought to the new
    // pixmap's size here, or it would keep the previous picture's.
    if (!m_pFitToWindowAct->isChecked())
        m_pImageLabel->adjustSize();
}

// The format follows from the suffix of the file name, and an unknown suffix makes the write fail
// with a message.
bool ImageViewer::saveFile(const QString& fileName) {
    QImageWriter writer(fileName);
    if (!writer.write(m_image)) {
        ShowMessage(QStringLiteral("%1 %2: %3")
                        .arg(tr("写文件失败"), QDir::toNativeSeparators(fileName), writer.errorString()));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("%1 \"%2\"").arg(tr("已保存"), QDir::toNativeSeparators(fileName)));
    return true;
}

void ImageViewer::InitializeImageFileDialog(QFileDialog& dialog, bool openMode) {
    // Shared by all viewers and by both dialogs: only the first dialog of the process is sent to
    // the pictures folder, or to the current directory when there is none.
    static bool firstDialog = true;
    if (firstDialog) {
        firstDialog = false;
        const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
        dialog.setDirectory(pictures.isEmpty() ? QDir::currentPath() : pictures.last());
    }
    QStringList mimeTypeFilters;
    const QByteArrayList supported =
        openMode ? QImageReader::supportedMimeTypes() : QImageWriter::supportedMimeTypes();
    for (const QByteArray& mimeTypeName : supported)
        mimeTypeFilters.append(QString::fromLatin1(mimeTypeName));
    mimeTypeFilters.sort();
    dialog.setMimeTypeFilters(mimeTypeFilters);
    // Selects among the filters just set, so it has to come after them.
    dialog.selectMimeTypeFilter("image/jpeg");
    if (!openMode) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added to a name typed without a suffix, which gives the writer a format to choose.
        dialog.setDefaultSuffix("jpg");
    }
    ProgramFileDialog::Prepare(dialog);
}

void ImageViewer::open() {
    QFileDialog dialog(this, tr("打开文件"));
    InitializeImageFileDialog(dialog, true);
    // The same dialog comes back after a failed load, so the user can pick another file. The loop
    // ends on success or cancel.
    while (dialog.exec() == QDialog::Accepted && !loadFile(dialog.selectedFiles().first())) {
    }
}

void ImageViewer::saveAs() {
    QFileDialog dialog(this, tr("另存为"));
    InitializeImageFileDialog(dialog, false);
    while (dialog.exec() == QDialog::Accepted && !saveFile(dialog.selectedFiles().first())) {
    }
}

void ImageViewer::print() {}
void ImageViewer::copy() {}
void ImageViewer::paste() {}
void ImageViewer::about() {}

// The two factors are reciprocal (1.25 * 0.8 = 1), so one step each way returns to the same scale,
// apart from floating-point rounding.
void ImageViewer::zoomIn() { scaleImage(1.25); }
void ImageViewer::zoomOut() { scaleImage(0.8); }

void ImageViewer::normalSize() {
    m_pImageLabel->adjustSize();
    m_scaleFactor = 1.0;
}

void ImageViewer::fitToWindow() {
    const bool fit = m_pFitToWindowAct->isChecked();
    // While resizable, the scroll area stretches the label to its viewport. Turning this off
    // leaves the label at that stretched size, which is why normalSize() follows.
    m_pScrollArea->setWidgetResizable(fit);
    if (!fit)
        normalSize();
    updateActions();
}

void ImageViewer::createActions() {
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&%1").arg(tr("文件")));
    QAction* openAct = fileMenu->addAction(QStringLiteral("&%1...").arg(tr("打开")), this, &ImageViewer::open);
    openAct->setShortcut(QKeySequence::Open);
    m_pSaveAsAct = fileMenu->addAction(QStringLiteral("&%1").arg(tr("另存为")), this, &ImageViewer::saveAs);
    m_pSaveAsAct->setEnabled(false);
    fileMenu->addSeparator();

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&%1").arg(tr("视图")));
    // The action named "缩小" has always enlarged the picture and "放大" reduced it; each carries the
    // standard key of the direction it zooms.
    m_pZoomInAct = viewMenu->addAction(QStringLiteral("%1(25%)").arg(tr("缩小")), this, &ImageViewer::zoomIn);
    m_pZoomInAct->setShortcut(QKeySequence::ZoomIn);
    m_pZoomInAct->setEnabled(false);
    m_pZoomOutAct = viewMenu->addAction(QStringLiteral("%1(25%)").arg(tr("放大")), this, &ImageViewer::zoomOut);
    m_pZoomOutAct->setShortcut(QKeySequence::ZoomOut);
    m_pZoomOutAct->setEnabled(false);
    m_pNormalSizeAct = viewMenu->addAction(QStringLiteral("&%1").arg(tr("原始尺寸")), this, &ImageViewer::normalSize);
    m_pNormalSizeAct->setShortcut(tr("Ctrl+S"));
    m_pNormalSizeAct->setEnabled(false);
    viewMenu->addSeparator();
    m_pFitToWindowAct = viewMenu->addAction(QStringLiteral("&%1").arg(tr("适应窗口")), this, &ImageViewer::fitToWindow);
    m_pFitToWindowAct->setEnabled(false);
    // Must stay checkable: isChecked() on this action is the only record of fit mode.
    m_pFitToWindowAct->setCheckable(true);
    m_pFitToWindowAct->setShortcut(tr("Ctrl+F"));
}

void ImageViewer::updateActions() {
    const bool fit = m_pFitToWindowAct->isChecked();
    m_pSaveAsAct->setEnabled(!m_image.isNull());
    m_pZoomInAct->setEnabled(!fit);
    m_pZoomOutAct->setEnabled(!fit);
    m_pNormalSizeAct->setEnabled(!fit);
}

void ImageViewer::scaleImage(double factor) {
    const double scaled = factor * m_scaleFactor;
    // A step that would leave the range is refused, not clamped. From 1 the enlarging steps reach
    // 1.25, 1.5625, 1.953 and 2.441; the next, 3.05, is over 3.0. Downwards 0.4096 is the last, as
    // 0.32768 is below 0.333.
    if (scaled < kMinScale || scaled > kMaxScale)
        return;
    m_scaleFactor = scaled;
    // The new size comes from the pixmap's own size and the total scale, not from the label's
    // current size, so rounding errors do not add up over many steps.
    const QSize size = m_pImageLabel->pixmap().size();
    m_pImageLabel->resize(qRound(size.width() * m_scaleFactor), qRound(size.height() * m_scaleFactor));
    // The bars are moved after the resize because setValue clamps to the range, which depends on
    // the label's size.
    AdjustScrollBar(m_pScrollArea->horizontalScrollBar(), factor);
    AdjustScrollBar(m_pScrollArea->verticalScrollBar(), factor);
    m_pZoomInAct->setEnabled(m_scaleFactor < kMaxScale);
    m_pZoomOutAct->setEnabled(m_scaleFactor > kMinScale);
    m_pZoomLabel->setText(QStringLiteral("%1: %2").arg(tr("缩放比例"), Shortest(m_scaleFactor)));
}

void ImageViewer::wheelEvent(QWheelEvent* event) {
    // The modifiers must be exactly Ctrl; Ctrl with Shift does not zoom either.
    if (event->modifiers() != Qt::ControlModifier)
        return;
    scaleImage(event->angleDelta().y() > 0 ? 0.8 : 1.25);
}
