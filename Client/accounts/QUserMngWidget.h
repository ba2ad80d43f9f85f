#pragma once
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class QExportDialog;
class CTreeItemAccountData;
class CtreeitemData;
class FetchDevListCacheThread;
class QAbstractButton;
class QButtonGroup;
class QDevTreeView;
class QGetUserListSendBuffer;
class QNoteMsgWidget;
class QSearchWidget;
class TreeItem;
class Ui_QUserMngWidget;

// The main window's page "用户管理": the platform's accounts of one type, filtered by ID, name and
// dates, 32 to a page, with adding, changing and deleting through the account form and the list's
// actions, and the export of one or all pages.
//
// A fill runs: count query, page query, the page's replies (queued as row payloads), the end of
// the list, then a fetch thread that hands the rows to the GUI thread one per step. Only the
// latest count and page query fill the list; rows of a query it has replaced are dropped.
class QUserMngWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 32;
    static constexpr uint32_t kTimeLimitMs = 5000;

    explicit QUserMngWidget(QWidget* parent = nullptr);
    ~QUserMngWidget() override;

    // Empties the list and hides the type buttons the logged-in operator's type does not reach.
    void ApplyLoginUserType();
    QString CurrentPageName() const;
    int CheckedUserType() const;
    // Takes over a newly created account's row: appended and made the list's current row.
    void AddAccountItem(CTreeItemAccountData* pData);
    // The all-pages export dialog asks for every record with forExport true.
    Q_INVOKABLE void QueryAccountCount(bool forExport);
    void QueryAccountPage(bool forExport);
    // One step of the fetch thread: false when the queue is empty.
    bool FetchListCacheStep();

    QNoteMsgWidget* NoteMsgWidget() const { return m_pNoteMsgWidget; }
    QButtonGroup* UserTypeGroup() const { return m_pUserTypeGroup; }
    QDevTreeView* VisibleList() const;
    QDevTreeView* SourceList() const;
    const QMap<int, QString>& ColumnNames() const { return m_mapColumnNames; }
    // The export dialogs (kind 1), made on first use.
    QExportDialog* CurrentPageExportDialog() const;
    QExportDialog* AllPagesExportDialog() const;

    // The account query's callback, on a platform thread.
    static void CALLBACK GetAccountInfoCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user);
    // Heap copies of replies not yet freed (they cross from the platform thread to this page).
    static int LiveReplyCopies();

    Ui_QUserMngWidget* ui;

signals:
    void GetAccountInfoCallbackSignal(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pUserData);
    void FocusViewSignal(QString strDevID, int nChannel);

public slots:
    void OnExportCurrPageSlot();
    void OnExportAllPageSlot();
    void OnSearchSlot();
    void OnQuerySlot();
    void OnAddAccountSlot();
    void OnModifyAccountSlot();
    void OnDelAccountSlot();
    void OnEnableCbxSlot();
    void OnUserTypeClicked(int id);
    void GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pUserData);
    void GetDevListFinishedTimeoutSlot();
    void FetchDevListCacheCompletedSlot();
    void SearchDevTextFilterChangedSlot();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QStringList ColumnHeaders() const;
    void EmptyList();
    void BindSearchView();
    void PlaceNoteBox();
    // Fills the parts of a query that the count and the page share: type and date ranges.
    _GET_ACCOUNT_INFO_REQUEST BaseQuery(int userType) const;
    // Registers the query and issues it; 0 when it was not issued (nothing stays registered).
    uint32_t SendQuery(const _GET_ACCOUNT_INFO_REQUEST& request, bool forExport);
    void CheckTimeLimit(uint32_t requestId);
    void EndRequest(uint32_t requestId, QGetUserListSendBuffer* request);
    void SetPagingEnabled(bool enabled);
    void ExportRows(bool allPages);
    // Ends the all-pages export's input: ok at the end of the list, false after an error, a
    // refused query or a time-out, so its worker never waits for records that will not come.
    void EndAllPagesExport(bool ok);
    void ClearPendingRows();
    void InsertFetchedRow(TreeItem* row, quint64 generation);

    QMap<int, QString> m_mapColumnNames;
    QButtonGroup* m_pUserTypeGroup = nullptr;
    QNoteMsgWidget* m_pNoteMsgWidget = nullptr;
    QMutex m_pendingMutex;
    std::vector<CtreeitemData*> m_pendingRows;  // PendingRowQueue, guarded by m_pendingMutex
    FetchDevListCacheThread* m_pFetchThread = nullptr;
    QSearchWidget* m_pSearchWidget = nullptr;
    QPointer<QExportDialog> m_pExportCurrent;
    QPointer<QExportDialog> m_pExportAll;
    uint32_t m_nCountRequest = 0;   // the latest count query of the list (not the export)
    uint32_t m_nPageRequest = 0;    // the latest page query of the list (not the export)
    // Rows handed over by the fetch thread belong to the list of this generation; a new page
    // empties the list and starts the next, so late rows of the old one are dropped.
    std::atomic<quint64> m_nListGeneration{0};
};

// The program's account list page, set by its constructor (null before and after it).
extern QUserMngWidget* UserMngWidgetInstance;
