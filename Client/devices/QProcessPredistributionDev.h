#pragma once
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CTreeItemPredistributionData;
class CtreeitemData;
class QDevTreeView;
class QExportDialog;
class QNoteMsgWidget;
class QPreDistributionDevListSendBuffer;
class QProcessPredistributionDevSendBuffer;
class QSearchWidget;
class Ui_QProcessPredistributionDev;

// The device administration page's function page "处理预分配": the pre-distribution requests of
// one state, filtered by device id and name, 32 to a page. Checked pending rows are agreed to or
// refused, each as a request of its own with its own operation row; a page or all pages are
// exported.
//
// The rows of a page are collected while its replies come and added when the list ends. Only the
// latest page query fills the list; rows of a query it has replaced are dropped. A decision whose
// row a new query has freed writes only its operation row.
class QProcessPredistributionDev : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 32;
    static constexpr uint32_t kTimeLimitMs = 5000;

    explicit QProcessPredistributionDev(QWidget* parent = nullptr);
    ~QProcessPredistributionDev() override;

    Q_INVOKABLE void QueryCount(bool forExport);
    void QueryPage(bool forExport);
    // Agrees to (true) or refuses every checked pending row; returns the number of decisions sent.
    int ProcessChecked(bool agree);
    void SetAllChecked(bool checked);
    void ResetSearchView();
    void ExportPage(bool currentPage);
    // The decision texts: "执行成功.", "分配失败," with the reason, else "分配失败,errCode=%1".
    static QString ProcessResultText(int code);

    QDevTreeView* VisibleList() const;
    QDevTreeView* SourceList() const;
    QNoteMsgWidget* NoteMsgWidget() const { return m_pNoteMsgWidget; }
    const QMap<int, QString>& ColumnNames() const { return m_mapColumnNames; }
    QExportDialog* CurrentPageExport() const { return m_pExportCurrent; }
    QExportDialog* AllPagesExport() const { return m_pExportAll; }

    static void CALLBACK PredistributionListCallback(int result, GET_PREDISTRIBUTIONDEVLIST_RESPONSE* reply,
                                                     void* user);
    static void CALLBACK ProcessPredistributionDevCallback(int result, void* user);

    Ui_QProcessPredistributionDev* ui;

signals:
    void GetPreDistributionListCallbackSignal(int nResult, GET_PREDISTRIBUTIONDEVLIST_RESPONSE* pList, void* pUserData);
    void ProcessPredistributionDevCallbackSignal(int nResult, QProcessPredistributionDevSendBuffer* pUserData);

public slots:
    void OnExportCurrPageSlot();
    void OnExportAllPageSlot();
    void GetPreDistributionListCallbackSlot(int nResult, GET_PREDISTRIBUTIONDEVLIST_RESPONSE* pList, void* pUserData);
    void ProcessPredistributionDevCallbackSlot(int nResult, QProcessPredistributionDevSendBuffer* pUserData);
    void SearchDevTextFilterChangedSlot();
    void DateFilterChanged();
    void OnAccountTypeChangedSlot(int nIndex);
    void OnQueryDataSlot();
    void OnAgreeAllSlot();
    void OnSelectionAllSlot();
    void OnHeaderCheckBoxClicked(bool state);
    void OnDisagreeSelSlot();
    void OnSearchSlot();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList ColumnHeaders() const;
    void EmptyList();
    uint32_t SendQuery(const _GET_PREDISTRIBUTIONDEVLIST_REQUEST& query, bool forExport);
    void EndQuery(QPreDistributionDevListSendBuffer* request, uint32_t id);
    void ListTimedOut(bool forExport);
    void DropPendingRows(uint32_t requestId);

    QMap<int, QString> m_mapColumnNames;
    QExportDialog* m_pExportCurrent = nullptr;
    QExportDialog* m_pExportAll = nullptr;
    QNoteMsgWidget* m_pNoteMsgWidget = nullptr;
    // Row payloads of each running page query, not yet in the list.
    std::map<uint32_t, std::vector<CTreeItemPredistributionData*>> m_pendingRows;
    QSearchWidget* m_pSearchWidget = nullptr;
    uint32_t m_nPageRequest = 0;  // the latest page query of the list (not an export)
};
