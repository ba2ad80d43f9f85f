/*
 * Shows device, channel, area, account, alarm and operation-record rows in one kind of tree view.
 * The rows live in a QTreeViewModel, set directly by InitModel or placed behind a filtering proxy
 * by SetSortFilterModel; SearchModel resolves which, so one of the two must run before rows can be
 * added or found. Lookups go through match() roles, and the payload behind a row decides menus,
 * clicks and drags. Rows built on other threads are posted to the view's thread, where
 * InsertBuiltItems adds them and updates the counters behind the header. Channel lists are
 * requested asynchronously under a request id that an answer or a time-out ends.
 */
#include "QDevTreeView.h"

#include <QApplication>
#include <QCommonStyle>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QSettings>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "CAlarmMsgData.h"
#include "COptLogData.h"
#include "CTreeItemAccountData.h"
#include "DeviceParameters.h"
#include "DeviceStatusTable.h"
#include "JurisdictionFlags.h"
#include "RecordField.h"
#include "TreeDragData.h"
#include "CRecordRowData.h"
#include "CUpdateDevChnnlInfoSendBuffer.h"
#include "MySortFilterProxyModel.h"
#include "Ostrel/OstrelRecords.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "TreeHost.h"
#include "TreeItemRole.h"
#include "TreeRowBuilder.h"
#include "platform/Tick.h"
#include "platform/WinTypes.h"

namespace {

constexpr uint32_t ChannelInfoTimeoutMs = 5000;

// Receives channel-information answers on the GUI thread. The library thread only copies the
// record and posts it here; the pending request is looked up again on the GUI thread, so neither
// a time-out nor a view destroyed meanwhile can leave the answer with a stale pointer.
QObject* channelReplyReceiver() {
    // The initialiser runs once, and the view's constructor calls this first so that the receiver
    // exists before a library thread can need it. moveToThread ties it to the application's thread
    // whichever thread got here first. It is never deleted here, so an answer that arrives after
    // its view has gone still has an object to be posted to.
    static QObject* receiver = [] {
        auto* r = new QObject;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return receiver;
}

// node points into the copy held by the queued call and dies with it. It is valid only while the
// signal below is handled, which works because the slot is connected within the same thread and so
// runs directly; a queued connection would read freed memory.
void DeliverChannelInfo(uint32_t requestId, int result, const _DEVICE_NODE* node) {
    auto* request = qobject_cast<CUpdateDevChnnlInfoSendBuffer*>(FindRequest(requestId, true));
    if (!request || !request->m_pView)
        return;
    emit request->m_pView->GetDevChnnlInfoCallbackSignal(result, node, request);
}

// The user pointer is the request id packed by UpdateDevChnnlInfo, not an address. It goes through
// uintptr_t both ways and must never be dereferenced.
void CALLBACK OnGetDevChnnlInfo(int result, const _DEVICE_NODE* node, void* user) {
    const auto requestId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    if (!FindRequest(requestId, false))
        return;  // timed out: the answer is dropped
    // Stays null when the library reports no node, and the slot then counts zero channels. Shared
    // ownership lets the lambda be copied and frees the record after delivery.
    std::shared_ptr<_DEVICE_NODE> copy;
    if (node) {
        copy = std::make_shared<_DEVICE_NODE>();
        std::memcpy(copy.get(), node, sizeof(_DEVICE_NODE));
    }
    QMetaObject::invokeMethod(
        channelReplyReceiver(), [requestId, result, copy] { DeliverChannelInfo(requestId, result, copy.get()); },
        Qt::QueuedConnection);
}

// Matches one bracket pair without nested brackets, such as [3/10] in a header. The header
// rewriters replace the whole match, so the title around the brackets is kept.
const QRegularExpression& bracketGroup() {
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]*)\\]"));
    return re;
}

}  // namespace

QDevTreeView::QDevTreeView(QWidget* parent) : QTreeView(parent) {
    channelReplyReceiver();
    connect(this, &QTreeView::doubleClicked, this, &QDevTreeView::OnItemDoubleClicked);
    connect(this, &QTreeView::clicked, this, &QDevTreeView::OnItemClicked);
    m_pContextMenu = new QMenu(this);
    InitMenus();
    setUniformRowHeights(true);
    header()->setResizeContentsPrecision(3);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pHeaderMenu = new QMenu(header());
    const int userType = treeHost().CurrentUserType();
    // The two header entries are left out for restricted users: view mode on and a user type other
    // than 1 or 3. Double clicks and the context menu apply the same test, so the places have to
    // stay in step. Here it is made once, at construction, and later changes of the user don't
    // alter the header menu.
    if (!treeHost().ViewModeFlag() || userType == 1 || userType == 3) {
        QAction* all = m_pHeaderMenu->addAction(tr("预览所有通道(仅限当前显示模板)"));
        connect(all, &QAction::triggered, this, &QDevTreeView::OnPreViewAllSlot);
        QAction* stop = m_pHeaderMenu->addAction(tr("停止预览所有通道(仅限当前显示模板)"));
        connect(stop, &QAction::triggered, this, &QDevTreeView::OnStopPreViewAllSlot);
    }
    connect(this, &QDevTreeView::GetDevChnnlInfoCallbackSignal, this,
            &QDevTreeView::GetDevChnnlInfoCallbackSlot);
    connect(this, &QTreeView::collapsed, this, &QDevTreeView::OnCollapsedSlot);
    setRootIsDecorated(false);
    // The view owns the plain style it lends its scroll bar. style() may answer the style-sheet proxy
    // that Qt manages itself, so it must never be re-parented.
    auto* plainStyle = new QCommonStyle;
    plainStyle->setParent(this);
    horizontalScrollBar()->setStyle(plainStyle);
    if (parent && parent->objectName() == QLatin1String("widget_26")) {
        connect(this, &QTreeView::clicked, this, &QDevTreeView::DevTreeClicked);
        connect(this, &QTreeView::collapsed, this, &QDevTreeView::DevTreeClicked);
        connect(this, &QTreeView::expanded, this, &QDevTreeView::DevTreeClicked);
    }
}

QDevTreeView::~QDevTreeView() {
    // The pending requests are children of the view and go with it; their ids must not stay
    // behind for a late answer to find.
    for (QObject* child : children()) {
        // m_nRequestID is set only after the library accepted the request, so zero means there is
        // no id to withdraw.
        if (auto* request = qobject_cast<CUpdateDevChnnlInfoSendBuffer*>(child))
            if (request->m_nRequestID)
                RemoveRequest(request->m_nRequestID);
    }
}

// --- model set-up --------------------------------------------------------------------------------

void QDevTreeView::InitModel(bool checkable) {
    if (m_pModel)
        return;
    m_pModel = new QTreeViewModel(checkable, this);
    m_pModel->SetOwnerView(this);
    setModel(m_pModel);
}

// Shows a source model through a filtering proxy. The proxy is made on the first call and keeps
// that call's mode and checkable flag; later calls swap the source and the view's own
// m_bKeyTextMode, which decides what a click on a device does.
void QDevTreeView::SetSortFilterModel(QAbstractItemModel* source, bool keyTextMode, bool checkable) {
    m_bKeyTextMode = keyTextMode;
    if (!m_pProxy)
        m_pProxy = new MySortFilterProxyModel(this, keyTextMode, checkable);
    m_pProxy->setSourceModel(source);
    setModel(m_pProxy);
}

// The counters must be zeroed together with the rows, because InsertBuiltItems adds to them and
// the header rewriters print them as they are.
void QDevTreeView::ResetModel(const QStringList& headers, bool ownsDescendants, bool closePreviews) {
    if (QTreeViewModel* model = SearchModel())
        model->ResetRoot(headers, ownsDescendants, closePreviews);
    m_nOnlineCount = 0;
    m_nRowCount = 0;
    m_nAreaCount = 0;
}

// The view's own model wins over the source behind the proxy; before either is set up the result
// is null. Indexes taken from it are source indexes, so in a filtering view they must not be
// handed to QTreeView calls, which expect indexes of the proxy.
QTreeViewModel* QDevTreeView::SearchModel() const {
    if (m_pModel)
        return m_pModel;
    return m_pProxy ? qobject_cast<QTreeViewModel*>(m_pProxy->sourceModel()) : nullptr;
}

// --- lookups -------------------------------------------------------------------------------------

QModelIndex QDevTreeView::FindIndexById(uint id) const {
    // match() needs a valid start index, and an empty model has no row 0 to start from, hence the
    // row count test here and in the other lookups. One hit is asked for, so with equal ids the
    // first one met wins.
    QTreeViewModel* model = SearchModel();
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleNumericId, int(id), 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

TreeItem* QDevTreeView::FindItemById(uint id) const {
    const QModelIndex index = FindIndexById(id);
    return index.isValid() ? SearchModel()->getItem(index) : nullptr;
}

QModelIndex QDevTreeView::FindDevIndex(const QString& devId) const {
    QTreeViewModel* model = SearchModel();
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleDeviceId, devId, 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

bool QDevTreeView::HasItemWithId(CtreeitemData* p) const {
    QTreeViewModel* model = SearchModel();
    if (!model || !p || model->rowCount() == 0)
        return false;
    return !model->match(model->index(0, 0), RoleIdText, p->m_strID, 1, Qt::MatchFixedString).isEmpty();
}

namespace {

// The live-view tree's rows share their payloads with the other trees: a row taken out of it is
// freed with its descendants, their payloads kept.
void DeleteTakenRowKeepingPayloads(TreeItem* item) {
    // Children are freed first and then dropped from the list, and the payload is cleared, so that
    // deleting the node can't reach either of them again. Clearing the list before the recursion
    // would leak the descendants.
    for (TreeItem* child : item->m_children)
        DeleteTakenRowKeepingPayloads(child);
    item->m_children.clear();
    item->m_payload = QVariant();
    delete item;
}

} // namespace

// Finds the row by the payload pointer itself, not by its id. In the live-view tree the row is
// taken out of the model and freed by hand, which spares the payload; elsewhere the model disposes
// of the row through removeRows.
void QDevTreeView::RemoveItemByData(CtreeitemData* p) {
    // The rows a filtering page shows are those of its proxy's source.
    QTreeViewModel* model = m_pProxy ? qobject_cast<QTreeViewModel*>(m_pProxy->sourceModel()) : m_pModel;
    if (!model || !p || model->rowCount() == 0)
        return;
    const QModelIndexList hits =
        model->match(model->index(0, 0), RolePayload, QVariant::fromValue(p), 1, TreeMatchFlags);
    if (hits.isEmpty())
        return;
    const QModelIndex hit = hits.first();
    if (this == treeHost().LiveViewDeviceTree()) {
        for (TreeItem* taken : model->TakeRows(hit.row(), 1, hit.parent()))
            DeleteTakenRowKeepingPayloads(taken);
    } else
        model->removeRows(hit.row(), 1, hit.parent());
}

// Appends to both strings without clearing them. Each value is followed by the separator 0x1E, the
// last one too: ids 7 and 9 give 7, 0x1E, 9, 0x1E, and splitting that yields an empty last part.
// Both strings get one entry per checked row, which keeps them parallel.
void QDevTreeView::GetCheckedDataList(QString& ids, QString& names) const {
    QTreeViewModel* model = SearchModel();
    if (!model || model->rowCount() == 0)
        return;
    const QModelIndexList hits =
        model->match(model->index(0, 0), RoleCheckState, int(Qt::Checked), -1, TreeMatchFlags);
    for (const QModelIndex& hit : hits) {
        if (CtreeitemData* p = PayloadOf(hit.data(RolePayload))) {
            ids += p->m_strID + QChar(0x1E);
            names += p->m_strName + QChar(0x1E);
        }
    }
}

int QDevTreeView::GetCheckedDataListForBind(QString& ids) const {
    QTreeViewModel* model = SearchModel();
    if (!model || model->rowCount() == 0)
        return 0;
    const QModelIndexList hits =
        model->match(model->index(0, 0), RoleCheckState, int(Qt::Checked), -1, TreeMatchFlags);
    int count = 0;
    for (const QModelIndex& hit : hits) {
        if (CtreeitemData* p = PayloadOf(hit.data(RolePayload))) {
            ids += p->m_strID + QChar(0x1E);
            ++count;
        }
    }
    return count;
}

bool QDevTreeView::InsertTopItem(CtreeitemData* p) {
    QTreeViewModel* model = SearchModel();
    return model ? model->InsertTopItem(p, true) : false;
}

void QDevTreeView::DoubleClickItem(const QModelIndex& index) { OnItemDoubleClicked(index); }

// --- header --------------------------------------------------------------------------------------

void QDevTreeView::SetHeaderText(const QString& text, int column) {
    QTreeViewModel* model = SearchModel();
    if (!model)
        return;
    model->SetHeaderText(text, column);
    header()->viewport()->update();
}

void QDevTreeView::SetFirstHeaderText(const QString& text) { SetHeaderText(text, 0); }

void QDevTreeView::ResetHeaderText(bool areaTree) {
    if (areaTree)
        SetHeaderText(QStringLiteral("%1[%2]").arg(tr("所有区域")).arg(m_nAreaCount), 0);
    else
        SetHeaderText(QStringLiteral("%1[%2/%3]").arg(tr("所有设备")).arg(m_nOnlineCount).arg(m_nRowCount), 0);
}

void QDevTreeView::SetTreeHeaderTextSlot(QDevTreeView* pTree, int section, Qt::Orientation orientation,
                                         QVariant value, int role) {
    if (pTree && pTree->m_pModel)
        pTree->m_pModel->setHeaderData(section, orientation, value, role);
}

void QDevTreeView::SetTreeHeaderTextSlot(QDevTreeView* pTree, int section, Qt::Orientation orientation,
                                         QVariant value) {
    SetTreeHeaderTextSlot(pTree, section, orientation, value, Qt::EditRole);
}

// The first column of the root item supplies the header text. Its bracket group is replaced with
// the current counters, so a title ending in [2/9] becomes one ending in [3/10]; a title without
// brackets stays as it is.
void QDevTreeView::RewriteDeviceHeader() {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root())
        return;
    QString text = model->root()->data(0, Qt::DisplayRole).toString();
    text.replace(bracketGroup(), QStringLiteral("[%1/%2]").arg(m_nOnlineCount).arg(m_nRowCount));
    SetHeaderText(text, 0);
}

void QDevTreeView::RewriteUserHeader() {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root())
        return;
    QString text = model->root()->data(0, Qt::DisplayRole).toString();
    text.replace(bracketGroup(), QStringLiteral("[%1]").arg(m_nRowCount));
    SetHeaderText(text, 0);
}

void QDevTreeView::AddDevListFinishedSlot() {}
void QDevTreeView::FetchDevListCacheCompletedSlot() {}
void QDevTreeView::RepaintTreeRectSlot() { viewport()->update(); }

// Sets or clears status bits: for a device on its child rows through the model, for a channel on
// the stored word of its id. An index of the proxy is mapped to the source first, as the model can
// only use its own.
void QDevTreeView::SetNVRMenuStateSlot(const QModelIndex& index, quint64 state, bool add) {
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    if (!p)
        return;
    if (p->m_nNodeType == TreeNodeDevice) {
        QTreeViewModel* model = SearchModel();
        const QModelIndex source = m_pProxy && index.model() == m_pProxy ? m_pProxy->mapToSource(index) : index;
        if (model && source.model() == model)
            model->SetChildrenStatusBits(source.sibling(source.row(), 0), state, add);
    } else if (p->m_nNodeType == TreeNodeChannel) {
        treeHost().DeviceStatus().ModifyExisting(
            p->m_strID, [state, add](quint64 w) { return add ? (w | state) : (w & ~state); });
    }
    viewport()->update();
}

void QDevTreeView::OnCollapsedSlot(const QModelIndex&) {
    if (m_pAreaEditor && m_pAreaEditor->isVisible())
        m_pAreaEditor->hide();
    if (m_pChannelNameEditor && m_pChannelNameEditor->isVisible())
        m_pChannelNameEditor->hide();
}

// Opens areas and closes devices and channels below parent. A negative count means all rows, and a
// count above the row total is cut down to it. Devices aren't descended into; rows of other kinds
// keep their own state, but their children are still visited.
void QDevTreeView::ExpandRecursively(const QModelIndex& parent, int count) {
    QAbstractItemModel* m = model();
    if (!m)
        return;
    const int rows = count < 0 ? m->rowCount(parent) : qMin(count, m->rowCount(parent));
    for (int r = 0; r < rows; ++r) {
        const QModelIndex child = m->index(r, 0, parent);
        CtreeitemData* p = PayloadOf(child.data(RolePayload));
        if (!p)
            continue;
        if (p->m_nNodeType == TreeNodeArea)
            expand(child);
        else if (p->m_nNodeType == TreeNodeDevice || p->m_nNodeType == TreeNodeChannel)
            collapse(child);
        if (p->m_nNodeType != TreeNodeDevice && m->rowCount(child) > 0)
            ExpandRecursively(child, m->rowCount(child));
    }
}

// --- menus ----------------------------------------------------------------------------------------

void QDevTreeView::InitMenus() {
    {
        // Read before the table is built, because the label of ActAiSwitch depends on it.
        QSettings ini(treeHost().OptionIniPath(), QSettings::IniFormat);
        m_bForVessa = ini.value(QStringLiteral("LocalBase/ForVessa"), false).toBool();
    }
    // Each entry gives the index into m_actions, the label, an optional icon and the slot. An
    // action still has to be placed in a menu further down to be reachable. ActCleanAlarmMessage
    // isn't in the table; PrepareContextMenu creates it on first use.
    const struct {
        MenuAction action;
        const char* text;
        const char* icon;
        void (QDevTreeView::*slot)();
    } table[] = {
        {ActMainStream, "主码流", nullptr, &QDevTreeView::MainStreamActionSlot},
        {ActSubStream, "子码流", nullptr, &QDevTreeView::SubStreamActionSlot},
        {ActRecord, "开始录像(设备所有通道)", nullptr, &QDevTreeView::RecordActionSlot},
        {ActCloseStream, "关闭设备流(所有)", nullptr, &QDevTreeView::CloseStreamActionSlot},
        {ActRemoteDevCfg, "参数配置", nullptr, &QDevTreeView::RemoteDevCfgActionSlot},
        {ActRemotePlayback, "远程回放", nullptr, &QDevTreeView::RemotePlaybackActionActionSlot},
        {ActLocalPlayback, "本地回放", nullptr, &QDevTreeView::LocalPlaybackActionSlot},
        {ActTalk, "设备对讲", nullptr, &QDevTreeView::TalkActionSlot},
        {ActArmAway, "外出布防", ":/Resources/DevTree/wcbf.png", &QDevTreeView::WCBFActionSlot},
        {ActArmHome, "在家布防", ":/Resources/DevTree/zjbf.png", &QDevTreeView::ZJBFActionSlot},
        {ActDisarm, "撤防", ":/Resources/DevTree/cf.png", &QDevTreeView::CFActionSlot},
        {ActChannelName, "修改通道名称", nullptr, &QDevTreeView::ChgChannlNameActionSlot},
        {ActAddTerminalDevice, "添加设备", nullptr, &QDevTreeView::TUAddDevActionSlot},
        {ActModifyDevice, "修改设备资料", nullptr, &QDevTreeView::TUModifyDevActionSlot},
        {ActLogicArea, "防区地图", nullptr, &QDevTreeView::LogicAreaMngActionSlot},
        {ActDeleteDevice, "删除设备", nullptr, &QDevTreeView::TUDelDevActionSlot},
        {ActMaintenance, "设备维修单管理", nullptr, &QDevTreeView::MaintenaceMngActionActionSlot},
        {ActRemoteDownload, "远程下载", nullptr, &QDevTreeView::RemoteDownloadActionActionSlot},
        {ActAiSwitch, m_bForVessa ? "烟雾器控制" : "电器开关控制", nullptr, &QDevTreeView::AiSwitchActionSlot},
        {ActMapPosition, "地图定位", nullptr, &QDevTreeView::DevMapPosActionSlot},
        {ActDoorManagement, "门禁管理", nullptr, &QDevTreeView::DoorMngActionSlot},
        {ActAddArea, "添加区域", nullptr, &QDevTreeView::AddAreaActionSlot},
        {ActDeleteArea, "删除区域", nullptr, &QDevTreeView::DelAreaActionSlot},
        {ActModifyArea, "修改区域", nullptr, &QDevTreeView::ModifyAreaActionSlot},
        {ActUnbindAllUsers, "解绑所有用户", nullptr, &QDevTreeView::DevUnBindAllUserActionSlot},
        {ActUnbindUsers, "解绑选中用户", nullptr, &QDevTreeView::DevUnBindUserActionSlot},
        {ActAddUser, "添加新用户", nullptr, &QDevTreeView::AddUserActionSlot},
        {ActDeleteUsers, "删除选中用户", nullptr, &QDevTreeView::DelSelsActionSlot},
        {ActQueryDevInfo, "查看用户关联设备资料", nullptr, &QDevTreeView::QueryDevInfoActionSlot},
    };
    for (const auto& entry : table) {
        auto* action = new QAction(tr(entry.text), this);
        if (entry.icon)
            action->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        connect(action, &QAction::triggered, this, entry.slot);
        m_actions[entry.action] = action;
    }

    m_pPreviewMenu = new QMenu(m_pContextMenu);
    m_pPreviewMenu->addAction(m_actions[ActSubStream]);
    m_pContextMenu->addMenu(m_pPreviewMenu);
    // A 0 in the list stands for a separator, so an action with the number 0 could not be placed
    // this way. Hiding or renaming a QAction later changes it in whichever menu it was added to.
    auto add = [this](QMenu* menu, std::initializer_list<int> actions) {
        for (int a : actions) {
            if (a == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions[a]);
        }
    };
    add(m_pContextMenu, {ActCloseStream, ActRecord, 0, ActModifyDevice, ActChannelName, ActDeleteDevice,
                         ActLocalPlayback, 0, ActRemoteDevCfg, ActTalk, ActRemotePlayback, ActLogicArea, ActArmAway,
                         ActArmHome, ActDisarm, 0, ActMaintenance, ActAiSwitch, ActRemoteDownload, 0, ActMapPosition,
                         0, ActDoorManagement, 0});
    m_pAddDevMenu = new QMenu(this);
    add(m_pAddDevMenu, {ActAddTerminalDevice});
    m_pAreaMenu = new QMenu(this);
    add(m_pAreaMenu, {ActAddArea, ActDeleteArea, ActModifyArea});
    m_pUnbindMenu = new QMenu(this);
    add(m_pUnbindMenu, {ActUnbindAllUsers, ActUnbindUsers});
    m_pUserMenu = new QMenu(this);
    add(m_pUserMenu, {ActAddUser, ActDeleteUsers, ActQueryDevInfo});
}

QModelIndex QDevTreeView::FindChannelRow(QDevTreeView* list, const QString& devId, int channel) {
    QTreeViewModel* model = list ? list->TreeModel() : nullptr;
    // The key has to be stored in the model before the search: the role is matched against the
    // plain value 1, and the model answers it from the device id and channel set just before. The
    // index returned belongs to the list's tree model, so it only fits a view that shows this
    // model directly.
    if (!model || model->rowCount() == 0)
        return QModelIndex();
    model->SetKeyText(devId);
    model->SetKeyChannel(channel);
    const QModelIndexList hits = model->match(model->index(0, 0), RoleKeyChannelMatch, 1, 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

// Sets the entries for a device row from the user's type and rights and the device's status word.
// It relies on PrepareContextMenu having hidden the optional entries and disabled the three arming
// ones, because several branches only turn an entry on. With a word of 0, parameters, talk and
// arming therefore stay off.
void QDevTreeView::ApplyDeviceRules(CtreeitemData* p, quint64 word) {
    const QString rights = treeHost().JurisdictionText();
    const int userType = treeHost().CurrentUserType();
    // The class is the top byte of the kind: 0x83000001 gives 0x83. Below, 0x83 brings up the door
    // entry and 0x81 turns the stream entries off.
    const uint32_t deviceClass = p->m_nDevKind >> 24;
    m_actions[ActMapPosition]->setVisible(true);
    m_actions[ActChannelName]->setVisible(false);
    m_actions[ActLocalPlayback]->setVisible(false);
    m_actions[ActDeleteDevice]->setVisible(false);
    m_actions[ActModifyDevice]->setVisible(false);
    if (HasJurisdiction(rights, RightDownloadDeviceRecordings))
        m_actions[ActRemoteDownload]->setVisible(true);
    m_actions[ActAiSwitch]->setVisible(HasJurisdiction(rights, RightSwitchAppliances));
    if (userType == 1 || userType == 3) {
        QSettings ini(treeHost().OptionIniPath(), QSettings::IniFormat);
        if (ini.value(QStringLiteral("LocalBase/language"), QStringLiteral("zh-CN.qm")).toString() !=
            QLatin1String("th.qm"))
            m_actions[ActMaintenance]->setVisible(true);
        m_actions[ActModifyDevice]->setVisible(true);
        m_actions[ActDeleteDevice]->setVisible(userType == 1);
    } else if (userType == 5) {
        if (this == treeHost().DeviceTreeByListType(2))
            m_actions[ActModifyDevice]->setVisible(true);
    } else if (userType == 9) {
        if (this == treeHost().DeviceTreeByListType(1)) {
            m_actions[ActModifyDevice]->setVisible(true);
            m_actions[ActDeleteDevice]->setVisible(true);
        }
    } else {
        m_actions[ActModifyDevice]->setVisible(true);
        m_actions[ActDeleteDevice]->setVisible(false);
    }
    if (word != 0) {
        if (deviceClass == 0x83)
            m_actions[ActDoorManagement]->setVisible(true);
        m_actions[ActRemoteDevCfg]->setVisible(HasJurisdiction(rights, RightDeviceParameters));
        m_actions[ActTalk]->setVisible(HasJurisdiction(rights, RightTalk));
        if (HasJurisdiction(rights, RightTalk))
            m_actions[ActTalk]->setText(treeHost().IsTalkingTo(p->m_strID) ? tr("停止对讲") : tr("开始对讲"));
        // Arming away stays possible while armed at home, but not the other way round: with only
        // ArmedAtHomeBit set, the away entry is enabled and the home entry disabled, and with
        // ArmedAwayBit set both are disabled. Disarming is offered for any nonzero word.
        m_actions[ActArmAway]->setEnabled(!(word & DeviceStatusTable::ArmedAwayBit));
        m_actions[ActArmHome]->setEnabled(!(word & (DeviceStatusTable::ArmedAwayBit | DeviceStatusTable::ArmedAtHomeBit)));
        m_actions[ActDisarm]->setEnabled(true);
    }
    bool anyRecording = false;
    for (int c = 0; c < DeviceStatusTable::GroupChannels; ++c)
        anyRecording = anyRecording || DeviceStatusTable::IsRecording(word, c);
    m_actions[ActRecord]->setText(anyRecording ? tr("停止本地录像(设备所有通道)") : tr("开始本地录像(设备所有通道)"));
    m_pPreviewMenu->menuAction()->setText(tr("预览(设备所有通道)"));
    const bool streams = word != 0 && deviceClass != 0x81;
    m_pPreviewMenu->menuAction()->setEnabled(streams);
    m_actions[ActCloseStream]->setText(tr("关闭设备流(所有)"));
    m_actions[ActCloseStream]->setEnabled(streams);
    m_actions[ActRecord]->setVisible(streams);
    m_actions[ActMainStream]->setIcon(QIcon(QStringLiteral(":/Resources/empty.png")));
    m_actions[ActSubStream]->setIcon(QIcon(QStringLiteral(":/Resources/empty.png")));
}

// Sets the entries for a channel row. Only this channel's recording state picks the label, whereas
// ApplyDeviceRules looks at all channels of the group. Talk, parameters and download aren't
// touched here and remain hidden by the reset in PrepareContextMenu.
void QDevTreeView::ApplyChannelRules(CtreeitemData* p, quint64 word) {
    m_actions[ActLocalPlayback]->setVisible(true);
    m_actions[ActChannelName]->setVisible(true);
    m_actions[ActDeleteDevice]->setVisible(false);
    m_actions[ActModifyDevice]->setVisible(false);
    const bool online = word != 0;
    m_pPreviewMenu->menuAction()->setEnabled(online);
    m_actions[ActRecord]->setEnabled(online);
    m_actions[ActCloseStream]->setEnabled(online);
    m_actions[ActRecord]->setVisible(true);
    if (online) {
        m_pPreviewMenu->menuAction()->setText(tr("预览通道"));
        m_actions[ActRecord]->setText(DeviceStatusTable::IsRecording(word, p->m_nNumber) ? tr("停止通道本地录像")
                                                                                          : tr("开始通道本地录像"));
        m_actions[ActCloseStream]->setText(tr("关闭设备流"));
        m_actions[ActRemotePlayback]->setVisible(HasJurisdiction(treeHost().JurisdictionText(), RightViewDeviceRecordings));
    } else {
        m_actions[ActRemotePlayback]->setVisible(false);
    }
}

// Picks the menu for the row under pos and sets the state of its entries. There are three
// outcomes: a menu; null with passedOn false, which uses the click up without a menu; and null
// with passedOn true, which makes contextMenuEvent ignore the event so that a parent widget can
// get it. The branches are tested in order and the first match wins, so moving one can change the
// result.
QMenu* QDevTreeView::PrepareContextMenu(const QPoint& pos, bool* passedOn) {
    bool passOn = false;
    QMenu* menu = nullptr;
    const QModelIndex index = indexAt(pos);
    CtreeitemData* p = index.isValid() ? PayloadOf(index.data(RolePayload)) : nullptr;
    const int userType = treeHost().CurrentUserType();
    auto finish = [&](QMenu* chosen) {
        if (passedOn)
            *passedOn = passOn;
        return chosen;
    };

    if (objectName() == QLatin1String("MngUserTreeWidget")) {
        m_actions[ActAddUser]->setVisible(true);
        if (!p) {
            m_actions[ActDeleteUsers]->setVisible(false);
            m_actions[ActQueryDevInfo]->setVisible(false);
        } else {
            m_actions[ActDeleteUsers]->setVisible(selectionModel() && !selectionModel()->selectedRows(0).isEmpty());
            auto* account = dynamic_cast<CTreeItemAccountData*>(p);
            // The type is the first byte of the account record. A payload of another class gives
            // -1, which matches none of the three values and hides the query entry.
            const int type = account ? record::Value<uint8_t>(account->Record(), account->RecordSize(), 0) : -1;
            m_actions[ActQueryDevInfo]->setVisible(type == 4 || type == 5 || type == 8);
        }
        return finish(m_pUserMenu);
    }
    if (!p)
        return finish(nullptr);

    // The actions live on between menus and keep their last state. Whatever the rules below only
    // switch on has to be reset here, or an entry shown for one row would still be there for the
    // next.
    for (MenuAction a : {ActRemoteDevCfg, ActTalk, ActRemotePlayback, ActMaintenance, ActRemoteDownload, ActAiSwitch,
                         ActMapPosition, ActDoorManagement})
        m_actions[a]->setVisible(false);
    for (MenuAction a : {ActArmAway, ActArmHome, ActDisarm})
        m_actions[a]->setEnabled(false);

    QDevTreeView* liveTree = treeHost().LiveViewDeviceTree();
    QDevTreeView* currentList = treeHost().CurrentDeviceList();
    const bool deviceTree = this == liveTree || this == currentList;
    const QString name = objectName();
    const int type = p->m_nNodeType;
    if (type == TreeNodeDevice && deviceTree) {
        CtreeitemData* row = p;
        // In the live-view tree the row is looked up again in the current device list by id, and
        // the list's payload sets the entries. If the list has no such device, the event is passed
        // on instead of offering entries for it.
        if (this == liveTree && currentList && currentList != this) {
            QTreeViewModel* model = currentList->TreeModel();
            const QModelIndexList hits = model && model->rowCount() > 0
                                             ? model->match(model->index(0, 0), RoleIdText, p->m_strID, 1, TreeMatchFlags)
                                             : QModelIndexList();
            row = hits.isEmpty() ? nullptr : PayloadOf(hits.first().data(RolePayload));
            if (!row) {
                passOn = true;
                return finish(nullptr);
            }
        }
        ApplyDeviceRules(row, treeHost().DeviceStatus().Word(row->m_strID));
        menu = m_pContextMenu;
    } else if (type == TreeNodeChannel) {
        CtreeitemData* row = p;
        if (this == liveTree && currentList && currentList != this) {
            // The id alone isn't enough for a channel, since channel rows carry the id of their
            // device; the number tells them apart.
            const QModelIndex hit = FindChannelRow(currentList, p->m_strID, p->m_nNumber);
            row = hit.isValid() ? PayloadOf(hit.data(RolePayload)) : nullptr;
            if (!row) {
                passOn = true;
                return finish(nullptr);
            }
        }
        ApplyChannelRules(row, treeHost().DeviceStatus().Word(row->m_strID));
        menu = m_pContextMenu;
    } else if (type == TreeNodeNewArea || (type == TreeNodeRoot && treeHost().IsAreaPageShown())) {
        m_actions[ActDeleteArea]->setVisible(!model()->hasChildren(index) && type == TreeNodeNewArea);
        m_actions[ActAddArea]->setVisible(true);
        m_actions[ActModifyArea]->setVisible(true);
        menu = m_pAreaMenu;
    } else if (name == QLatin1String("m_pLeftTreeWidget") || name == QLatin1String("m_pLeftTreeWidgetSrc")) {
        menu = (type == TreeNodeUserList || type == TreeNodeUserListSub) ? m_pUnbindMenu : nullptr;
    } else if (type == TreeNodeAccount &&
               (name == QLatin1String("m_pTreeBinded") || name == QLatin1String("m_pTreeDistrubute"))) {
        passOn = true;
        return finish(nullptr);
    } else if (type == TreeNodeAccount) {
        m_actions[ActDeleteUsers]->setVisible(selectionModel() && !selectionModel()->selectedRows(0).isEmpty());
        m_actions[ActQueryDevInfo]->setVisible(false);
        menu = m_pUserMenu;
    } else if (type == TreeNodeRealTimeAlarm) {
        const QModelIndexList selected = selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
        if (selected.isEmpty())
            return finish(nullptr);
        // Built on first use, so m_actions has no usable ActCleanAlarmMessage before this point
        // and code elsewhere must not count on it.
        if (!m_pAlarmMenu) {
            m_pAlarmMenu = new QMenu(this);
            m_actions[ActCleanAlarmMessage] = m_pAlarmMenu->addAction(tr("清除报警主机报警消息"));
            connect(m_actions[ActCleanAlarmMessage], &QAction::triggered, this, &QDevTreeView::CleanLogSelItemActionSlot);
        }
        auto* alarm = dynamic_cast<CAlarmMsgData*>(PayloadOf(selected.first().data(RolePayload)));
        // Only the first selected row decides whether the entry shows, while the slot removes all
        // selected rows. The code is text in a 32-byte field at offset 224 of the record; a row
        // without alarm data gives an empty code and hides the entry.
        const QString code = alarm && alarm->m_pAlarmInfo ? record::Text(alarm->Record(), CAlarmMsgData::RecordBytes, 224, 32) : QString();
        m_actions[ActCleanAlarmMessage]->setVisible(code == QLatin1String("3401") || code == QLatin1String("3441") ||
                                                    code == QLatin1String("3456") || code == QLatin1String("1401"));
        menu = m_pAlarmMenu;
    } else if ((type == TreeNodeRoot || type == TreeNodeArea) && this == currentList && userType == 9) {
        m_actions[ActAddTerminalDevice]->setVisible(p->m_bAreaFlag);
        menu = m_pAddDevMenu;
    } else {
        passOn = true;
        return finish(nullptr);
    }

    // Runs last so that it overrides the rules applied above. Restricted users lose the entries of
    // the context menu except the three arming ones, plus the modify entry on a device row. The
    // other menus aren't changed here.
    if (treeHost().ViewModeFlag() && userType != 1 && userType != 3) {
        for (QAction* action : m_pContextMenu->actions())
            action->setVisible(false);
        for (MenuAction a : {ActArmAway, ActArmHome, ActDisarm})
            m_actions[a]->setVisible(true);
        if (type == TreeNodeDevice && deviceTree)
            m_actions[ActModifyDevice]->setVisible(true);
    }
    return finish(menu);
}

void QDevTreeView::contextMenuEvent(QContextMenuEvent* event) {
    bool passedOn = false;
    QMenu* menu = PrepareContextMenu(event->pos(), &passedOn);
    if (passedOn) {
        event->ignore();
        return;
    }
    event->accept();
    if (menu)
        menu->exec(QCursor::pos());
}

void QDevTreeView::OnShowContextmenuSlot(const QPoint&) { m_pHeaderMenu->exec(QCursor::pos()); }

// --- live actions ----------------------------------------------------------------------------------

CtreeitemData* QDevTreeView::CurrentPayload() const {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return nullptr;
    return PayloadOf(index.data(RolePayload));
}

// Turns one row into preview signals: a device row stands for each channel in its name list,
// numbered from 0, and a channel row for itself. Closing ignores the stream argument and sends one
// signal for stream 0 and one for stream 1, so closing a device with 4 channels emits 8 signals.
void QDevTreeView::EmitPreview(CtreeitemData* p, bool close, int stream) {
    if (!p)
        return;
    QList<int> channels;
    if (p->m_nNodeType == TreeNodeDevice)
        for (int c = 0; c < p->m_listExtra.size(); ++c)
            channels.append(c);
    else if (p->m_nNodeType == TreeNodeChannel)
        channels.append(p->m_nNumber);
    for (int c : channels) {
        if (close) {
            emit PreViewSignal(true, p->m_strID, c, 0, nullptr);
            emit PreViewSignal(true, p->m_strID, c, 1, nullptr);
        } else {
            emit PreViewSignal(false, p->m_strID, c, stream, nullptr);
        }
    }
}

void QDevTreeView::MainStreamActionSlot() { EmitPreview(CurrentPayload(), false, 0); }
void QDevTreeView::SubStreamActionSlot() { EmitPreview(CurrentPayload(), false, 1); }
void QDevTreeView::CloseStreamActionSlot() { EmitPreview(CurrentPayload(), true, 0); }

void QDevTreeView::OnPreViewAllSlot() {
    const int panes = treeHost().LiveViewPaneCount();
    QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0 || panes <= 0)
        return;
    const QModelIndexList devices = m->match(m->index(0, 0), RoleOnlineDevice, int(TreeNodeDevice), panes, TreeMatchFlags);
    for (const QModelIndex& row : devices) {
        CtreeitemData* p = PayloadOf(row.data(RolePayload));
        if (!p || p->m_nNodeType != TreeNodeDevice)
            continue;
        for (int c = 0; c < p->m_listExtra.size(); ++c) {
            // The two questions have different outcomes: a channel found with false is skipped,
            // while a no to the question with true ends the whole run, not just this channel.
            if (treeHost().LiveViewHasPane(p->m_strID, c, false))
                continue;
            if (!treeHost().LiveViewHasPane(p->m_strID, c, true))
                return;
            emit PreViewSignal(false, p->m_strID, c, 1, nullptr);
        }
    }
}

void QDevTreeView::OnStopPreViewAllSlot() { treeHost().StopAllLiveViewPreviews(); }

void QDevTreeView::OnItemClicked(const QModelIndex& index) {
    if (!index.model()) {
        qDebug() << "index.model()==NULL !!";
        return;
    }
    CtreeitemData* p = PayloadOf(index.data(RolePayload));
    if (!p)
        return;
    // In key-text mode a device click asks for the users bound to the device instead of moving the
    // focus; channel clicks behave alike in both modes.
    if (p->m_nNodeType == TreeNodeChannel || (p->m_nNodeType == TreeNodeDevice && !m_bKeyTextMode)) {
        // The editor is called by method name, so HideIfIdle must stay a slot or Q_INVOKABLE;
        // after a rename this still compiles and merely fails at run time with a warning.
        if (m_pChannelNameEditor && m_pChannelNameEditor->isVisible())
            QMetaObject::invokeMethod(m_pChannelNameEditor, "HideIfIdle");
        emit SetFocusViewSignal(p);
    } else if (p->m_nNodeType == TreeNodeNewArea) {
        if (m_pAreaEditor && m_pAreaEditor->isVisible())
            QMetaObject::invokeMethod(m_pAreaEditor, "HideIfIdle");
    } else if (p->m_nNodeType == TreeNodeDevice && m_bKeyTextMode) {
        emit GetBindedUserlistSignal(p->m_strID, p->m_strName);
    }
}

// Only a channel row starts a preview, on stream 1, and only while its device has a nonzero status
// word. From the live-view tree the click is first resolved to the row of the current list, and a
// channel missing there is ignored.
void QDevTreeView::OnItemDoubleClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int userType = treeHost().CurrentUserType();
    if (treeHost().ViewModeFlag() && userType != 1 && userType != 3)
        return;
    CtreeitemData* p = PayloadOf(index.data(RolePayload));
    if (!p || p->m_nNodeType != TreeNodeChannel)
        return;
    CtreeitemData* row = p;
    QDevTreeView* currentList = treeHost().CurrentDeviceList();
    if (this == treeHost().LiveViewDeviceTree() && currentList && currentList != this) {
        const QModelIndex hit = FindChannelRow(currentList, p->m_strID, p->m_nNumber);
        row = hit.isValid() ? PayloadOf(hit.data(RolePayload)) : nullptr;
        if (!row)
            return;
    }
    if (treeHost().DeviceStatus().Word(row->m_strID) != 0)
        emit PreViewSignal(false, row->m_strID, row->m_nNumber, 1, nullptr);
}

// Keeps the first column 100 pixels wider than the contents area, so a view 300 wide gets a column
// of 400 and can be scrolled sideways to long names.
void QDevTreeView::DevTreeClicked(const QModelIndex&) { setColumnWidth(0, contentsRect().width() + 100); }

void QDevTreeView::OnFocusViewTreeItemSlot(QString strDevID, int nChnnlIndex) {
    QDevTreeView* liveTree = treeHost().LiveViewDeviceTree();
    QDevTreeView* tree = liveTree && liveTree->isVisible() ? liveTree : treeHost().CurrentDeviceList();
    const QModelIndex hit = FindChannelRow(tree, strDevID, nChnnlIndex);
    if (!hit.isValid())
        return;
    // The row is selected in this view and in the searched tree, but only where the view shows the
    // model the index comes from; an index means nothing to a view of another model. A tree behind
    // a proxy is therefore skipped.
    for (QDevTreeView* view : {this, tree}) {
        if (!view || view->model() != hit.model())
            continue;
        view->setCurrentIndex(hit);
        view->scrollTo(hit, QAbstractItemView::EnsureVisible);
    }
}

// The device parameter dialogs (parameter menu, switch dialog) of the current row's device; the
// call returns when they close.
namespace {
void OpenParameterDialogs(CtreeitemData* p, int mode) {
#ifdef TARSEL_HAVE_NORRIM
    if (p && (p->m_nNodeType == TreeNodeDevice || p->m_nNodeType == TreeNodeChannel))
        DeviceParameters::Open(p->m_strID, mode, p->m_nDevKind);
#else
    Q_UNUSED(p);
    Q_UNUSED(mode);
#endif
}
} // namespace

void QDevTreeView::RemoteDevCfgActionSlot() { OpenParameterDialogs(CurrentPayload(), DeviceParameters::kParameterMenu); }
void QDevTreeView::AiSwitchActionSlot() { OpenParameterDialogs(CurrentPayload(), DeviceParameters::kSwitchDialog); }

// Actions that open pages and dialogs of their own; each page connects here as it joins.
void QDevTreeView::RecordActionSlot() {}
void QDevTreeView::RemotePlaybackActionActionSlot() {}
void QDevTreeView::LocalPlaybackActionSlot() {}
void QDevTreeView::TalkActionSlot() {}
void QDevTreeView::WCBFActionSlot() {}
void QDevTreeView::ZJBFActionSlot() {}
void QDevTreeView::CFActionSlot() {}
void QDevTreeView::ChgChannlNameActionSlot() {}
void QDevTreeView::TUAddDevActionSlot() {}
void QDevTreeView::TUModifyDevActionSlot() {}
void QDevTreeView::LogicAreaMngActionSlot() {}
void QDevTreeView::TUDelDevActionSlot() {}
void QDevTreeView::MaintenaceMngActionActionSlot() {}
void QDevTreeView::RemoteDownloadActionActionSlot() {}
void QDevTreeView::DevMapPosActionSlot() {}
void QDevTreeView::DoorMngActionSlot() {}
void QDevTreeView::AddAreaActionSlot() {}
void QDevTreeView::DelAreaActionSlot() {}
void QDevTreeView::ModifyAreaActionSlot() {}
void QDevTreeView::DevUnBindAllUserActionSlot() {}
void QDevTreeView::DevUnBindUserActionSlot() {}
void QDevTreeView::AddUserActionSlot() {}
void QDevTreeView::DelSelsActionSlot() {}
void QDevTreeView::QueryDevInfoActionSlot() {}
void QDevTreeView::CleanLogSelItemActionSlot() {
    // The selected live alarms leave the list only: nothing is sent, the platform keeps them.
    QTreeViewModel* model = SearchModel();
    if (!model || !selectionModel())
        return;
    // The payloads are collected before any row goes, because each removal shifts the rows below
    // and would leave the selected indexes pointing at the wrong ones. Searching by payload also
    // bridges the proxy: the selection uses the view's indexes, while the rows are removed from
    // the source model.
    QList<CtreeitemData*> payloads;
    for (const QModelIndex& selected : selectionModel()->selectedRows(0))
        if (CtreeitemData* p = PayloadOf(selected.data(RolePayload)))
            payloads << p;
    for (CtreeitemData* p : payloads) {
        if (model->rowCount() == 0)
            break;
        const QModelIndexList hits =
            model->match(model->index(0, 0), RolePayload, QVariant::fromValue(p), 1, TreeMatchFlags);
        if (!hits.isEmpty())
            model->removeRows(hits.first().row(), 1, hits.first().parent());
    }
}

// --- drag of cameras and devices -------------------------------------------------------------------

void QDevTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!indexAt(at).isValid()) {
        for (QWidget* editor : {m_pAreaEditor, m_pChannelNameEditor})
            if (editor)
                QMetaObject::invokeMethod(editor, "HideIfIdle");
    }
    if (event->button() == Qt::LeftButton) {
        m_nPressX = at.x();
        m_nPressY = at.y();
    }
    QTreeView::mousePressEvent(event);
}

void QDevTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // Manhattan distance from the press, compared with Qt's drag threshold: with a threshold
        // of 10, a move from (10, 10) to (16, 15) counts 6 + 5 = 11 and starts a drag, while a
        // slightly shaky click doesn't.
        if (qAbs(at.x() - m_nPressX) + qAbs(at.y() - m_nPressY) >= QApplication::startDragDistance())
            StartDrag();
    }
    QTreeView::mouseMoveEvent(event);
}

// Only device and channel rows can be dragged. In the live-view tree the matching row of the
// current list takes the place of the one pressed, and without a match there is no drag.
void QDevTreeView::StartDrag() {
    QModelIndex index = currentIndex();
    if (!index.isValid() || !index.model())
        return;
    CtreeitemData* p = PayloadOf(index.data(RolePayload));
    if (!p || (p->m_nNodeType != TreeNodeDevice && p->m_nNodeType != TreeNodeChannel))
        return;
    QDevTreeView* currentList = treeHost().CurrentDeviceList();
    if (this == treeHost().LiveViewDeviceTree() && currentList && currentList != this) {
        const QModelIndex hit = FindChannelRow(currentList, p->m_strID, p->m_nNumber);
        if (!hit.isValid())
            return;
        index = hit;
        p = PayloadOf(hit.data(RolePayload));
        if (!p)
            return;
    }
    const bool channel = p->m_nNodeType == TreeNodeChannel;
    auto* mime = new QMimeData;
    mime->setText(index.data(Qt::DisplayRole).toString());
    // The row travels by device id and channel, never by address: the list may be reloaded
    // while the drag runs.
    mime->setData(QLatin1String(channel ? treedrag::CameraFormat : treedrag::DeviceFormat),
                  treedrag::Pack(p->m_strID, channel ? p->m_nNumber : -1));
    auto* drag = new QDrag(this);
    const QPixmap cursor(QStringLiteral(":/cursor.png"));
    drag->setDragCursor(cursor, Qt::CopyAction);
    drag->setDragCursor(cursor, Qt::MoveAction);
    drag->setMimeData(mime);
    const QPixmap logo(QStringLiteral("./images/logo.png"));
    if (!logo.isNull())
        drag->setPixmap(logo.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Blocks until the drag ends. The list may have been reloaded by then, so neither p nor index
    // may be used after this call.
    drag->exec(Qt::MoveAction);
}

// Only a drag from another QDevTreeView is accepted. Qt sends move events only after an accepted
// enter, so this is the first gate for what can be dropped here.
void QDevTreeView::dragEnterEvent(QDragEnterEvent* event) {
    auto* source = qobject_cast<QDevTreeView*>(event->source());
    if (source && source != this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void QDevTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // Refuses by default, so each early return leaves dropping forbidden at that spot.
    event->ignore();
    if (event->source() == this)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    const QRect r = visualRect(index);
    // Only the inner band of a row accepts: a row 20 high starting at y 40 has its bottom at 59,
    // so y from 42 to 57 counts. Positions nearer the edges go to the base class. dropEvent tests
    // the same band, and the two have to be changed together.
    if (at.y() > r.top() + 1 && at.y() < r.bottom() - 1) {
        if (r.contains(at, true)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
            setCurrentIndex(index);
        }
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void QDevTreeView::dropEvent(QDropEvent* event) {
    event->ignore();
    if (event->source() == this && (event->possibleActions() & Qt::MoveAction))
        return;
    const QPoint at = event->position().toPoint();
    if (!viewport()->rect().contains(at))
        return;
    const QModelIndex index = indexAt(at);
    if (!index.isValid())
        return;
    const QRect r = visualRect(index);
    if (!r.contains(at))
        return;
    if (at.y() > r.top() + 1 && at.y() < r.bottom() - 1 && r.contains(at, true)) {
        // No page takes rows dragged over from another tree; the drop is only acknowledged.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QAbstractItemView::dropEvent(event);
}

// --- filling the device tree ---------------------------------------------------------------------

TreeItem* QDevTreeView::AddGroupItem(CtreeitemData* p, uint parentId) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root() || !p)
        return nullptr;
    // An unknown parent id isn't an error: the group goes under the root. If the row is itself a
    // root row, the id that wasn't found is stored as the model's root number.
    TreeItem* parent = FindItemById(parentId);
    if (!parent) {
        parent = model->root();
        if (p->m_nNodeType == TreeNodeRoot)
            model->SetRootNumber(int(parentId));
    }
    auto* item = new TreeItem(p->m_strName, p, nullptr);
    model->AddChildItem(item, parent, model->indexOfItem(parent), true);
    return item;
}

bool QDevTreeView::AddItemToParent(CtreeitemData* p, uint parentId) {
    return AddGroupItem(p, parentId) != nullptr;
}

// Unlike AddGroupItem this doesn't fall back to the root: without a row for parentId no item is
// built, false is returned and p stays with the caller. The new row goes in front of its siblings.
bool QDevTreeView::AddAreaItem(CtreeitemData* p, uint parentId) {
    QTreeViewModel* model = SearchModel();
    const QModelIndex parentIndex = FindIndexById(parentId);
    if (!model || !p || !parentIndex.isValid())
        return false;
    TreeItem* parent = model->getItem(parentIndex);
    auto* item = new TreeItem({p->m_strName}, QVariant::fromValue(p), nullptr);
    model->AddChildItem(item, parent, parentIndex.sibling(parentIndex.row(), 0), false);
    return true;
}

QHash<int, TreeItem*> QDevTreeView::NumericIdIndex() const {
    QHash<int, TreeItem*> index;
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root())
        return index;
    // Walks the tree with an explicit stack, parents before children. Children are pushed in
    // reverse so that they come off in row order: A and B go in as B, A, and A is visited first.
    // Together with the contains test this makes the first row win when an id occurs twice.
    std::vector<TreeItem*> stack(model->root()->m_children.rbegin(), model->root()->m_children.rend());
    while (!stack.empty()) {
        TreeItem* node = stack.back();
        stack.pop_back();
        if (const CtreeitemData* p = node->payload()) {
            switch (p->m_nNodeType) {
            // Only these kinds can be found as a parent by number. A new kind with child rows has
            // to be added here, or InsertBuiltItems will put its children under the root.
            case TreeNodeRoot: case TreeNodeArea: case TreeNodeNewArea: case TreeNodeUserList:
            case TreeNodePreDistribution: case TreeNodeAlarmLog:
                if (!index.contains(p->m_nID))
                    index.insert(p->m_nID, node);
                break;
            default:
                break;
            }
        }
        stack.insert(stack.end(), node->m_children.rbegin(), node->m_children.rend());
    }
    return index;
}

// Adds a batch of devices in one model insertion. Entries that are null or not devices are
// skipped, so the returned count can be lower than the size passed in. The row and online counters
// and the header aren't touched, unlike in InsertBuiltItems.
int QDevTreeView::AddDeviceItems(const std::vector<CtreeitemData*>& devices, TreeItem* parent) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root())
        return 0;
    if (!parent)
        parent = model->root();
    const CtreeitemData* area = parent->payload();
    std::vector<TreeItem*> group;
    group.reserve(devices.size());
    for (CtreeitemData* p : devices) {
        if (!p || p->m_nNodeType != TreeNodeDevice)
            continue;
        p->m_bAreaFlag = area ? area->m_bAreaFlag : false;
        group.push_back(TreeRowBuilder::Build(p, TreeRowBuilder::AllAccountColumns));
    }
    model->AddChildItems(group, parent, true);
    return static_cast<int>(group.size());
}

// Asks for a device's channel list without waiting for it. The request is registered before the
// call, because the library is handed its id. Call it on the GUI thread: the answer is queued to
// that thread and so can't be handled before this function has stored the id and started the
// timer.
void QDevTreeView::UpdateDevChnnlInfo(const QString& devId) {
    // One request per device at a time: every paint of the row asks again until rows exist.
    if (devId.isEmpty() || m_pendingChannelRequests.contains(devId))
        return;
    auto* request = new CUpdateDevChnnlInfoSendBuffer(devId, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    const QByteArray utf8 = devId.toUtf8();
    const int issued = treeHost().GetDevChnnlInfo(&OnGetDevChnnlInfo, utf8.constData(),
                                                  reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    // Only 1 counts as issued. Otherwise the registration and the request are undone here and the
    // device isn't marked as pending, so the next call can try again.
    if (issued != 1) {
        RemoveRequest(id);
        delete request;
        treeHost().ShowNoteMsg(QStringLiteral("<font color='#ff0000' size='+1'>%1</font>")
                                   .arg(tr("更新设备通道信息失败,无法连接服务器.")),
                               2);
        return;
    }
    m_pendingChannelRequests.insert(devId);
    request->m_nRequestID = id;
    // The lambda holds the id rather than the request, so the time-out handler has to look the
    // request up again and never works on a stale pointer. The timer merely polls every 100 ms;
    // the limit is checked in ChannelRequestTimedOut.
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { ChannelRequestTimedOut(id); });
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->start(100);
}

void QDevTreeView::ChannelRequestTimedOut(uint32_t requestId) {
    auto* request = qobject_cast<CUpdateDevChnnlInfoSendBuffer*>(FindRequest(requestId, false));
    if (!request)
        return;
    // A request started at tick 1000 is kept up to and including tick 6000 and dropped on the
    // first timer tick after that.
    if (platform::TickCount() - request->m_nStartTick <= ChannelInfoTimeoutMs)
        return;
    // The id goes first: from here on an answer still in flight finds no request and is dropped.
    // Taking the device out of the pending set further down allows a new request for it.
    RemoveRequest(requestId);
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->stop();
    treeHost().ShowNoteMsg(tr("更新超时"), 2);
    m_pendingChannelRequests.remove(request->m_strDevID);
    delete request;
}

// Takes over the request despite the const pointer and deletes it at the end, whatever the answer
// says. A failed or empty answer thus clears the pending mark and leaves the rows as they are.
void QDevTreeView::GetDevChnnlInfoCallbackSlot(int nResult, const _DEVICE_NODE* pNode,
                                               const CUpdateDevChnnlInfoSendBuffer* pUserData) {
    auto* request = const_cast<CUpdateDevChnnlInfoSendBuffer*>(pUserData);
    if (!request)
        return;
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->stop();
    m_pendingChannelRequests.remove(request->m_strDevID);

    QTreeViewModel* model = SearchModel();
    // The record's channel count (the byte that also says whether names are present) decides
    // whether the rows are current, not the number of names the text splits into.
    const int channelCount = pNode ? pNode->byHasChannelNames : 0;
    if (nResult == 0 && channelCount != 0 && model) {
        const QString devId = record::FieldText(pNode->szDevId, sizeof pNode->szDevId);
        const QStringList names =
            record::SplitChannelNames(record::FieldText(pNode->szChannelNames, sizeof pNode->szChannelNames));
        const QModelIndex device = FindDevIndex(devId);
        TreeItem* deviceItem = device.isValid() ? model->getItem(device) : nullptr;
        CtreeitemData* p = deviceItem ? deviceItem->payload() : nullptr;
        // An answer without a single name keeps the rows there are rather than leaving none.
        if (p && !names.isEmpty() && deviceItem->childCount() != channelCount) {
            const int existing = deviceItem->childCount();
            for (int i = 0; i < existing; ++i) {
                // Previews are addressed by channel number, so the old ones are closed on both
                // streams before the rows with those numbers are replaced.
                treeHost().PreviewInMainView(true, devId, i, 0);
                treeHost().PreviewInMainView(true, devId, i, 1);
            }
            if (existing > 0)
                model->removeRows(0, existing, device);
            // The answer is the device's whole channel list; appending it to the names of the
            // list load would duplicate every channel that was there before.
            p->m_listExtra = names;
            for (int i = 0; i < names.size(); ++i) {
                // Channel rows carry the device's id and are told apart by m_nNumber, which starts
                // at 0 and follows the order of the names. FindChannelRow and the preview signals
                // depend on this pair.
                auto* channel = new CtreeitemData;
                channel->m_nNodeType = TreeNodeChannel;
                channel->m_strName = names.at(i);
                channel->m_strID = devId;
                channel->m_bFlag = true;
                channel->m_nNumber = i;
                auto* node = new TreeItem(channel->m_strName, channel, nullptr);
                model->AppendItem(node, deviceItem, device, true);
            }
        }
    }
    delete request;
}

void QDevTreeView::SetAlarmHostStatus(const QModelIndex& index, int stateBits) {
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    CtreeitemData* p = PayloadOf(index.data(RolePayload));
    if (!p || p->m_nNodeType != TreeNodeDevice)
        return;
    // The cast through uint32_t keeps a negative stateBits from spreading ones over the upper 32
    // bits: -1 becomes 0xFFFFFFFF before the mask. The mask limits the change to the arming bits,
    // and the rest of the word is kept.
    const quint64 bits = static_cast<quint64>(static_cast<uint32_t>(stateBits)) & DeviceStatusTable::ArmBitsMask;
    treeHost().DeviceStatus().ModifyExisting(
        p->m_strID, [bits](quint64 w) { return (w & ~DeviceStatusTable::ArmBitsMask) | bits; });
}

// Renames a device in payload and row and returns the old text, or an empty string when the device
// isn't in the tree. The stored name includes the id: name Gate with id 1001 becomes Gate(1001).
// The returned text may already have that form, and passing it back as name would add the id
// twice.
QString QDevTreeView::UpdateDevNameText(const QString& devId, const QString& name) {
    QTreeViewModel* model = SearchModel();
    if (!model)
        return QString();
    const QModelIndex device = FindDevIndex(devId);
    CtreeitemData* p = device.isValid() ? PayloadOf(device.data(RolePayload)) : nullptr;
    if (!p)
        return QString();
    const QString previous = p->m_strName;
    p->m_strName = QStringLiteral("%1(%2)").arg(name, devId);
    model->setData(device.sibling(device.row(), 0), p->m_strName, Qt::DisplayRole);
    return previous;
}

// --- rows from payloads --------------------------------------------------------------------------

TreeItem* QDevTreeView::AddTreeItem(CtreeitemData* p, bool atEnd) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root() || !p)
        return nullptr;
    const auto columns = objectName() == QLatin1String("m_pTreeBinded") ||
                                 objectName() == QLatin1String("m_pTreeDistrubute")
                             ? TreeRowBuilder::WithoutPointsAndSms
                             : TreeRowBuilder::AllAccountColumns;
    TreeItem* built = TreeRowBuilder::Build(p, columns);
    if (!built)
        return nullptr;
    std::vector<std::unique_ptr<TreeItem>> items;
    items.emplace_back(built);
    // On another thread the finished row is posted and null is returned, although the row may well
    // be added later, so such a caller can't read null as failure. The shared vector makes the
    // lambda copyable and frees the row if the view goes before the call runs.
    if (QThread::currentThread() != thread()) {
        auto shared = std::make_shared<std::vector<std::unique_ptr<TreeItem>>>(std::move(items));
        QMetaObject::invokeMethod(this, [this, shared, atEnd] { InsertBuiltItems(*shared, atEnd); },
                                  Qt::QueuedConnection);
        return nullptr;
    }
    // InsertBuiltItems frees a duplicate instead of adding it, and built would then dangle; the
    // pointer is returned only if the row went in.
    return InsertBuiltItems(items, atEnd) == 1 ? built : nullptr;
}

// Hands a run of rows with one parent to the model in a single insertion and empties the group.
// The empty test has to come first: InsertBuiltItems makes its first call with no rows and a null
// parent.
void QDevTreeView::InsertGroup(std::vector<TreeItem*>& group, TreeItem* parent, bool atEnd) {
    if (group.empty())
        return;
    // Rows added one by one at the front end up in reverse order; a run keeps that order.
    if (!atEnd)
        std::reverse(group.begin(), group.end());
    for (TreeItem* item : group)
        item->m_bClosePreviews = true;
    SearchModel()->AddChildItems(group, parent, atEnd);
    group.clear();
}

// Adds finished rows and returns how many went in. Each item is either released to the model or
// freed, as a duplicate or because there is no model. It must have a payload, which is read
// without a test. Call it on the view's thread; AddTreeItem posts to it from others.
int QDevTreeView::InsertBuiltItems(std::vector<std::unique_ptr<TreeItem>>& items, bool atEnd) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root()) {
        items.clear();
        return 0;
    }
    TreeItem* root = model->root();

    // Indexes of the current tree, built once per call when a row kind needs them.
    bool haveIds = false, haveAccounts = false, haveAlarmKeys = false, havePayloads = false;
    QHash<int, TreeItem*> byNumericId;
    QSet<QString> accountIds;
    QSet<QByteArray> alarmKeys;
    QSet<const CtreeitemData*> payloads;
    auto walk = [&](auto&& self, TreeItem* node, auto&& visit) -> void {
        for (TreeItem* c : qAsConst(node->m_children)) {
            visit(c);
            self(self, c, visit);
        }
    };

    int added = 0;
    bool devicesAdded = false, usersAdded = false;
    TreeItem* groupParent = nullptr;
    std::vector<TreeItem*> group;
    for (auto& owned : items) {
        TreeItem* item = owned.get();
        CtreeitemData* p = item->payload();
        const int type = p->m_nNodeType;

        TreeItem* parent = root;
        // These kinds ignore m_nParentID and go under the root. The account and alarm-log checks
        // below rely on it by looking at top-level rows only.
        const bool underRoot = type == TreeNodeAccount || type == TreeNodeAlarmLog ||
                               type == TreeNodeDeviceLog || type == TreeNodeExpiredDevice ||
                               type == TreeNodePayLog || type == TreeNodePreDistribution;
        if (!underRoot) {
            if (!haveIds) {
                byNumericId = NumericIdIndex();
                haveIds = true;
            }
            // An unknown parent number falls back to the root. The index is a snapshot from its
            // first use in this call, so a parent has to be in the tree by then; rows inserted
            // later in the same batch aren't found.
            parent = byNumericId.value(p->m_nParentID, root);
        }

        if (type == TreeNodeAccount) {
            if (!haveAccounts) {
                // Ids are compared in lower case, so Bob and bob are one account. The set is
                // filled from the tree once and then extended with each accepted row, which also
                // catches duplicates within the batch; the other two sets work the same way.
                for (TreeItem* c : qAsConst(root->m_children))
                    if (CtreeitemData* q = c->payload())
                        accountIds.insert(q->m_strID.toLower());
                haveAccounts = true;
            }
            const QString key = p->m_strID.toLower();
            if (accountIds.contains(key)) {
                owned.reset();  // an account row always takes its payload with it
                continue;
            }
            accountIds.insert(key);
        } else if (type == TreeNodeAlarmLog) {
            auto* log = dynamic_cast<CRecordRowData*>(p);
            // The duplicate key is the 16 bytes from offset 8 of the record, that is bytes 8 to
            // 23.
            const QByteArray key = log ? log->m_record.mid(8, 16) : QByteArray(16, '\0');
            model->SetAlarmLogKey(key);
            if (!haveAlarmKeys) {
                for (TreeItem* c : qAsConst(root->m_children))
                    if (auto* q = dynamic_cast<CRecordRowData*>(c->payload()))
                        if (q->m_nNodeType == TreeNodeAlarmLog)
                            alarmKeys.insert(q->m_record.mid(8, 16));
                haveAlarmKeys = true;
            }
            if (alarmKeys.contains(key)) {
                owned.reset();
                continue;
            }
            alarmKeys.insert(key);
        } else if (type == TreeNodePreDistribution) {
            if (!havePayloads) {
                walk(walk, root, [&](TreeItem* n) { payloads.insert(n->payload()); });
                havePayloads = true;
            }
            // Here a duplicate is the very same payload object, not an equal one, and the whole
            // tree is searched for it.
            if (payloads.contains(p)) {
                item->m_payload = QVariant();  // the existing row keeps it
                owned.reset();
                continue;
            }
            payloads.insert(p);
        }

        // Duplicates have already been skipped, so only accepted rows count. Channels count as
        // rows too, and a set m_bFlag adds to the online number: starting from zero, 10 devices
        // with 3 flagged give [3/10].
        if (type == TreeNodeDevice || type == TreeNodeChannel) {
            ++m_nRowCount;
            if (p->m_bFlag)
                ++m_nOnlineCount;
            devicesAdded = true;
        } else if (type == TreeNodeUserListSub) {
            ++m_nRowCount;
            usersAdded = true;
        }
        // Neighbouring rows with the same parent are collected and inserted together. Parents A,
        // A, B, A give three insertions, not two, because only the current run is kept; a batch
        // sorted by parent needs the fewest.
        if (parent != groupParent) {
            InsertGroup(group, groupParent, atEnd);
            groupParent = parent;
        }
        group.push_back(owned.release());
        ++added;
    }
    InsertGroup(group, groupParent, atEnd);
    items.clear();
    if (devicesAdded)
        RewriteDeviceHeader();
    else if (usersAdded)
        RewriteUserHeader();
    return added;
}

// --- operation records ---------------------------------------------------------------------------

TreeItem* QDevTreeView::AddOptLogItem(COptLogData* p, TreeItem* parent, bool atEnd) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root() || !p ||
        (p->m_nNodeType != TreeNodeOptRecord && p->m_nNodeType != TreeNodeOptSubRecord))
        return nullptr;
    if (!parent)
        parent = model->root();
    // The column order matters to others: SetOptLogResultAt writes the result into column 2.
    auto* item = new TreeItem({p->m_strOperation, p->m_strSubmitTime, p->m_strResult},
                              QVariant::fromValue<CtreeitemData*>(p), nullptr);
    model->AddChildItem(item, parent, model->indexOfItem(parent), atEnd);
    return item;
}

QModelIndex QDevTreeView::FindOptRecord(COptLogData* p) const {
    QTreeViewModel* model = SearchModel();
    if (!model || !p || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleOptPayload,
                                              QVariant::fromValue<CtreeitemData*>(p), 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

QModelIndex QDevTreeView::FindOptRecord(OptRecordId id) const {
    QTreeViewModel* model = SearchModel();
    if (!model || id.value == 0 || model->rowCount() == 0)
        return QModelIndex();
    const QModelIndexList hits = model->match(model->index(0, 0), RoleOptRecordId,
                                              QVariant::fromValue<qulonglong>(id.value), 1, TreeMatchFlags);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

// The setters come in pairs, by payload and by record id; both find the row and share one function
// ending in At. A record that isn't found gives an invalid index, which those functions ignore.
void QDevTreeView::SetOptLogResult(COptLogData* p, const QString& text) { SetOptLogResultAt(FindOptRecord(p), text); }

void QDevTreeView::SetOptLogResult(OptRecordId id, const QString& text) { SetOptLogResultAt(FindOptRecord(id), text); }

void QDevTreeView::SetOptLogColumn(COptLogData* p, int column, const QString& text, int flag) {
    SetOptLogColumnAt(FindOptRecord(p), column, text, flag);
}

void QDevTreeView::SetOptLogColumn(OptRecordId id, int column, const QString& text, int flag) {
    SetOptLogColumnAt(FindOptRecord(id), column, text, flag);
}

void QDevTreeView::SetOptLogSubResult(COptLogData* p, const QString& key, int column, const QString& text,
                                      int flag, bool wholeRow, OptKeyMatch match) {
    SetOptLogSubResultAt(FindOptRecord(p), key, column, text, flag, wholeRow, match);
}

void QDevTreeView::SetOptLogSubResult(OptRecordId id, const QString& key, int column, const QString& text,
                                      int flag, bool wholeRow, OptKeyMatch match) {
    SetOptLogSubResultAt(FindOptRecord(id), key, column, text, flag, wholeRow, match);
}

// Fills in the result for sub-rows that have none yet and marks them. With written flags 1, 0, 0
// the first row keeps its own text and the other two get this one. The record's own row isn't
// changed.
void QDevTreeView::SetOptLogResultAt(const QModelIndex& rec, const QString& text) {
    if (!rec.isValid())
        return;
    QTreeViewModel* model = SearchModel();
    TreeItem* node = model->getItem(rec);
    for (int r = 0; r < node->childCount(); ++r) {
        TreeItem* child = node->child(r);
        if (child->m_nResultWritten == 0) {
            model->setData(model->index(r, 2, rec), text, Qt::EditRole);
            child->m_nResultWritten = 1;
        }
    }
}

// Overwrites the column in the record and in each sub-row, whatever was there. flag becomes the
// written mark of the sub-rows: 0 leaves them open to a later SetOptLogResult, 1 protects them
// from it.
void QDevTreeView::SetOptLogColumnAt(const QModelIndex& rec, int column, const QString& text, int flag) {
    if (!rec.isValid())
        return;
    QTreeViewModel* model = SearchModel();
    model->setData(rec.sibling(rec.row(), column), text, Qt::EditRole);
    TreeItem* node = model->getItem(rec);
    for (int r = 0; r < node->childCount(); ++r) {
        model->setData(model->index(r, column, rec), text, Qt::EditRole);
        node->child(r)->m_nResultWritten = flag;
    }
}

void QDevTreeView::SetOptLogSubResultAt(const QModelIndex& rec, const QString& key, int column,
                                        const QString& text, int flag, bool wholeRow, OptKeyMatch match) {
    if (!rec.isValid())
        return;
    QTreeViewModel* model = SearchModel();
    if (wholeRow) {
        // An index without a parent addresses the top level, so with wholeRow the record has to be
        // a top-level row.
        model->setData(model->index(rec.row(), column), text, Qt::EditRole);
        model->getItem(rec)->m_nResultWritten = flag;
        return;
    }
    const QModelIndex first = model->index(0, 0, rec);
    if (!first.isValid())
        return;
    // Exact keys tell apart sub-rows whose keys begin alike ("user1" and "user10"). A prefix is
    // MatchStartsWith alone: combined with MatchFixedString the match type is no longer
    // StartsWith and the model matches anywhere in the key.
    const Qt::MatchFlags flags = match == OptKeyMatch::Exact
                                     ? Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive
                                     : Qt::MatchStartsWith | Qt::MatchRecursive;
    const QModelIndexList hits = model->match(first, RoleOptKey, key, 1, flags);
    if (hits.isEmpty())
        return;
    const QModelIndex hit = hits.first();
    model->setData(hit.sibling(hit.row(), column), text, Qt::EditRole);
    model->getItem(hit)->m_nResultWritten = flag;
}

void QDevTreeView::UpdatePredistributionRow(CtreeitemData* p, int column, const QString& text) {
    QTreeViewModel* model = SearchModel();
    if (!model || !p || model->rowCount() == 0)
        return;
    const QModelIndexList hits =
        model->match(model->index(0, 0), RolePayload, QVariant::fromValue(p), 1, TreeMatchFlags);
    if (hits.isEmpty())
        return;
    // InsertBuiltItems puts pre-distribution rows directly under the root, so the row number alone
    // finds the cell.
    model->setData(model->index(hits.first().row(), column), text, Qt::DisplayRole);
}
