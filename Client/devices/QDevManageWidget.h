#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"

class CBindDevSendData;
class CDistributeDevData;
class QButtonGroup;
class QLabel;
class QDevTreeView;
class QMenu;
class QMovie;
class QOptResultWidget;
class QPngLineEdit;
class QProcessPredistributionDev;
class QTimer;
class Ui_QDevManageWidget;

// The main window's page "设备管理": function pages for handling pre-distribution requests,
// distributing a device to an owner, taking a distribution back, and binding devices to users.
// The main window makes it once inside its form; operators of types 1 and 3 reach it.
//
// Answers of the platform reach the GUI thread as copies; requests in RequestTable are looked up
// again there, and the two user lists (not in the table) are named by a query id, so an answer
// never meets a page or a request that has gone.
class QDevManageWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDistributionTimeLimitMs = 5000;
    static constexpr int kUserListTimeLimitMs = 3000;
    static constexpr int kSearchHits = 32;
    static constexpr int kMaxBindDeviceIdBytes = 22;
    static constexpr int kMaxBindListBytes = 7168;

    explicit QDevManageWidget(QWidget* parent = nullptr);
    ~QDevManageWidget() override;

    QString CurrentPageName() const;
    void SetResetFactoryVisible(bool visible);
    void CreateAreaPopupTree(QWidget* parent);
    void SetPositionData(const double& longitude, const double& latitude, const QString& location);
    void ResetListWithAreas(QDevTreeView* list, const QString& header);
    void FillAreaPopupTree();

    QProcessPredistributionDev* PredistributionPage() const;
    QDevTreeView* AreaPopup() const { return m_pAreaPopup; }
    int ChosenAreaId() const { return m_nChosenAreaId; }
    QString BoundUsersDeviceId() const { return m_strQueryDevID; }
    // The list a binding reads its checked rows from: the source list when shown, else its twin.
    QDevTreeView* ShownList(QDevTreeView* source, QDevTreeView* twin) const;

    static void CALLBACK DistributeDevCallback(int result, void* user);
    static void CALLBACK CancelDistributeDevCallback(int result, void* user);
    static void CALLBACK GetAvailableBindDevListCallback(int result, _GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE* node,
                                                         void* user);
    static void CALLBACK GetUserSampleInfoListCallback(int result, _GET_USER_SAMPLEINFOLIST_RESPONSE_NODE* node,
                                                       void* user);
    static void CALLBACK GetBindedUserListByDevIDCallback(int result,
                                                          _GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE* node,
                                                          void* user);
    static void CALLBACK BindOrUnbindDevCallback(int result, _BIND_DEV_TO_USER_RESPONSE* reply, void* user);

    Ui_QDevManageWidget* ui;

signals:
    void GetPositionSignal(QString strDevID, double dbLongitude, double dbLatitude, QString strLocation);
    void DistributeDevResultSignal(int nResult, CDistributeDevData* pUserData);
    void CancelDistributeDevResultSignal(int nResult, CDistributeDevData* pUserData);
    void GetBindedUserListByDevIDCallbackSignal(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery);
    void GetUserSampleInfoListCallbackSignal(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery);
    void BindOrUnbindDevCallbackSignal(int nResult, const _BIND_DEV_TO_USER_RESPONSE* pReply,
                                       CBindDevSendData* pUserData);
    void GetAvailableBindDevListCallbackSignal(int nResult, const _BIND_LIST_NODE* pNode, quint32 nRequestId);

public slots:
    void OnChangePageSlot();
    void OnStopSearchSlot();
    void OnAreaQTreeViewItemDataClicked(const QModelIndex& index);
    void OnAreaQTreeViewItemDataDoubleClicked(const QModelIndex& index);
    void SearchTextFilterChanged();
    void OnShowContextmenuSlot(const QPoint& pos);
    void OnGetPositionSlot();
    void OnResetFactorySlot();
    // Distribution.
    void OnDevIDInputFinishedSlot();
    void OnDistributeDevSlot();
    void DistributeDevResultSlot(int nResult, CDistributeDevData* pUserData);
    // Take-back.
    void OnCancelDistributeDevSlot();
    void CancelDistributeDevResultSlot(int nResult, CDistributeDevData* pUserData);
    // Binding.
    void OnGetAvailableBindDevListSlot();
    void OnGetUserSampleInfoListSlot();
    void GetBindedUserlistSlot(QString strDevID, QString strDevName);
    void OnBindDevsToUsersSlot();
    void OnUnBindDevSlot();
    void OnUnBindDevsToUsersSlot();
    void OnGetBindedUserListByDevIDTimerTimeoutSlot();
    void OnGetUserSampleInfoListTimerTimeoutSlot();
    void OnGetAvailableBindDevListCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode, quint32 nRequestId);
    void GetUserSampleInfoListCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery);
    void GetBindedUserListByDevIDCallbackSlot(int nResult, const _BIND_LIST_NODE* pNode, quint32 nQuery);
    void BindOrUnbindDevCallbackSlot(int nResult, const _BIND_DEV_TO_USER_RESPONSE* pReply, CBindDevSendData* pUserData);

private:
    QOptResultWidget* OperationList();
    void ShowMessage(QLabel* label, QLabel* gif, QMovie* movie, const QString& richText);
    void SetDistributionBusy(bool busy);
    // Adds the list item's area row (node type areaType) when the list has none for its id, then
    // the item's own row.
    void AddListItem(QDevTreeView* list, const _BIND_LIST_NODE& node, int areaType, int itemType, bool online);
    // Sends one bind or unbind request; false, with the operator told why, when it cannot be built.
    bool SendBinding(uint8_t operation, const QString& devId, const QStringList& userIds, const QStringList& userNames,
                     const QString& operationText, const QString& subRowPrefix);
    void AdvanceGuidedTour();

    QTimer* m_pBindedUserTimer = nullptr;
    uint32_t m_nBindedUserStartTick = 0;
    QTimer* m_pUserListTimer = nullptr;
    uint32_t m_nUserListStartTick = 0;
    quint32 m_nBindedUserQuery = 0;  // the user lists' queries; their answers name them
    quint32 m_nUserListQuery = 0;
    QMovie* m_pDistributeMovie = nullptr;
    QMovie* m_pCancelMovie = nullptr;
    QPngLineEdit* m_pAreaButton = nullptr;
    QDevTreeView* m_pAreaPopup = nullptr;
    QPointer<QOptResultWidget> m_pOptResultWidget;
    QString m_strQueryDevName;
    QString m_strQueryDevID;
    QMenu* m_pUnbindMenu = nullptr;
    int m_nChosenAreaId = 0;
    QButtonGroup* m_pPageButtons = nullptr;
};
