#pragma once
#include <QSet>
#include <QStringList>
#include <QTreeView>

#include <memory>
#include <vector>

#include "CDelUserSendBuffer.h"
#include "CDistributeDevData.h"
#include "COptLogData.h"
#include "QSetAHostStatusSendBuffer.h"
#include "TreeItem.h"
#include "platform/WinTypes.h"

class CtreeitemData;
class COptLogData;
class TreeRowEditor;
class CUpdateDevChnnlInfoSendBuffer;
class MySortFilterProxyModel;
class QAction;
class QMenu;
class QTreeViewModel;
class QView;
struct _DEVICE_NODE;

// The one tree and list view of the client: the device trees of the main window and the list of
// every list page. Owns its model and, on pages that filter, a sort/filter proxy.
class QDevTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit QDevTreeView(QWidget* parent = nullptr);
    ~QDevTreeView() override;

    // --- model set-up ---
    void InitModel(bool checkable);
    void SetSortFilterModel(QAbstractItemModel* source, bool keyTextMode, bool checkable);
    void ResetModel(const QStringList& headers, bool ownsDescendants, bool closePreviews);
    QTreeViewModel* TreeModel() const { return m_pModel; }
    MySortFilterProxyModel* SortFilterModel() const { return m_pProxy; }
    bool IsKeyTextMode() const { return m_bKeyTextMode; }
    int OnlineDeviceCount() const { return m_nOnlineCount; }
    int AddedRowCount() const { return m_nRowCount; }

    // --- lookups ---
    TreeItem* FindItemById(uint id) const;
    QModelIndex FindIndexById(uint id) const;
    QModelIndex FindDevIndex(const QString& devId) const;
    bool HasItemWithId(CtreeitemData* p) const;
    void RemoveItemByData(CtreeitemData* p);
    void GetCheckedDataList(QString& ids, QString& names) const;
    int GetCheckedDataListForBind(QString& ids) const;
    bool InsertTopItem(CtreeitemData* p);
    void DoubleClickItem(const QModelIndex& index);

    // --- account and device administration ---
    // Opens the shared account form for the account row at index (a row of this view).
    void OpenAccountEditor(const QModelIndex& index);
    // The device account form for the device's row, as "修改设备资料" opens it; false when the
    // device has no row here. True, opening nothing, while there is no form.
    bool DevActionFromMap(const QString& devId);
    // Deletes an account, or a device by its id, on the platform (OSTREL_DeleteAccount) with a row
    // in the operation list; the answer comes to DeleteAccountCallbackSlot, which on success removes
    // payload's row from this view (none for a null payload). firstField is the request's first
    // field (1 from the imported device list). False when the library did not issue the request:
    // *row (when asked for) names the operation row, which still reads "已提交, 等待处理结果...".
    bool SendDeleteAccount(const QString& id, const QString& operationText, CtreeitemData* payload,
                           int32_t firstField = 0, OptRecordId* row = nullptr);
    // Sends an arming request (mode 0 away, 1 at home, 2 disarm) for the current row's device.
    void SendAlarmEnable(const QString& operationText, char zeroByte, char mode);
    // The numeric id the next new area row takes: -1, -2, ... -10000, then -1 again.
    static int TakeTemporaryAreaId();
    static void ResetTemporaryAreaIdsForTesting();
    // Request limits of the arming and deletion requests.
    static constexpr int AlarmEnableLimitMs = 15000;
    static constexpr int DeleteLimitMs = 5000;

    // --- header ---
    void SetHeaderText(const QString& text, int column);
    void SetFirstHeaderText(const QString& text);
    void ResetHeaderText(bool areaTree);
    // Expands areas and collapses devices and channels among the first count children of parent
    // (every child for a negative count), and below them.
    void ExpandRecursively(const QModelIndex& parent, int count);

    // --- filling the device tree ---
    TreeItem* AddGroupItem(CtreeitemData* p, uint parentId);
    bool AddItemToParent(CtreeitemData* p, uint parentId);
    bool AddAreaItem(CtreeitemData* p, uint parentId);
    void UpdateDevChnnlInfo(const QString& devId);
    void SetAlarmHostStatus(const QModelIndex& index, int stateBits);
    QString UpdateDevNameText(const QString& devId, const QString& name);
    bool HasPendingChannelRequest(const QString& devId) const { return m_pendingChannelRequests.contains(devId); }

    // --- rows from payloads ---
    // On the GUI thread: adds the row now and returns its node (null when none was added). From
    // another thread: the row is built there and inserted on the GUI thread later; null returned.
    TreeItem* AddTreeItem(CtreeitemData* p, bool atEnd);
    // Inserts rows built off the GUI thread (TreeRowBuilder::Build), grouped into one notification
    // per run of rows with the same parent. Takes every node; returns how many were added.
    int InsertBuiltItems(std::vector<std::unique_ptr<TreeItem>>& items, bool atEnd);
    // Device rows (with their channel rows) under parent (the root when null), one insertion.
    int AddDeviceItems(const std::vector<CtreeitemData*>& devices, TreeItem* parent);
    // Every row answering a numeric id, by id; the first in tree order wins, as FindItemById.
    QHash<int, TreeItem*> NumericIdIndex() const;

    // --- operation records ---
    // How a sub-row's key is compared: its beginning without regard to case, or the whole key.
    enum class OptKeyMatch { Prefix, Exact };
    TreeItem* AddOptLogItem(COptLogData* p, TreeItem* parent, bool atEnd);
    // The record's row is found by the record's address: for callers that hold a live record.
    void SetOptLogResult(COptLogData* p, const QString& text);
    void SetOptLogColumn(COptLogData* p, int column, const QString& text, int flag);
    void SetOptLogSubResult(COptLogData* p, const QString& key, int column, const QString& text, int flag,
                            bool wholeRow, OptKeyMatch match = OptKeyMatch::Prefix);
    // The same, the row found by the record's id: for answers that may arrive after the row went.
    void SetOptLogResult(OptRecordId id, const QString& text);
    void SetOptLogColumn(OptRecordId id, int column, const QString& text, int flag);
    void SetOptLogSubResult(OptRecordId id, const QString& key, int column, const QString& text, int flag,
                            bool wholeRow, OptKeyMatch match = OptKeyMatch::Prefix);
    void UpdatePredistributionRow(CtreeitemData* p, int column, const QString& text);

    // --- menus ---
    // The actions every view carries, numbered as the menus list them.
    enum MenuAction {
        ActMainStream = 1, ActSubStream, ActRecord, ActCloseStream, ActRemoteDevCfg, ActRemotePlayback,
        ActLocalPlayback, ActTalk, ActArmAway, ActArmHome, ActDisarm, ActChannelName, ActAddTerminalDevice,
        ActModifyDevice, ActLogicArea, ActDeleteDevice, ActMaintenance, ActRemoteDownload, ActAiSwitch,
        ActMapPosition, ActDoorManagement, ActAddArea, ActDeleteArea, ActModifyArea, ActUnbindAllUsers,
        ActUnbindUsers, ActAddUser, ActDeleteUsers, ActQueryDevInfo, ActCleanAlarmMessage,
        ActionCount = ActCleanAlarmMessage
    };
    QAction* Action(MenuAction action) const { return m_actions[action]; }
    // The menu a right click at pos would open, prepared as it would be shown; null for none
    // (and *passedOn set when the event would go on to the parent).
    QMenu* PrepareContextMenu(const QPoint& pos, bool* passedOn = nullptr);
    QMenu* HeaderMenu() const { return m_pHeaderMenu; }
    // The row of the current device list that stands for the same device channel (role 267).
    static QModelIndex FindChannelRow(QDevTreeView* list, const QString& devId, int channel);

signals:
    void PreViewSignal(bool bDelete, QString strDevID, int nChannelID, int nStream, QView* pView);
    void PreViewSignal(bool bDelete, QString strDevID, int nChannelID, int nStream);
    void SetFocusViewSignal(CtreeitemData* p);
    void GetBindedUserlistSignal(QString strDevID, QString strDevName);
    void UnBindDevsToUsersSignal();
    void UnBindAllUserSignal();
    void GetDevChnnlInfoCallbackSignal(int nResult, const _DEVICE_NODE* pNode,
                                       const CUpdateDevChnnlInfoSendBuffer* pUserData);
    void CollapsedSignal(QModelIndex index);
    void HideNoteMsgWidgetSignal();
    // Results of the view's requests, on the GUI thread with the request taken out of the table.
    void AlarmEnableCallbackSignal(int nFlag, const QSetAHostStatusSendBuffer* pUserData);
    void DeleteAccountCallbackSignal(int nResult, CDelUserSendBuffer* pSendBuffer);
    void TUCancelDistributeDevResultSignal(int nResult, CDistributeDevData* pSendBuffer);

public slots:
    void SetTreeHeaderTextSlot(QDevTreeView* pTree, int section, Qt::Orientation orientation,
                               QVariant value, int role);
    void SetTreeHeaderTextSlot(QDevTreeView* pTree, int section, Qt::Orientation orientation,
                               QVariant value);
    void AddDevListFinishedSlot();
    void FetchDevListCacheCompletedSlot();
    void RepaintTreeRectSlot();
    // Sets (add) or clears the mask in the status word of the row's device: a device row through
    // its channel rows, a channel row directly.
    void SetNVRMenuStateSlot(const QModelIndex& index, quint64 state, bool add);
    void OnCollapsedSlot(const QModelIndex& index);
    void GetDevChnnlInfoCallbackSlot(int nResult, const _DEVICE_NODE* pNode,
                                     const CUpdateDevChnnlInfoSendBuffer* pUserData);
    // Row actions; the actions themselves are served by the live-view and page actions.
    void OnItemDoubleClicked(const QModelIndex& index);
    void OnItemClicked(const QModelIndex& index);
    void DevTreeClicked(const QModelIndex& index);
    void OnPreViewAllSlot();
    void OnStopPreViewAllSlot();
    void OnFocusViewTreeItemSlot(QString strDevID, int nChnnlIndex);
    void OnShowContextmenuSlot(const QPoint& pos);

    // Menu actions.
    void MainStreamActionSlot();
    void SubStreamActionSlot();
    void RecordActionSlot();
    void CloseStreamActionSlot();
    void RemoteDevCfgActionSlot();
    void RemotePlaybackActionActionSlot();
    void LocalPlaybackActionSlot();
    void TalkActionSlot();
    void WCBFActionSlot();
    void ZJBFActionSlot();
    void CFActionSlot();
    void ChgChannlNameActionSlot();
    void TUAddDevActionSlot();
    void TUModifyDevActionSlot();
    void LogicAreaMngActionSlot();
    void TUDelDevActionSlot();
    void MaintenaceMngActionActionSlot();
    void RemoteDownloadActionActionSlot();
    void AiSwitchActionSlot();
    void DevMapPosActionSlot();
    void DoorMngActionSlot();
    void AddAreaActionSlot();
    void DelAreaActionSlot();
    void ModifyAreaActionSlot();
    void DevUnBindAllUserActionSlot();
    void DevUnBindUserActionSlot();
    void AddUserActionSlot();
    void DelSelsActionSlot();
    void QueryDevInfoActionSlot();
    void CleanLogSelItemActionSlot();

    void AlarmEnableCallbackSlot(int nResult, const QSetAHostStatusSendBuffer* pSendBuffer);
    void DeleteAccountCallbackSlot(int nResult, CDelUserSendBuffer* pSendBuffer);
    void TUCancelDistributeDevResultSlot(int nResult, CDistributeDevData* pSendBuffer);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static void CALLBACK AlarmEnableCallback(int result, const void* user);
    static void CALLBACK DeleteAccountCallback(int result, void* user);
    static void CALLBACK CancelDistributeDevCallback(int result, void* user);
    // The retail operator's deletion of the current device: its distribution is cancelled.
    void SendCancelDistribution(CtreeitemData* payload);
    // The view's two in-place editors, made at first use.
    TreeRowEditor* AreaEditor();
    TreeRowEditor* ChannelNameEditor();
    // Puts an editor over the row at index: the row's left and top (below the header), its height
    // plus one, and the name's width plus 500.
    void PlaceEditor(TreeRowEditor* editor, const QModelIndex& index, const QString& name);
    void InitMenus();
    void StartDrag();
    // The current row's payload, null when there is none.
    CtreeitemData* CurrentPayload() const;
    // Opens (close false) or closes the channels of a device row, or one channel row.
    void EmitPreview(CtreeitemData* p, bool close, int stream);
    void ApplyDeviceRules(CtreeitemData* p, quint64 word);
    void ApplyChannelRules(CtreeitemData* p, quint64 word);
    QTreeViewModel* SearchModel() const;
    QModelIndex FindOptRecord(COptLogData* p) const;
    QModelIndex FindOptRecord(OptRecordId id) const;
    void SetOptLogResultAt(const QModelIndex& rec, const QString& text);
    void SetOptLogColumnAt(const QModelIndex& rec, int column, const QString& text, int flag);
    void SetOptLogSubResultAt(const QModelIndex& rec, const QString& key, int column, const QString& text,
                              int flag, bool wholeRow, OptKeyMatch match);
    void RewriteDeviceHeader();
    void RewriteUserHeader();
    void ChannelRequestTimedOut(uint32_t requestId);
    void InsertGroup(std::vector<TreeItem*>& group, TreeItem* parent, bool atEnd);

    QTreeViewModel* m_pModel = nullptr;
    MySortFilterProxyModel* m_pProxy = nullptr;
    std::unique_ptr<TreeRowEditor> m_pAreaEditor;
    std::unique_ptr<TreeRowEditor> m_pChannelNameEditor;
    bool m_bKeyTextMode = false;
    int m_nOnlineCount = 0;
    int m_nRowCount = 0;
    int m_nPressX = 0;
    int m_nPressY = 0;
    int m_nAreaCount = 0;
    QMenu* m_pContextMenu = nullptr;
    QMenu* m_pHeaderMenu = nullptr;
    QMenu* m_pPreviewMenu = nullptr;
    QMenu* m_pAddDevMenu = nullptr;
    QMenu* m_pAreaMenu = nullptr;
    QMenu* m_pUnbindMenu = nullptr;
    QMenu* m_pUserMenu = nullptr;
    QMenu* m_pAlarmMenu = nullptr;
    QAction* m_actions[ActionCount + 1] = {};
    bool m_bForVessa = false;
    QSet<QString> m_pendingChannelRequests;
};
