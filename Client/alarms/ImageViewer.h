#pragma once
#include <QImage>
#include <QMainWindow>

#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QScrollArea;

// A small window that shows one picture file with zoom, fit-to-window and save-as. The live view
// shows its snapshots in one, the log page the alarm pictures it downloads; both keep theirs and
// only load, show and hide it.
class ImageViewer : public QMainWindow {
    Q_OBJECT
public:
    static constexpr double kMinScale = 0.333;
    static constexpr double kMaxScale = 3.0;

    ImageViewer();
    ~ImageViewer() override;

    // Loads and shows the file; false (and a message) when it cannot be read, the previous
    // picture staying.
    bool loadFile(const QString& fileName);
    // Shows a picture that is not in a file (yet) under the name given; false for a null picture.
    bool ShowImage(const QImage& picture, const QString& name);

    double ScaleFactor() const { return m_scaleFactor; }
    const QImage& Image() const { return m_image; }
    QLabel* ZoomLabel() const { return m_pZoomLabel; }
    QLabel* PictureLabel() const { return m_pImageLabel; }
    QAction* ZoomInAction() const { return m_pZoomInAct; }
    QAction* ZoomOutAction() const { return m_pZoomOutAct; }
    QAction* NormalSizeAction() const { return m_pNormalSizeAct; }
    QAction* FitToWindowAction() const { return m_pFitToWindowAct; }
    QAction* SaveAsAction() const { return m_pSaveAsAct; }
    bool saveFile(const QString& fileName);

    // The failure boxes (title, text) are modal to the viewer; tests take them instead.
    using MessageSink = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
    static void SetMessageSinkForTesting(MessageSink sink);

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void open();
    void saveAs();
    void print();
    void copy();
    void paste();
    void zoomIn();
    void zoomOut();
    void normalSize();
    void fitToWindow();
    void about();

private:
    void createActions();
    void updateActions();
    void setImage(const QImage& newImage);
    void scaleImage(double factor);
    void ShowMessage(const QString& text);
    static void InitializeImageFileDialog(QFileDialog& dialog, bool openMode);

    QImage m_image;
    QLabel* m_pImageLabel;
    QScrollArea* m_pScrollArea;
    double m_scaleFactor = 1;
    QAction* m_pSaveAsAct = nullptr;
    QAction* m_pZoomInAct = nullptr;
    QAction* m_pZoomOutAct = nullptr;
    QAction* m_pNormalSizeAct = nullptr;
    QAction* m_pFitToWindowAct = nullptr;
    QLabel* m_pZoomLabel = nullptr;
};
