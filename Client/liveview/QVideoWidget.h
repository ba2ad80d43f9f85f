#pragma once
#include <QImage>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMovie;
class QView;

// The video tile of a pane: its native window is where the display library draws the stream.
// Without video it paints a still picture (default background, advertisement, last picture),
// shows the wait animation while a stream opens, switches its pane to full screen and back, and
// offers the pane's context menu. Wheel and left-button release are forwarded to its own window
// (1125, 1126) for the fisheye views drawn there. GUI thread.
class QVideoWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr unsigned WheelMessage = 1125;
    static constexpr unsigned ButtonReleaseMessage = 1126;

    explicit QVideoWidget(QWidget* pane);
    ~QVideoWidget() override;

    void ShowWaitMsg(const QString& text);
    void HideWaitMsg();
    bool IsWaitMsgShown() const;
    QString WaitMsgText() const;

    // The tile's native window, created when first asked for; kept through full screen.
    quintptr WindowHandle() const;
    bool IsPictureShown() const { return m_bPictureShown; }
    const QImage& CurrentPicture() const { return m_currentPicture; }

    // Where a picture of pictureSize is painted in a tile of tileSize: scaled down to fit, never
    // enlarged, centred.
    static QRect PaintedRect(const QSize& tileSize, const QSize& pictureSize);

    // Set by the fisheye dialog through its panes: at the first menu the fisheye entry goes, and
    // unless keepFullScreen the full-screen entry too.
    void TrimMenu(bool keepFullScreen);

    // The menu as the next right click will show it, for the pane's state now (tests).
    QMenu* PrepareContextMenu();

signals:
    void PreViewSignal(bool bClose, QString strDevID, int nChannelID, int nStream, QView* pView);
    void PreViewSignal(bool bClose, QString strDevID, int nChannelID, int nStream);
    void DrawImageSignal(QImage image);

public slots:
    void FullScreenChanged();
    void DrawImageSlot(QImage image);
    void DrawDefImageSlot();
    void LensEffectsActionSlot();

private slots:
    void MainStreamActionSlot();
    void SubStreamActionSlot();
    void RecordActionSlot();
    void CloseStreamActionSlot();

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    QView* Pane() const { return m_pView; }
    // The live view above the pane: tile → pane → frame → live view; null elsewhere.
    class PreviewWidget* LiveView() const;
    bool FisheyeDevice(const QString& devId) const;
    // Puts the tile back into its pane once the window manager no longer holds its window.
    void LeaveFullScreen();
    void RaiseRecordingMark();
    // The stream follows the tile when changing its window flags gave it a new native window.
    void FollowNewWindow();

    bool m_bPictureShown = false;
    QWidget* m_pWidgetMsg = nullptr;
    QLabel* m_pGif = nullptr;
    QLabel* m_pLabelMsg = nullptr;
    QMovie* m_pMovie = nullptr;
    QAction* m_pFullScreenAction = nullptr;
    QAction* m_pMainStreamAction = nullptr;
    QAction* m_pSubStreamAction = nullptr;
    QAction* m_pRecordAction = nullptr;
    QAction* m_pCloseAction = nullptr;
    QAction* m_pLensEffectsAction = nullptr;
    QMenu* m_pMenu = nullptr;
    QMenu* m_pStreamMenu = nullptr;
    QView* m_pView;
    Qt::WindowFlags m_savedWindowFlags;
    mutable quintptr m_hWnd = 0;  // the handle last given out
    bool m_bFishEyeEntryRemoved = false;
    bool m_bKeepFullScreenEntry = false;
    bool m_bMenuUntrimmed = true;
    // Set while the hidden full-screen window is waited for to come back from the window manager.
    QObject* m_pReleaseWatch = nullptr;
    // Each tile keeps its own picture; the default background is loaded once for the process.
    QImage m_currentPicture;
};
