#pragma once
#include <QFrame>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>

class QGridLayout;
class QPushButton;
class QVideoWidget;
class PreviewWidget;

// The stream a pane showed when an advertisement picture replaced it.
struct RememberedStream {
    QString deviceId;
    int channel = 0;
    int streamSelector = 0;
    class QView* pane = nullptr;
};

// One video pane: a frame around one video tile whose native window the platform library draws
// into. It remembers which device channel it shows and in which state, mirrors the preview state
// into the device's status word, shows the channel's recording mark, draws its focus frame, takes
// the focus of its live view on a press, maximises on a double click, is dragged and takes
// dropped cameras and panes. The streams are opened and closed by the live view; the pane records
// what it is told. GUI thread.
class QView : public QFrame
{
    Q_OBJECT
public:
    explicit QView(QWidget* owner);
    ~QView() override;

    QString GetDevId() const { return m_strDevID; }
    void SetDevId(const QString& devId) { m_strDevID = devId; }
    QString GetStreamKey() const { return m_strStreamKey; }
    void SetStreamKey(const QString& key) { m_strStreamKey = key; }
    // The number after the last "_" of the stream key, 0 when there is none or it is no number.
    int GetChannel() const;

    // Relay state: -1 free, 0 start requested, 1 playing. Updates the preview bit of the status
    // word and the tile's painting.
    void SetStreamState(int state);
    int StreamState() const { return m_nStreamState; }
    // P2P state: -1 none, 0 requested, 1 playing.
    void SetP2PState(int state);
    int P2PState() const { return m_nP2PState; }
    bool IsPlaying() const { return m_nStreamState == 1 || m_nP2PState == 1; }
    bool IsFree() const { return m_strDevID.isEmpty() && m_nStreamState == -1 && m_nP2PState == -1; }

    void SetVideoTileEnabled(bool enabled);
    void ShowWaitMsg(const QString& text, int seconds, bool busy);
    void HideWaitMsg();
    void ToggleFullScreen();
    void TrimTileMenu(bool keepFullScreen);
    void UpdateRecordMark();
    void SetFocused();
    void ShowAdImage(const QImage& picture);
    void RestoreStream();
    void StartDrag();
    // The pane a "DragData_Type_View" drag carries, when it is a pane of a live view of this
    // process and the drag started from that pane; else null.
    static QView* DraggedPane(const class QMimeData* mime, QObject* source);

    // The tile's native window, where the stream is drawn; kept through full screen.
    quintptr WndID() const;
    QVideoWidget* Tile() const { return m_pViewWidget; }
    QWidget* Owner() const { return m_pOwner; }
    PreviewWidget* OwnerLiveView() const;
    QPushButton* RecordingButton() const { return m_pRecordingButton; }
    const RememberedStream* Remembered() const { return m_pRemembered.get(); }
    QRect DropHighlight() const { return m_rcDropHighlight; }

    int m_nStream = -1;            // selector last requested: 1 sub stream, else main
    bool m_bFullScreen = false;    // the tile shows full screen
    bool m_bSuspended = false;     // the device is paused by SuspendAll
    bool m_bMaximized = false;     // the pane fills its live view alone
    bool m_bStandalone = false;    // a pane of the device preview dialog
    uint32_t m_nP2PPlayRequest = 0;  // id of the pending P2P play request, 0 when none
    void* m_hStream = nullptr;     // a hosting dialog's stream handle; unused by the pane

signals:
    void HideViewMsgSignal(QView* pView);
    void FocusViewSignal(QString strDevID, int nChnnlIndex);
    void DrawImageSignal(QImage image);
    void DrawDefImageSignal();

public slots:
    void HideViewMsgSlot(QView* pView);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupUi();
    // Panes of the main live view sit in its frame, so their grandparent is "m_pVideoView".
    bool InMainLiveView() const;
    static QView* DraggedPane(const class QDropEvent* event);
    // Whether a dragged camera may be dropped here: a free pane, or one whose pending start
    // belongs to a device that is known and not offline.
    bool AcceptsCamera() const;

    int m_nStreamState = -1;
    int m_nP2PState = -1;
    QString m_strDevID;
    QString m_strStreamKey;
    QGridLayout* m_pLayout = nullptr;
    QVideoWidget* m_pViewWidget = nullptr;
    QPushButton* m_pRecordingButton = nullptr;
    QWidget* m_pOwner;
    int m_nPressX = 0;
    int m_nPressY = 0;
    std::unique_ptr<RememberedStream> m_pRemembered;
    QRect m_rcDropHighlight;
    uint64_t m_nLastDoubleClickTick = 0;
};
