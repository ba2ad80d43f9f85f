#pragma once
#include <QByteArray>
#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>

#include <cstdint>

#include "CAlarmMsgData.h"
#include "FramelessWindow.h"
#include "Ostrel/OstrelCallbacks.h"

class CTreeItemAlarmLogData;
class QAlarmMsgWidget;
class QGetDevInfoSendBuffer;
class QMovie;
class QProcessAlarmSendBuffer;
class QQueryLogWidget;
class QView;
class TreeItem;
class Ui_QPickupAlarmWidget;

// The window in which an operator looks at one alarm and handles it: what happened, where and
// when, the device's account, a live preview of the camera, the alarm's picture and recording,
// and the two handling steps, picking up ("接警") and processing ("处理") with an opinion.
//
// Six exist, created once and only shown and hidden: five of the live alarm list (filled from a
// live row, of which the dialog keeps its own copy) and one of the log page (filled from an
// alarm-log row, of which it keeps its own copy too, and the row's index to step from). A
// handling answer names its alarm by key, so it updates whatever still shows that alarm.
// GUI thread; the two platform callbacks only take their request out of the table.
class QPickupAlarmWidget : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 5000;
    static constexpr int kShownHeight = 730;
    static constexpr int kHiddenHeight = 425;
    static constexpr int kWidth = 955;

    explicit QPickupAlarmWidget(QWidget* parent = nullptr);
    ~QPickupAlarmWidget() override;

    // A live alarm; the list passes no index, and startPreview for its automatic pop-up only.
    void ShowAlarmInfo(CAlarmMsgData* row, const QModelIndex& index, bool startPreview);
    // A row of the log page's list (index and item of its model); fetches the device's account.
    void ShowAlarmLogInfo(CTreeItemAlarmLogData* row, const QModelIndex& index, TreeItem* item);
    // Opens the live preview of the alarm shown (the automatic pop-up opens it once the dialog appears).
    void StartPreview() { RequestPreview(false); }
    // The device id of the alarm shown; empty when none.
    QString GetDeviceId() const;
    // The alarm key of the alarm shown (16 bytes); empty when none.
    QByteArray AlarmKey() const;
    void CenterOnScreen();

    // The lists the previous and next buttons step through.
    void SetAlarmList(QAlarmMsgWidget* list);
    void SetQueryLogPage(QQueryLogWidget* page);

    bool IsInUse() const { return m_bInUse; }
    void SetInUse(bool inUse) { m_bInUse = inUse; }
    bool IsRealTime() const { return m_bRealTime; }
    bool IsDetailShown() const { return m_bDetailShown; }
    // The size the dialog next shows at: the first alarm shown folds the details away.
    QSize SizeWhenShown() const {
        return m_bFirstShow ? QSize(kWidth, m_bDetailShown ? kHiddenHeight : kShownHeight) : size();
    }
    // The index of the log row shown (the log page's list model), invalid when none.
    QModelIndex LogIndex() const { return m_logIndex; }

    static void CALLBACK UpdateAlarmInfoCallback(int result, void* user);
    static void CALLBACK GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user);

    Ui_QPickupAlarmWidget* ui;

signals:
    void UpdateAlarmInfoCallbackSignal(int nResult, QProcessAlarmSendBuffer* pData);
    void GetAccountInfoCallbackSignal(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pData);
    void PreViewSignal(bool bClose, QString strDevID, int nChannelID, int nStream, QView* pView);
    void QueryRemoteRecords(QString strAlarmID, int nType, int nChnnlIndex, QString strAlarmDateTime);
    void ShowAlarmImgSignal(QString strImg);

public slots:
    void OnCloseSlot();
    void UpdateAlarmInfoCallbackSlot(int nResult, QProcessAlarmSendBuffer* pData);
    void GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, QGetDevInfoSendBuffer* pData);
    void OnPickupAlarmSlot();
    void OnProcessAlarmSlot();
    void OnChangePageSlot();
    void OnPreViewSlot();
    void OnPlayARecordSlot();
    void OnShowAPicSlot();
    void OnAiCtrlSlot();
    void OnDetailInfoSlot(const QString& link = QString());

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void RequestPreview(bool close);
    void SendUpdateAlarmInfo(int kind);
    void RequestDevInfo(const QString& deviceId);
    void OnUpdateAlarmTimedOut(QProcessAlarmSendBuffer* request);
    void OnDevInfoTimedOut();
    bool ViewHoldsStream() const;
    // The alarm record shown (the live copy, or the one inside the log row's copy); null when none.
    const char* ShownAlarm() const;
    void ShowHandlingButtons(int state);
    void ShowAlarmFields(const char* alarm);
    void ShowMediaRows(const char* alarm);
    void FillDeviceAccount(const char* account);
    void SetStateText(int state, bool unreadAsRead);
    void EndWait();

    bool m_bInUse = false;
    bool m_bFirstShow = true;
    bool m_bDetailShown = true;
    bool m_bRealTime = false;
    CAlarmMsgData m_alarmCopy;
    CAlarmMsgData* m_pAlarmMsgData = nullptr;  // &m_alarmCopy while a live alarm is shown
    QByteArray m_logRecord;                    // the alarm-log row shown, copied; empty when none
    QPersistentModelIndex m_logIndex;
    QString m_strPicture;
    QMovie* m_pMovie = nullptr;
    QPointer<QAlarmMsgWidget> m_pAlarmList;
    QPointer<QQueryLogWidget> m_pLogPage;
    FramelessWindow::ClampedDrag m_drag;
};
