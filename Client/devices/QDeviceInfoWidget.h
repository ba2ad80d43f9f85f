#pragma once
#include <QDialog>
#include <QMap>

#include <cstdint>
#include <deque>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CTreeItemAccountData;
class FetchDevListCacheThread;
class QDevTreeView;
class QExportDialog;
class QGetDevInfoSendBuffer;
class QLabel;
class QMovie;
class QPushButton;
class QStatusBar;
class QTitleBarButton;
class QVBoxLayout;

// The devices of one account: those bound to it, or for a terminal user (type 5) those
// distributed to it, as device accounts in a list that can be exported. Made for each opening
// over the account list and run modally; one query at construction fills its one list.
//
// Closing drops the query still waiting (its answer then finds nothing) and waits for the fetch
// thread; the rows go into the list on the GUI thread.
class QDeviceInfoWidget : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimeLimitMs = 50000;
    static constexpr int kBoundDevices = 20;
    static constexpr int kDistributedDevices = 21;

    QDeviceInfoWidget(const QString& accountId, int accountType, QWidget* parent = nullptr);
    ~QDeviceInfoWidget() override;

    void QueryDevices(const QString& accountId, int selector);
    // One step of a list's fetch thread (0 the bound list, 1 the distributed list): hands the
    // first queued row to the list; false when the queue is empty.
    bool FetchListCacheStep(int list);
    QDevTreeView* List(int list) const;
    QExportDialog* ExportDialog(int list) const { return m_pExport[list]; }
    const QMap<int, QString>& ColumnNames() const { return m_mapColumnNames; }

    static void CALLBACK DeviceInfoAccountCallback(int result, _GET_ACCOUNT_INFO_RESPONSE* reply, void* user);

    QWidget* m_pWidgetTitle;
    QLabel* m_pLabelTitle;
    QTitleBarButton* m_pBtnClose;
    QWidget* widget;
    QLabel* label;
    QDevTreeView* m_pTreeBinded;
    QLabel* m_pGif;
    QLabel* m_pLabelNoteMsg;
    QPushButton* m_pBtnExportBinded;
    QWidget* widget_2;
    QLabel* label_2;
    QDevTreeView* m_pTreeDistrubute;
    QLabel* m_pGif_2;
    QLabel* m_pLabelNoteMsg_2;
    QPushButton* m_pBtnExportDistribute;
    QVBoxLayout* m_pStatusVL;

signals:
    void GetAccountInfoCallbackSignal(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pData);

public slots:
    void GetAccountInfoCallbackSlot(int nResult, GET_ACCOUNT_INFO_RESPONSE* pList, void* pData);
    void FetchBindedListCacheCompletedSlot();
    void FetchDistributeListCacheCompletedSlot();
    void OnExportSlot();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void ShowListNote(int list, const QString& text, bool waiting);
    void FetchCompleted(int list);

    QString m_strAccountId;
    int m_nAccountType;
    QMap<int, QString> m_mapColumnNames;
    QMovie* m_pMovie[2] = {};
    // Payloads of each list waiting for its fetch thread; complete before the thread starts, and
    // then emptied only by the thread's steps.
    std::deque<CTreeItemAccountData*> m_queue[2];
    FetchDevListCacheThread* m_pFetchThread[2] = {};
    QExportDialog* m_pExport[2] = {};
    QStatusBar* m_pStatusBar = nullptr;
};
