#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <vector>

#include "LogQuery.h"
#include "Ostrel/OstrelCallbacks.h"

class CtreeitemData;
class FetchDevListCacheThread;
class ImageViewer;
class PlayBackPage;
class QAbstractButton;
class QButtonGroup;
class QDevTreeView;
class QExportDialog;
class QImageItemDelegate;
class QLogQuerySendBuffer;
class QNetworkAccessManager;
class QNetworkReply;
class QPickupAlarmWidget;
class QSearchWidget;
class QUrl;
class Ui_QQueryLogWidget;

// The main window's log page ("日记查询"): alarms by handling state, the arming, disarming and
// alarm logs, device on/off-line records, expired devices, payments and the logins of three kinds
// of users. A query asks the platform for the number of matching records, then for one page of 32
// (records arrive one per callback and wait in the pending-row queue), and a loader thread hands
// the rows to the list, which the operator sorts and filters locally. The page also exports the
// current page or all pages, opens alarm rows in a pick-up dialog of its own, fetches and shows
// alarm pictures, replays alarm recordings, and counts the unread alarms for the alarm counters.
//
// State of a query: idle (search enabled), counting, paging (records arriving), loading (the
// loader inserting rows), idle again. A paging click outside idle is ignored, so the queue and
// the list are never used by two threads at once. GUI thread, but for the loader's step.
class QQueryLogWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 15000;
    static constexpr int kExportAlarmTimeLimitMs = 60000;

    explicit QQueryLogWidget(QWidget* parent = nullptr);
    ~QQueryLogWidget() override;

    // The count request of the current kind; forExport from the export dialog of all pages.
    Q_INVOKABLE void QueryPage(bool forExport);
    // The page request (all records for an export).
    void SendQueryRequest(bool forExport);
    void SelectUnreadPage();
    void ShowUnreadAlarms();
    void ApplyUserTypeRights();
    void QueryUnreadAlarmCount();
    // One step of the list loader (its thread): false when the queue is empty.
    bool FetchListCacheStep();
    // The dialog's previous and next buttons: the visible list's row next to index.
    void ShowAdjacentAlarm(const QModelIndex& index, bool next);
    QModelIndex VisibleCurrentIndex() const;
    // A handling answer for the alarm with that key: its row takes the state, the operator and
    // the opinion; nothing when no row of the list carries the key (the list changed meanwhile).
    void ApplyAlarmHandling(const QByteArray& alarmKey, int kind, const QString& opinion);

    int QueryKind() const { return m_nQueryKind; }
    LogQuery::Query CurrentQuery() const;
    QDevTreeView* VisibleList() const;
    QDevTreeView* SourceList() const;
    QSearchWidget* SearchWidget() const { return m_pSearchWidget; }
    QPickupAlarmWidget* PickupDialog() const { return m_pPickupDialog; }
    ImageViewer* Viewer() const { return m_pImageViewer; }
    QExportDialog* CurrentPageExportDialog() const;
    QExportDialog* AllPagesExportDialog(int exportKind) const;
    QImageItemDelegate* RowButtons() const { return m_pDelegate; }
    PlayBackPage* RemotePlaybackPage() const { return m_pPlayBackPage; }

    // The unread count's platform call; the main window hands its own (tests replace it).
    using UnreadCountCall = int (*)(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, char countOnly,
                                    const char* idText, const char* nameText, int alarmType, int64_t begin,
                                    int64_t end, int firstIndex, int count, void* user);
    void SetUnreadCountCall(UnreadCountCall call) { m_unreadCountCall = call; }
    // The page's message boxes (title, text); tests take them instead of running them.
    using MessageSink = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
    static void SetMessageSinkForTesting(MessageSink sink);
    // Replaces the remote playback page that replays an alarm's recording (tests).
    using RemoteRecordOpener = std::function<void(const QString& alarmId, int mode, int channel, const QString& time)>;
    static void SetRemoteRecordOpenerForTesting(RemoteRecordOpener opener);
    // Whether the pick-up dialog runs modally when a row is opened; tests show it without a loop.
    static void SetModalPickupForTesting(bool modal);

    static void CALLBACK DevAlarmListCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user);
    static void CALLBACK UnreadAlarmCountCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user);
    static void CALLBACK DevOnOfflineLogListCallback(int result, _GET_DEV_ONOFFLINE_LOG_RESPONSE* record, void* user);
    static void CALLBACK ExpiredDevListCallback(int result, _GET_EXPIRED_DEVLIST_RESPONSE* record, void* user);
    static void CALLBACK PayLogListCallback(int result, _GET_CLUBUSER_PAY_LOG_RESPONSE* record, void* user);

    Ui_QQueryLogWidget* ui;

signals:
    void GetDevAlarmListCallbackSignal(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetUnreadAlarmCountCallbackSignal(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetUnreadAlarmListCallbackSignal(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetDevOnOfflineLogListCallbackSignal(int nResult, GET_DEV_ONOFFLINE_LOG_RESPONSE* pRecord, void* pUserData);
    void GetExpiredDevListCallbackSignal(int nResult, GET_EXPIRED_DEVLIST_RESPONSE* pRecord, void* pUserData);
    void GetPayLogListCallbackSignal(int nResult, GET_CLUBUSER_PAY_LOG_RESPONSE* pRecord, void* pUserData);

public slots:
    void OnQueryAlarmLogSlot();
    void OnQueryDtChangedSlot(const QDateTime& dateTime = QDateTime());
    void OnPageKindClicked(QAbstractButton* button);
    void OnAlarmStateClicked(QAbstractButton* button);
    void OnLogKindClicked(QAbstractButton* button);
    void OnUserKindClicked(QAbstractButton* button);
    void OnFetchDone();
    void OnExportCurrPageSlot();
    void OnExportAllPageSlot();
    void ShowAlarmImgSlot(QString strImg);
    void ReplyFinished(QNetworkReply* reply);
    void QueryRemoteRecordsSlot(QString strAlarmID, int nType, int nChnnlIndex, QString strAlarmDateTime);
    void OnDbClickedItem(const QModelIndex& index);
    void GetDevAlarmListCallbackSlot(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetUnreadAlarmCountCallbackSlot(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetUnreadAlarmListCallbackSlot(int nResult, GET_DEV_ALARMLIST_RESPONSE* pRecord, void* pUserData);
    void GetDevOnOfflineLogListCallbackSlot(int nResult, GET_DEV_ONOFFLINE_LOG_RESPONSE* pRecord, void* pUserData);
    void GetExpiredDevListCallbackSlot(int nResult, GET_EXPIRED_DEVLIST_RESPONSE* pRecord, void* pUserData);
    void GetPayLogListCallbackSlot(int nResult, GET_CLUBUSER_PAY_LOG_RESPONSE* pRecord, void* pUserData);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Registers and issues the request of the query's kind; 0 when it was not issued.
    uint32_t SendRequest(const LogQuery::Query& query, const LogQuery::Rows& rows, bool forExport);
    void WatchTimeLimit(QLogQuerySendBuffer* request, int limitMs, bool alarmList);
    void CheckTimeLimit(uint32_t id, int limitMs, bool alarmList);
    // The common path of the four list answers; record is the GUI thread's copy, null at the end.
    void HandleListReply(int result, const void* record, uint32_t id, LogQuery::Request request);
    CtreeitemData* MakeRow(const void* record, LogQuery::Request request, bool unread) const;
    void FeedExportThread(const void* record, LogQuery::Request request);
    void EndExport(LogQuery::Request request, bool ok);
    void StartFetchThread();
    void InsertFetchedRow(class TreeItem* row, quint64 generation);
    void SetupListView();
    void ApplyLocalFilter();
    void ClearList();
    void ResetList(const QMap<int, QString>& columns);
    void ClearPendingRows();
    void SetPagingEnabled(bool enabled);
    void SetGuide();
    void ExportRows(bool allPages);
    void ShowMessage(const QString& text, const QString& title = QString());
    void SetKindFromUserButton();

    int m_nQueryKind = LogQuery::NotProcessed;
    QButtonGroup* m_pPageGroup = nullptr;
    QButtonGroup* m_pStateGroup = nullptr;
    QButtonGroup* m_pLogKindGroup = nullptr;
    QButtonGroup* m_pUserKindGroup = nullptr;
    QSearchWidget* m_pSearchWidget = nullptr;
    QImageItemDelegate* m_pDelegate = nullptr;
    QMutex m_pendingMutex;
    std::vector<CtreeitemData*> m_pendingRows;  // PendingRowQueue, guarded by m_pendingMutex
    // The list the queued and fetched rows belong to; a reset starts the next.
    std::atomic<quint64> m_nListGeneration{0};
    FetchDevListCacheThread* m_pFetchThread = nullptr;
    QPointer<QExportDialog> m_pExportCurrent;
    QMap<int, QPointer<QExportDialog>> m_exportAll;
    QPickupAlarmWidget* m_pPickupDialog = nullptr;
    PlayBackPage* m_pPlayBackPage = nullptr;
    QNetworkAccessManager* m_pNetworkManager = nullptr;
    ImageViewer* m_pImageViewer = nullptr;
    UnreadCountCall m_unreadCountCall;
};
