#pragma once
#include "PlayerLibraries.h"
#include "QPICThread.h"
#include "WindowDrag.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>

class QGraphicsScene;

class QRecordScales;
class QStatusBar;
class QTimer;
class Ui_PlayBackPage;

// The play button's look while nothing plays or a replay is paused; the pause look is the same
// with every "play" replaced by "pause".
extern const QString PlayButtonStyle;
// Set when the play button paused the replay, and when a frame step or a drag preview put the
// display library into single frames; the resume clears them.
extern bool PausedByButton;
extern bool FrameStepped;

// The local player's only window: for the current device channel it marks the days with local
// recordings in the calendar, lists a day's sections and shows them on the ruler, and replays from
// the ruler's centre into its one video pane through one play handle: play and pause, stop, speed,
// single frames and a preview while the ruler is dragged. Play requests of the operator program
// arrive through the shared memory "QPICThread". One page per process. GUI thread, except the
// two replay callbacks.
class PlayBackPage : public QDialog
{
    Q_OBJECT
public:
    explicit PlayBackPage(QWidget* parent = nullptr, const PlayerLibraries& libraries = PlayerLibraries::Real(),
                          const QString& requestKey = QStringLiteral("QPICThread"));
    ~PlayBackPage() override;

    void MarkRecordDays(QString deviceId, int channel);
    void RefreshRecordDays(QString deviceId, int channel);
    void LoadDaySections(QString deviceId, int channel, int year, int month, int day);
    // Called by the ruler at the end of a drag: the sections of t's day, and t's day selected.
    void ReloadDay(const QDateTime& t);
    // Called by the ruler while dragged: the frame at t within the stretch played so far.
    void ScrubPreview(const QDateTime& t);
    void StartRePlay(const QDateTime& t);

    // "<device id>_<channel>": true with the parts when the request splits into exactly two;
    // a channel that is no number is 0.
    static bool ParsePlayRequest(const QString& text, QString* deviceId, int* channel);
    static QString PauseButtonStyle();
    // Counts read from the record-file library's lists, kept within the lists' 150 entries.
    static int ClampedCount(int32_t count);

    Ui_PlayBackPage* Form() const { return ui; }
    QRecordScales* Ruler() const { return m_pScales; }
    QString DeviceId() const { return m_strDevID; }
    int Channel() const { return m_nChannel; }
    bool ReplayActive() const { return m_bReplayActive; }
    // The play button shows the pause look (a replay runs).
    bool IsPauseLook() const;
    void* PlayHandle() const { return m_hPlayHandle; }
    QPICThread* RequestThread() const { return m_pRequestThread; }
    QTimer* FrameStepTimer() const { return m_pFrameStepTimer; }
    uint32_t ReplayGeneration() const { return m_nGeneration.load(); }

    // The callbacks given to the libraries.
    static int CALLBACK OnReplayData(long, long, long, unsigned char* packet, long, long, unsigned long length,
                                     void* user, long, long);
    static void CALLBACK OnReplayTime(int nResult, unsigned int nCurTimes, void* pUserData);

signals:
    void StartRePlayCallbackSignal(int nResult, UINT nCurTimes, void* pUserData);

public slots:
    void ZoomChangeSlot(int nDelta);
    void OnClickedDate(QDate date);
    void OnCalendarPageChangedSlot(int nYear, int nMonth);
    void OnPlaySlot();
    void OnCloseSlot();
    void OnPlayPreFrameSlot();
    void OnPlayNextFrameSlot();
    void FrameBtnMousePressEventSlot(bool bIsPressed);
    void OnChngPlaySpeedSlot(int nSpeed);
    void OnContinutePlaySlot();
    void OnStopSlot();
    void StartRePlayCallbackSlot(int nResult, UINT nCurTimes, void* pUserData);
    void OnRefreshSlot();
    void RecvIPCMsgSlot(QString strMsg);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString RecordKey() const;
    void CloseSequence();
    void SetPauseLook(bool pause);
    void StepFrame(int direction);
    void OnNativeWindowChanged(quintptr oldWindow, quintptr newWindow);
    void OnNativeWindowResized(quintptr window);

    PlayerLibraries m_libs;
    bool m_bReplayActive = false;
    Ui_PlayBackPage* ui = nullptr;
    QString m_strDevID;
    int m_nChannel = 0;
    void* m_hPlayHandle = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QGraphicsScene* m_pScene = nullptr;
    QRecordScales* m_pScales = nullptr;
    QTimer* m_pFrameStepTimer = nullptr;
    bool m_bPreFramePressed = false;
    bool m_bNextFramePressed = false;
    QPointer<QPICThread> m_pRequestThread;
    // Time reports carry the generation of their replay; one that ended reports to nobody.
    std::atomic<uint32_t> m_nGeneration{1};
    WindowDrag m_drag;
};
