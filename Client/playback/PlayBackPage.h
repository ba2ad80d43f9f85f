#pragma once
#include "QPlaybackSendBuffer.h"
#include "WindowDrag.h"

#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <cstdint>

class CtreeitemData;
class QGraphicsScene;
class QMovie;
class QRecordScales;
class QStatusBar;
class QTimer;
class Ui_PlayBackPage;

// The mode a replay is asked in.
enum ReplayMode : int32_t {
    ReplayFromTree = 0,   // opened from the device tree
    ReplayOfAlarm = 1,    // an alarm's recording: the alarm id stands for the device, channel 0
    ReplayDownload = 2,   // a download to a file without a window
};

// The window in which an operator finds and replays the recordings a device keeps: one video pane,
// a month calendar marking the days with recordings, the day time ruler with the recorded sections,
// and frame-step, play/pause, stop and speed controls. Replays are drawn by the platform library
// straight into the native window of the pane's video tile. A page is built once per owner and
// then shown and hidden: one in the main window's page stack, one per device tree view, one for
// the log page. GUI thread.
class PlayBackPage : public QDialog
{
    Q_OBJECT
public:
    explicit PlayBackPage(QWidget* parent = nullptr);
    ~PlayBackPage() override;

    // Prepares the page for a device row's device and channel (mode 0) and asks for the record
    // days of the current month; replay then starts by a release on the ruler.
    void OpenForDevice(const CtreeitemData* row);
    // Prepares the page for an alarm (the alarm id in the place of the device id) and starts
    // replay at the alarm time "yyyy-MM-dd hh:mm:ss".
    void OpenForAlarm(QString id, int mode, int channel, QString alarmTime);
    // The page inside the main window has no title bar of its own.
    void HideRestrictedControl();

    // Called by the ruler: a seek within the range played so far while it is dragged, and after a
    // drag the day reached.
    void SeekToTime(const QDateTime& t);
    void SelectDay(const QDateTime& t);

    // The arithmetic of frame steps and drag seeks, in milliseconds since 1970-01-01 UTC:
    // the time a step to result r (per cent of the played range S..E) lands on,
    // S + r x (E - S) / 100 as a local date-time; and the per cent a seek to t asks for.
    static QDateTime FrameStepTime(int r, double S, double E);
    static int SeekPercent(double t, double S, double E);
    // The time a progress report (seconds of the start date's day) stands for: for an alarm's
    // replay (mode 1) a time more than 600 s after the asked start lies on the day before.
    static QDateTime ReportedTime(const QDateTime& start, unsigned seconds, int mode);

    // What the page shows and holds, for its owners and tests.
    Ui_PlayBackPage* Form() const { return ui; }
    QRecordScales* Ruler() const { return m_pScales; }
    uint32_t ReplayId() const { return m_nReplayId; }
    QString DeviceId() const { return m_strDevID; }
    int Channel() const { return m_nChannel; }
    int Mode() const { return m_nMode; }
    bool IsPauseLook() const;
    QTimer* RepeatTimer() const { return m_pRepeatTimer; }

    static QString PlayStyle();
    static QString PauseStyle();

    // The platform callbacks; the user value of the two date queries is the page, of the replay
    // its request id.
    static void CALLBACK RecordDateInfoCallback(int nResult, _REPLAYDATEINFORES* res, void* pUserData);
    static void CALLBACK RecordDateTimeInfoCallback(int nResult, _REPLAY_TIMELINE_RES* res, void* pUserData);
    static void CALLBACK StartRePlayCallback(int nResult, unsigned int nCurTimes, void* pUserData);

signals:
    void GetRecordDateInfoCallbackSignal(int nResult, REPLAYDATEINFORES* rePlayDateInfoRes, void* pUserData);
    void GetRecordDateTimeInfoCallbackSignal(int nResult, REPLAY_TIMELINE_RES* lpReplayDateTimeRes, void* pUserData);
    void StartRePlayCallbackSignal(int nResult, UINT nCurTimes, QPlaybackSendBuffer* pUserData);
    void StopRePlayCallbackSignal(int nResult, void* pUserData);
    void ChngPlaySpeedSignal(int nSpeed);

public slots:
    void ZoomChangeSlot(int nDelta);
    void OnTestPlaySlot();

private slots:
    void OnChngScaleSlot(bool);
    void OnClickedDate(QDate date);
    void GetRecordDateInfoCallbackSlot(int nResult, REPLAYDATEINFORES* rePlayDateInfoRes, void* pUserData);
    void GetRecordDateTimeInfoCallbackSlot(int nResult, REPLAY_TIMELINE_RES* lpReplayDateTimeRes, void* pUserData);
    void StartRePlayCallbackSlot(int nResult, UINT nCurTimes, QPlaybackSendBuffer* pUserData);
    void StopRePlayCallbackSlot(int nResult, void* pUserData);
    void OnCalendarPageChangedSlot(int nYear, int nMonth);
    void OnPlaySlot();
    void OnCloseSlot();
    void OnPlayPreFrameSlot();
    void OnPlayNextFrameSlot();
    void FrameBtnMousePressEventSlot(bool bIsPressed);
    void OnChngPlaySpeedSlot(int nSpeed);
    void OnContinutePlaySlot();
    void OnStopSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class PlayBackPageTest;

    bool RequestDayTimeline(int year, int month, int day);
    bool StartRePlay(const QDateTime& t);
    // Asks the platform for a replay at t; the request is the replay id from then on. False, with
    // nothing left behind, when the replay was not issued.
    QPlaybackSendBuffer* IssueReplay(const QDateTime& t);
    void RequestRecordDays(int year, int month);
    void ClearMarksAndRuler();
    void SetPlayLook(bool pause);
    void ShowWaiting(bool waiting);
    // The 25000 ms start time-out of a replay; the one started from the ruler tells the operator.
    void WatchStart(QPlaybackSendBuffer* request, bool fromRuler);
    void CloseAndReset();

    Ui_PlayBackPage* ui;
    uint32_t m_nReplayId = 0;
    QString m_strDevID;
    int m_nChannel = 0;
    int m_nMode = ReplayFromTree;
    QDateTime m_dtAlarmTime;
    QMovie* m_pMovie = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QGraphicsScene* m_pScene = nullptr;
    QRecordScales* m_pScales = nullptr;
    QTimer* m_pRepeatTimer = nullptr;
    bool m_bBackHeld = false;
    bool m_bForwardHeld = false;
    WindowDrag m_drag;
};
