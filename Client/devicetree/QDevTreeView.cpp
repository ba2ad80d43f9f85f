#include "QDevTreeView.h"

#include <QCommonStyle>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

#include "COptLogData.h"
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
    static QObject* receiver = [] {
        auto* r = new QObject;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return receiver;
}

void DeliverChannelInfo(uint32_t requestId, int result, const _DEVICE_NODE* node) {
    auto* request = qobject_cast<CUpdateDevChnnlInfoSendBuffer*>(FindRequest(requestId, true));
    if (!request || !request->m_pView)
        return;
    emit request->m_pView->GetDevChnnlInfoCallbackSignal(result, node, request);
}

void CALLBACK OnGetDevChnnlInfo(int result, const _DEVICE_NODE* node, void* user) {
    const auto requestId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    if (!FindRequest(requestId, false))
        return;  // timed out: the answer is dropped
    std::shared_ptr<_DEVICE_NODE> copy;
    if (node) {
        copy = std::make_shared<_DEVICE_NODE>();
        std::memcpy(copy.get(), node, sizeof(_DEVICE_NODE));
    }
    QMetaObject::invokeMethod(
        channelReplyReceiver(), [requestId, result, copy] { DeliverChannelInfo(requestId, result, copy.get()); },
        Qt::QueuedConnection);
}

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
    setUniformRowHeights(true);
    header()->setResizeContentsPrecision(3);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pHeaderMenu = new QMenu(header());
    const int userType = treeHost().CurrentUserType();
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

void QDevTreeView::SetSortFilterModel(QAbstractItemModel* source, bool keyTextMode, bool checkable) {
    m_bKeyTextMode = keyTextMode;
    if (!m_pProxy)
        m_pProxy = new MySortFilterProxyModel(this, keyTextMode, checkable);
    m_pProxy->setSourceModel(source);
    setModel(m_pProxy);
}

void QDevTreeView::ResetModel(const QStringList& headers, bool ownsDescendants, bool closePreviews) {
    if (QTreeViewModel* model = SearchModel())
        model->ResetRoot(headers, ownsDescendants, closePreviews);
    m_nOnlineCount = 0;
    m_nRowCount = 0;
    m_nAreaCount = 0;
}

QTreeViewModel* QDevTreeView::SearchModel() const {
    if (m_pModel)
        return m_pModel;
    return m_pProxy ? qobject_cast<QTreeViewModel*>(m_pProxy->sourceModel()) : nullptr;
}

// --- lookups -------------------------------------------------------------------------------------

QModelIndex QDevTreeView::FindIndexById(uint id) const {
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
    for (TreeItem* child : item->m_children)
        DeleteTakenRowKeepingPayloads(child);
    item->m_children.clear();
    item->m_payload = QVariant();
    delete item;
}

} // namespace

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

void QDevTreeView::OnItemDoubleClicked(const QModelIndex&) {}
void QDevTreeView::OnItemClicked(const QModelIndex&) {}
void QDevTreeView::DevTreeClicked(const QModelIndex&) {}
void QDevTreeView::OnPreViewAllSlot() {}
void QDevTreeView::OnStopPreViewAllSlot() {}

// --- filling the device tree ---------------------------------------------------------------------

TreeItem* QDevTreeView::AddGroupItem(CtreeitemData* p, uint parentId) {
    QTreeViewModel* model = SearchModel();
    if (!model || !model->root() || !p)
        return nullptr;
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
    std::vector<TreeItem*> stack(model->root()->m_children.rbegin(), model->root()->m_children.rend());
    while (!stack.empty()) {
        TreeItem* node = stack.back();
        stack.pop_back();
        if (const CtreeitemData* p = node->payload()) {
            switch (p->m_nNodeType) {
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

void QDevTreeView::UpdateDevChnnlInfo(const QString& devId) {
    // One request per device at a time: every paint of the row asks again until rows exist.
    if (devId.isEmpty() || m_pendingChannelRequests.contains(devId))
        return;
    auto* request = new CUpdateDevChnnlInfoSendBuffer(devId, this);
    const uint32_t id = RegisterRequest(QVariant::fromValue(request));
    const QByteArray utf8 = devId.toUtf8();
    const int issued = treeHost().GetDevChnnlInfo(&OnGetDevChnnlInfo, utf8.constData(),
                                                  reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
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
    connect(request->m_pTimer, &QTimer::timeout, this, [this, id] { ChannelRequestTimedOut(id); });
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->start(100);
}

void QDevTreeView::ChannelRequestTimedOut(uint32_t requestId) {
    auto* request = qobject_cast<CUpdateDevChnnlInfoSendBuffer*>(FindRequest(requestId, false));
    if (!request)
        return;
    if (platform::TickCount() - request->m_nStartTick <= ChannelInfoTimeoutMs)
        return;
    RemoveRequest(requestId);
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->stop();
    treeHost().ShowNoteMsg(tr("更新超时"), 2);
    m_pendingChannelRequests.remove(request->m_strDevID);
    delete request;
}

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
                treeHost().PreviewInMainView(true, devId, i, 0);
                treeHost().PreviewInMainView(true, devId, i, 1);
            }
            if (existing > 0)
                model->removeRows(0, existing, device);
            // The answer is the device's whole channel list; appending it to the names of the
            // list load would duplicate every channel that was there before.
            p->m_listExtra = names;
            for (int i = 0; i < names.size(); ++i) {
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
    const quint64 bits = static_cast<quint64>(static_cast<uint32_t>(stateBits)) & DeviceStatusTable::ArmBitsMask;
    treeHost().DeviceStatus().ModifyExisting(
        p->m_strID, [bits](quint64 w) { return (w & ~DeviceStatusTable::ArmBitsMask) | bits; });
}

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
    if (QThread::currentThread() != thread()) {
        auto shared = std::make_shared<std::vector<std::unique_ptr<TreeItem>>>(std::move(items));
        QMetaObject::invokeMethod(this, [this, shared, atEnd] { InsertBuiltItems(*shared, atEnd); },
                                  Qt::QueuedConnection);
        return nullptr;
    }
    return InsertBuiltItems(items, atEnd) == 1 ? built : nullptr;
}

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
        const bool underRoot = type == TreeNodeAccount || type == TreeNodeAlarmLog ||
                               type == TreeNodeDeviceLog || type == TreeNodeExpiredDevice ||
                               type == TreeNodePayLog;
        if (!underRoot) {
            if (!haveIds) {
                byNumericId = NumericIdIndex();
                haveIds = true;
            }
            parent = byNumericId.value(p->m_nParentID, root);
        }

        if (type == TreeNodeAccount) {
            if (!haveAccounts) {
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
            if (payloads.contains(p)) {
                item->m_payload = QVariant();  // the existing row keeps it
                owned.reset();
                continue;
            }
            payloads.insert(p);
        }

        if (type == TreeNodeDevice || type == TreeNodeChannel) {
            ++m_nRowCount;
            if (p->m_bFlag)
                ++m_nOnlineCount;
            devicesAdded = true;
        } else if (type == TreeNodeUserListSub) {
            ++m_nRowCount;
            usersAdded = true;
        }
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

void QDevTreeView::SetOptLogResult(COptLogData* p, const QString& text) {
    const QModelIndex rec = FindOptRecord(p);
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

void QDevTreeView::SetOptLogColumn(COptLogData* p, int column, const QString& text, int flag) {
    const QModelIndex rec = FindOptRecord(p);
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

void QDevTreeView::SetOptLogSubResult(COptLogData* p, const QString& key, int column, const QString& text,
                                      int flag, bool wholeRow) {
    const QModelIndex rec = FindOptRecord(p);
    if (!rec.isValid())
        return;
    QTreeViewModel* model = SearchModel();
    if (wholeRow) {
        model->setData(model->index(rec.row(), column), text, Qt::EditRole);
        model->getItem(rec)->m_nResultWritten = flag;
        return;
    }
    const QModelIndex first = model->index(0, 0, rec);
    if (!first.isValid())
        return;
    const QModelIndexList hits =
        model->match(first, RoleOptKey, key, 1, Qt::MatchStartsWith | Qt::MatchFixedString | Qt::MatchRecursive);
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
    model->setData(model->index(hits.first().row(), column), text, Qt::DisplayRole);
}
