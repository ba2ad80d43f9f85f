/*
 * Serves a tree of TreeItem nodes to Qt views, with a hidden root whose columns are the header
 * texts and fix the column count. An index carries its node's pointer; display text comes from the
 * node, while icons, colours and the custom roles are worked out on request from the node's
 * payload, the shared device status table and the option file. Some custom roles compare a row
 * with search values kept in the model, so a caller sets those values first and then runs match.
 * Rows enter and leave between begin and end notifications, and ResetRoot replaces the whole tree,
 * which ends the life of earlier indexes and node pointers.
 */
#include "QTreeViewModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>

#include "CAlarmMsgData.h"
#include "COptLogData.h"
#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "CTreeItemDevOnOfflineLogData.h"
#include "QDelayDeleteItemThread.h"
#include "QDevTreeView.h"
#include "RecordField.h"
#include "TreeHost.h"
#include "TreeItemRole.h"

// Kept outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static void initDeviceTreeResources() { Q_INIT_RESOURCE(DeviceTree); }

namespace {

struct TreeIcons {
    QPixmap offline, armedAway, armedAtHome, disarmed, user, recording;
};

// Fits the picture into a size by size square without distorting it: a 44 by 22 picture loaded
// with size 22 becomes 22 by 11. A file that cannot be read gives a null pixmap, returned before
// scaling.
QPixmap loadIcon(const QString& path, int size) {
    QPixmap pm(path);
    if (pm.isNull())
        return pm;
    return pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

const TreeIcons& icons() {
    // Built at the first request, because pixmaps need a running GUI application; later changes to
    // the picture files are not picked up.
    static const TreeIcons set = [] {
        initDeviceTreeResources();
        TreeIcons s;
        s.offline = loadIcon(QStringLiteral(":/Resources/DevTree/nvroffline.png"), 22);
        s.armedAway = loadIcon(QStringLiteral(":/Resources/DevTree/wcbf_A1.png"), 22);
        s.armedAtHome = loadIcon(QStringLiteral(":/Resources/DevTree/zjbf_A1.png"), 22);
        s.disarmed = loadIcon(QStringLiteral(":/Resources/DevTree/cefang.png"), 22);
        s.user = QPixmap(QStringLiteral(":/Resources/user.png"));
        // The one picture read from disk under the program folder instead of the built-in
        // resources, so it depends on the installed files.
        s.recording = loadIcon(treeHost().ProgramFolder() + QStringLiteral("/images/recordstatus.png"), 16);
        return s;
    }();
    return set;
}

bool hasChannelRows(uint32_t devKind) {
    // The kind sits in the top byte: 0x5C000001 shifted by 24 gives 0x5C, a device without channel
    // rows. Unlisted kinds count as having them, which lets DeviceIcon ask for their channels.
    switch (devKind >> 24) {
    case 0x5C: case 0x60: case 0x62: case 0x81: return false;
    default: return true;
    }
}

// An "r,g,b" setting; false, colour untouched, unless it has exactly three parts.
bool readColour(const QSettings& ini, const QString& key, QColor* colour) {
    // A missing key reads as black and counts as success, so the caller's colour is then
    // overwritten with black.
    const QVariant v = ini.value(key, QStringLiteral("0,0,0"));
    // QSettings hands a comma-separated value back as a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                          : v.toString();
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    *colour = QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), 255);
    return true;
}

// An opening bracket, ASCII or full-width, followed anywhere later by a closing one of either
// form: "Gate(2)" matches, "Gate(2" does not. The expression is compiled once and shared.
const QRegularExpression& bracketedName() {
    static const QRegularExpression re(QStringLiteral("[\\(（][\\s\\S]*[\\)）]"));
    return re;
}

}  // namespace

QTreeViewModel::QTreeViewModel(bool checkable, QObject* parent)
    : QAbstractItemModel(parent), m_bCheckable(checkable), m_alarmLogKey(16, '\0') {
    // The root exists from construction on; ResetRoot later swaps in a page's own headers.
    ResetRoot(QStringList() << tr("所有设备") + QStringLiteral("[0/0]"), true, true);
}

QTreeViewModel::~QTreeViewModel() {
    // The thread was given this model, so it has to end before the nodes are freed.
    if (m_pDelayDeleteThread)
        m_pDelayDeleteThread->StopAndWait();
    delete m_pRoot;
}

// --- structure -----------------------------------------------------------------------------------

TreeItem* QTreeViewModel::getItem(const QModelIndex& index) const {
    // An invalid index stands for the hidden root, as is usual in Qt models. Methods that must not
    // touch the root therefore test isValid before calling this.
    if (index.isValid()) {
        if (auto* item = static_cast<TreeItem*>(index.internalPointer()))
            return item;
    }
    return m_pRoot;
}

QModelIndex QTreeViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_pRoot || !hasIndex(row, column, parent))
        return QModelIndex();
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    TreeItem* child = getItem(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

// Top-level rows report an invalid parent, which keeps the root out of sight. Other parents are
// given in column 0, the only column under which index and rowCount admit children.
QModelIndex QTreeViewModel::parent(const QModelIndex& index) const {
    if (!index.isValid())
        return QModelIndex();
    TreeItem* parentItem = getItem(index)->parentItem();
    if (!parentItem || parentItem == m_pRoot)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

// The way back from a node to its index, needed for notifications. Null, the root and a node
// without a parent all give an invalid index, so a caller cannot tell a detached node from the
// root by the result.
QModelIndex QTreeViewModel::indexOfItem(const TreeItem* item) const {
    if (!item || item == m_pRoot || !item->parentItem())
        return QModelIndex();
    const int row = item->row();
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TreeItem*>(item));
}

int QTreeViewModel::rowCount(const QModelIndex& parent) const {
    if (!m_pRoot || (parent.isValid() && parent.column() != 0))
        return 0;
    return getItem(parent)->childCount();
}

int QTreeViewModel::columnCount(const QModelIndex&) const {
    // One column count holds for every level, whatever parent is asked about.
    return m_pRoot ? m_pRoot->columnCount() : 0;
}

QVariant QTreeViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_pRoot)
        return m_pRoot->data(section, Qt::DisplayRole);
    return QVariant();
}

bool QTreeViewModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || role != Qt::EditRole || !m_pRoot)
        return false;
    const bool ok = m_pRoot->setData(section, value, Qt::EditRole);
    if (ok)
        emit headerDataChanged(orientation, section, section);
    return ok;
}

// Changes the stored text without headerDataChanged; setHeaderData is the route that tells
// attached views at once.
void QTreeViewModel::SetHeaderText(const QString& text, int section) {
    if (m_pRoot)
        m_pRoot->setData(section, text, Qt::EditRole);
}

bool QTreeViewModel::insertRows(int position, int rows, const QModelIndex& parent) {
    TreeItem* parentItem = getItem(parent);
    // A position equal to the child count is allowed and appends. The range is tested before the
    // notification starts, because views trust the announced rows.
    if (!parentItem || rows <= 0 || position < 0 || position > parentItem->childCount())
        return false;
    // Both ends are inclusive: position 2 with 3 rows announces rows 2 to 4.
    beginInsertRows(parent, position, position + rows - 1);
    const bool ok = parentItem->insertChildren(position, rows, m_pRoot->columnCount());
    endInsertRows();
    return ok;
}

bool QTreeViewModel::removeRows(int position, int rows, const QModelIndex& parent) {
    if (rows <= 0 || !hasIndex(position, 0, parent) || position + rows > rowCount(parent))
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    // The flag true has the nodes deleted with their rows; TakeRows passes false and keeps them.
    const bool ok = getItem(parent)->removeChildren(position, rows, true);
    endRemoveRows();
    return ok;
}

// Detaches rows and hands the nodes to the caller, who then has to delete or reinsert them. A
// range that does not fit gives an empty list and changes nothing.
std::vector<TreeItem*> QTreeViewModel::TakeRows(int position, int rows, const QModelIndex& parent) {
    std::vector<TreeItem*> taken;
    if (rows <= 0 || !hasIndex(position, 0, parent) || position + rows > rowCount(parent))
        return taken;
    TreeItem* parentItem = getItem(parent);
    beginRemoveRows(parent, position, position + rows - 1);
    // The pointers are collected first, since the parent no longer lists these nodes after
    // removeChildren.
    for (int i = 0; i < rows; ++i)
        taken.push_back(parentItem->child(position + i));
    parentItem->removeChildren(position, rows, false);
    endRemoveRows();
    return taken;
}

bool QTreeViewModel::insertColumns(int position, int columns, const QModelIndex& parent) {
    if (!m_pRoot || columns <= 0 || position < 0 || position > m_pRoot->columnCount())
        return false;
    beginInsertColumns(parent, position, position + columns - 1);
    // The change is made at the root whichever parent is passed, as the column count is taken from
    // there; parent serves only the notification.
    const bool ok = m_pRoot->insertColumns(position, columns);
    endInsertColumns();
    return ok;
}

bool QTreeViewModel::removeColumns(int position, int columns, const QModelIndex& parent) {
    if (!m_pRoot || columns <= 0 || position < 0 || position + columns > m_pRoot->columnCount())
        return false;
    beginRemoveColumns(parent, position, position + columns - 1);
    const bool ok = m_pRoot->removeColumns(position, columns);
    endRemoveColumns();
    if (m_pRoot->columnCount() == 0 && m_pRoot->childCount() > 0) {
        // Rows without any column cannot be shown; they go with the last column.
        beginRemoveRows(QModelIndex(), 0, m_pRoot->childCount() - 1);
        m_pRoot->removeChildren(0, m_pRoot->childCount(), true);
        endRemoveRows();
    }
    return ok;
}

void QTreeViewModel::ResetRoot(const QStringList& headers, bool ownsDescendants, bool closePreviews) {
    // Opens before the old root is deleted so that views let go of their indexes while the nodes
    // still exist.
    beginResetModel();
    if (m_pRoot) {
        // Set on the old root before its deletion, so the flags are in force while the old tree is
        // torn down; the new root gets the same values below.
        m_pRoot->m_bOwnsDescendants = ownsDescendants;
        m_pRoot->m_bClosePreviews = closePreviews;
        delete m_pRoot;
    }
    auto* payload = new CtreeitemData;
    payload->m_nNodeType = TreeNodeRoot;
    // value(0) gives an empty name for an empty header list, where indexing would fail.
    payload->m_strName = headers.value(0);
    payload->m_nID = 0;
    QVector<QVariant> columns;
    columns.reserve(headers.size());
    for (const QString& h : headers)
        columns.append(h);
    m_pRoot = new TreeItem(columns, QVariant::fromValue<CtreeitemData*>(payload), nullptr);
    m_pRoot->m_bOwnsDescendants = ownsDescendants;
    m_pRoot->m_bClosePreviews = closePreviews;
    endResetModel();
}

// Needs a non-null parent and the matching index in this model, and checks neither; AppendItem is
// the entry for callers who are unsure of the index.
void QTreeViewModel::AddChildItem(TreeItem* item, TreeItem* parentItem, const QModelIndex& parentIndex,
                                  bool atEnd) {
    const int row = atEnd ? parentItem->childCount() : 0;
    beginInsertRows(parentIndex, row, row);
    atEnd ? parentItem->appendChild(item) : parentItem->prependChild(item);
    endInsertRows();
}

void QTreeViewModel::AppendItem(TreeItem* item, TreeItem* parentItem, const QModelIndex& parentIndex,
                                bool atEnd) {
    // The notification must name this model's index of the parent node; an index of another
    // model (or none) would leave the views with a wrong row count.
    QModelIndex index = parentIndex;
    // For the root the passed index is invalid, and indexOfItem returns an invalid index again,
    // which is the right one for top-level rows.
    if (!index.isValid() || index.model() != this || getItem(index) != parentItem)
        index = indexOfItem(parentItem);
    AddChildItem(item, parentItem, index, atEnd);
}

void QTreeViewModel::AddChildItems(const std::vector<TreeItem*>& items, TreeItem* parentItem,
                                   bool atEnd) {
    // Nothing is taken over on this exit: with a null parent the nodes remain the caller's.
    if (items.empty() || !parentItem)
        return;
    const int count = static_cast<int>(items.size());
    const int first = atEnd ? parentItem->childCount() : 0;
    // One notification covers the run: 3 items added at the end of 10 rows announce 10 to 12, at
    // the front 0 to 2.
    beginInsertRows(indexOfItem(parentItem), first, first + count - 1);
    if (atEnd) {
        // Only a run at least as long as the list makes room at once; shorter runs leave the
        // list its own growth, or runs of a few rows each would copy it every time.
        if (count >= first)
            parentItem->m_children.reserve(first + count);
        for (TreeItem* item : items)
            parentItem->appendChild(item);
    } else {
        // Prepending backwards keeps the given order: for A, B, C the list grows as C, then B C,
        // then A B C.
        for (int i = count - 1; i >= 0; --i)
            parentItem->prependChild(items[static_cast<size_t>(i)]);
    }
    endInsertRows();
}

// Builds the cells of a top-level row from the payload's binary record, one per column from left
// to right. An empty result means that the payload's type, class or record does not yield such a
// row, and InsertTopItem then refuses it.
QVector<QVariant> QTreeViewModel::TopItemColumns(const CtreeitemData* payload) {
    QVector<QVariant> cols;
    if (!payload)
        return cols;
    if (payload->m_nNodeType == TreeNodeAccount) {
        auto* account = dynamic_cast<const CTreeItemAccountData*>(payload);
        if (!account)
            return cols;
        const char* r = account->Record();
        const size_t n = account->RecordSize();
        // Fields are named by byte offset and width: text(146, 193) reads bytes 146 to 338 of the
        // record.
        auto text = [&](size_t off, size_t w) { return record::Text(r, n, off, w); };
        const int areaId = record::Value<int32_t>(r, n, 352);
        QString area;
        // An area without a known name shows its id as an unsigned number, so -1 appears as
        // 4294967295.
        if (!treeHost().AreaName(areaId, &area))
            area = QString::number(static_cast<uint32_t>(areaId));
        cols << text(146, 193) << text(1, 128) << record::DateText(record::Value<int64_t>(r, n, 3184))
             << record::DateText(record::Value<int64_t>(r, n, 344))
             << QString::number(record::Value<int32_t>(r, n, 3200))
             << QString::number(record::Value<int32_t>(r, n, 3204)) << area << text(356, 193)
             << text(549, 97) << text(678, 32) << text(646, 32) << text(710, 769) << text(1479, 97)
             << text(1608, 32) << text(1576, 32) << text(1640, 769) << text(2409, 769);
    } else if (payload->m_nNodeType == TreeNodeRealTimeAlarm) {
        auto* alarm = dynamic_cast<const CAlarmMsgData*>(payload);
        if (!alarm || !alarm->m_pAlarmInfo)
            return cols;
        const char* r = alarm->Record();
        const size_t n = CAlarmMsgData::RecordBytes;
        auto text = [&](size_t off, size_t w) { return record::Text(r, n, off, w); };
        const QString eventCode = text(224, 32);
        // The order matters beyond display: the event text lands in column 6, the column
        // AlarmForeground colours by class. A cell inserted before it would need that number
        // changed too.
        cols << text(801, 128) << text(946, 193) << text(640, 32)
             << QString::number(record::Value<int8_t>(r, n, 672)) << text(0, 16) << eventCode
             << treeHost().AlarmEventText(eventCode)
             << QStringLiteral("%1:%2")
                    .arg(record::Value<uint8_t>(r, n, 756))
                    .arg(record::Value<uint8_t>(r, n, 673))
             << text(674, 66) << record::Value<float>(r, n, 740) << record::Value<float>(r, n, 744)
             << record::Value<float>(r, n, 748) << record::Value<int32_t>(r, n, 752);
    }
    return cols;
}

bool QTreeViewModel::InsertTopItem(CtreeitemData* payload, bool atEnd) {
    if (!m_pRoot || !payload)
        return false;
    const QVector<QVariant> cols = TopItemColumns(payload);
    // On false the payload has not been attached to any node and stays with the caller.
    if (cols.isEmpty())
        return false;
    auto* item = new TreeItem(cols, QVariant::fromValue(payload), m_pRoot);
    AddChildItem(item, m_pRoot, QModelIndex(), atEnd);
    return true;
}

void QTreeViewModel::SetRootNumber(int value) {
    if (m_pRoot)
        m_pRoot->setData(1, value, RolePayload);
}

// Unlike setData with RolePayload, this emits dataChanged, so views redraw the row after its
// payload changes.
bool QTreeViewModel::SetItemPayload(const QModelIndex& index, int column, const QVariant& value) {
    if (!index.isValid())
        return false;
    getItem(index)->setData(column, value, RolePayload);
    emit dataChanged(index, index);
    return true;
}

void QTreeViewModel::UpdateAreaName(int areaId, const QString& name) {
    // RoleNumericId is answered by areas, user lists and several other row types alike, so their
    // ids share one search; of several hits the first is renamed.
    const QModelIndexList hits = match(index(0, 0), RoleNumericId, areaId, -1, TreeMatchFlags);
    if (hits.isEmpty())
        return;
    const QModelIndex hit = hits.first();
    if (getItem(hit)->setData(hit.column(), name, Qt::EditRole))
        emit dataChanged(hit, hit);
}

// Works on the current device list's model when there is one, otherwise on this model, so the
// renamed row and the signal may belong to another model.
void QTreeViewModel::UpdateChannelName(const QString& devId, int channel, const QString& name) {
    QDevTreeView* list = treeHost().CurrentDeviceList();
    QTreeViewModel* searched = list ? list->TreeModel() : nullptr;
    if (!searched)
        searched = this;
    // data compares rows with these stored values, so they are set on the searched model before
    // match. They stay set afterwards and the text is shared with the key text roles, so a later
    // search by text has to set its own.
    searched->SetKeyText(devId);
    searched->SetKeyChannel(channel);
    // The role gives 1 only for a channel row with both this device id and this number; one hit is
    // enough and ends the search.
    const QModelIndexList hits = searched->match(searched->index(0, 0), RoleKeyChannelMatch, 1, 1,
                                                 TreeMatchFlags);
    if (hits.isEmpty())
        return;
    const QModelIndex hit = hits.first();
    if (searched->getItem(hit)->setData(hit.column(), name, Qt::EditRole))
        emit searched->dataChanged(hit, hit);
}

void QTreeViewModel::SetAlarmLogKey(const QByteArray& key16) {
    // RoleAlarmLogKeyMatch compares a 16-byte slice for equality, so the key must have exactly
    // that length. Longer input is cut, and a 5-byte key gets 11 zero bytes appended.
    m_alarmLogKey = key16.left(16);
    m_alarmLogKey.append(QByteArray(16 - m_alarmLogKey.size(), '\0'));
}

void QTreeViewModel::SetChildrenStatusBits(const QModelIndex& index, quint64 mask, bool add) {
    TreeItem* parentItem = getItem(index);
    DeviceStatusTable& status = treeHost().DeviceStatus();
    // Only direct children are visited. Channel rows of one device carry the same id, so the same
    // word is changed repeatedly, which is harmless because setting or clearing a mask twice gives
    // the same result.
    for (TreeItem* child : qAsConst(parentItem->m_children)) {
        CtreeitemData* p = child->payload();
        if (!p)
            continue;
        // With mask 4, adding turns word 1 into 5 and clearing turns 5 back into 1; other bits are
        // kept.
        status.ModifyExisting(p->m_strID, [&](quint64 w) { return add ? (w | mask) : (w & ~mask); });
    }
}

// At most one thread per model: a repeated call returns at once, and the destructor stops the
// thread.
void QTreeViewModel::StartDelayDeleteThread() {
    if (m_pDelayDeleteThread)
        return;
    m_pDelayDeleteThread = new QDelayDeleteItemThread(this);
    m_pDelayDeleteThread->start(QThread::InheritPriority);
}

// --- presentation --------------------------------------------------------------------------------

QVariant QTreeViewModel::DeviceIcon(const TreeItem* item, const CtreeitemData* p) const {
    const TreeIcons& set = icons();
    const quint64 word = treeHost().DeviceStatus().Word(p->m_strID);
    // A zero status word is how an offline device is recognised, here and in RoleOnlineDevice.
    if (word == 0)
        return set.offline;
    // Asking for the icon has a side effect: an online device that should have channels but shows
    // no child rows gets them requested through the main device tree. This can recur at each
    // repaint until rows exist, and is left out for views in key text mode.
    if (item->childCount() == 0 && hasChannelRows(p->m_nDevKind) &&
        !(m_pOwnerView && m_pOwnerView->IsKeyTextMode())) {
        if (QDevTreeView* main = treeHost().MainDeviceTree())
            main->UpdateDevChnnlInfo(p->m_strID);
    }
    // Tested before the at-home bit, so away wins if both are set; an online device with neither
    // bit shows as disarmed.
    if (word & DeviceStatusTable::ArmedAwayBit)
        return set.armedAway;
    if (word & DeviceStatusTable::ArmedAtHomeBit)
        return set.armedAtHome;
    return set.disarmed;
}

QVariant QTreeViewModel::AlarmForeground(const CtreeitemData* p, int column) const {
    int state = 0;
    int colourIndex = 0;
    bool classColumn = false;
    if (p->m_nNodeType == TreeNodeRealTimeAlarm) {
        auto* alarm = dynamic_cast<const CAlarmMsgData*>(p);
        if (alarm && alarm->m_pAlarmInfo) {
            state = alarm->m_nState;
            colourIndex = record::Value<uint8_t>(alarm->Record(), CAlarmMsgData::RecordBytes, 758);
        }
        // Column 6 holds the event text that TopItemColumns puts there.
        classColumn = column == 6;
    } else if (p->m_nNodeType == TreeNodeAlarmLog) {
        if (auto* log = dynamic_cast<const CTreeItemAlarmLogData*>(p)) {
            state = record::Value<uint8_t>(log->Record(), log->RecordSize(), 4552);
            // The alarm data starts 8 bytes into a log record, so the colour index found at 758 in
            // a live alarm is at 766 here. RoleAlarmLogKeyMatch skips the same 8 bytes.
            colourIndex = record::Value<uint8_t>(log->Record(), log->RecordSize(), 8 + 758);
        }
        classColumn = column == 3;
    }
    QColor colour(0, 0, 0, 255);
    // Ordinary cells leave here in black, which spares opening the settings file for every painted
    // cell.
    if (state != 3 && !classColumn)
        return colour;
    QSettings ini(treeHost().OptionIniPath(), QSettings::IniFormat);
    if (state == 3)
        readColour(ini, QStringLiteral("AlarmItemColor/UnreadAcolor"), &colour);
    // Read after the unread colour and so replaces it in the class column: state 3 with index 2
    // takes AcolorDiy2 there and UnreadAcolor in the other columns.
    if (classColumn)
        readColour(ini, QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(colourIndex), &colour);
    return colour;
}

QVariant QTreeViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    TreeItem* item = getItem(index);
    CtreeitemData* p = item->payload();
    // The value -1 keeps a row without payload out of the type tests below.
    const int type = p ? p->m_nNodeType : -1;

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->data(index.column(), role);
    case Qt::DecorationRole:
        if (index.column() != 0 || !p)
            return QVariant();
        if (type == TreeNodeDevice)
            return DeviceIcon(item, p);
        if (type == TreeNodeChannel) {
            const quint64 word = treeHost().DeviceStatus().Word(p->m_strID);
            if (DeviceStatusTable::IsRecording(word, p->m_nNumber))
                return icons().recording;
            return QVariant();
        }
        if (type == TreeNodeUserListSub)
            return icons().user;
        return QVariant();
    case Qt::ForegroundRole:
        // Device log rows pass this test but match neither branch of AlarmForeground, so they come
        // out black.
        if (type == TreeNodeRealTimeAlarm || type == TreeNodeAlarmLog || type == TreeNodeDeviceLog)
            return AlarmForeground(p, index.column());
        return QVariant();
    case Qt::CheckStateRole:
        if (!m_bCheckable || index.column() != 0)
            return QVariant();
        return item->isChecked() ? Qt::Checked : Qt::Unchecked;
    default:
        break;
    }

    // The custom roles are taken as one continuous range; a role numbered beyond RoleOptRecordId
    // would need this bound moved.
    if (role < RolePayload || role > RoleOptRecordId)
        return QVariant();
    // Answered before the null test and from column 0, so the payload can be fetched through an
    // index of any column.
    if (role == RolePayload || role == RoleOptPayload)
        return item->data(0, RolePayload);
    if (!p)
        return QVariant();

    // An invalid value means that the role does not apply to this row type, which keeps such rows
    // out of match results. Yes or no roles return 1 or 0 so that a search can ask for either.
    switch (role) {
    case RoleNumericId:
        switch (type) {
        case TreeNodeRoot: case TreeNodeArea: case TreeNodeNewArea: case TreeNodeUserList:
        case TreeNodePreDistribution: case TreeNodeAlarmLog:
            return p->m_nID;
        default:
            return QVariant();
        }
    case RoleIdText:
        if (type == TreeNodeDevice || type == TreeNodeChannel || type == TreeNodeAccount ||
            type == TreeNodeAlarmLog)
            return p->m_strID;
        return QVariant();
    case RoleName:
        if (type == TreeNodeDevice || type == TreeNodeChannel || type == TreeNodeAccount)
            return p->m_strName;
        return QVariant();
    case RoleNameBracketed:
        if (type == TreeNodeDevice)
            return bracketedName().match(p->m_strName).hasMatch() ? 1 : 0;
        return QVariant();
    case RoleKeyTextMatch:
        if (type == TreeNodeDevice)
            return (p->m_strName.contains(m_strKeyText) || p->m_strID.contains(m_strKeyText)) ? 1 : 0;
        return QVariant();
    // Unlike Qt::CheckStateRole, this answers in every column and also when the model is not
    // checkable.
    case RoleCheckState:
        if (type == TreeNodeDevice || type == TreeNodeUserListSub)
            return getItem(index.sibling(index.row(), 0))->isChecked() ? int(Qt::Checked)
                                                                        : int(Qt::Unchecked);
        return QVariant();
    case RoleUserId:
        if (type == TreeNodeUserListSub)
            return p->m_strID;
        return QVariant();
    case RoleOptKey:
        if (type == TreeNodeOptRecord || type == TreeNodeOptSubRecord) {
            if (auto* opt = dynamic_cast<const COptLogData*>(p))
                return opt->m_strKey;
        }
        return QVariant();
    case RoleOptRecordId:
        if (type == TreeNodeOptRecord || type == TreeNodeOptSubRecord) {
            // Passed as a plain unsigned 64-bit number, a type QVariant can compare, so match can
            // find the record by its id.
            if (auto* opt = dynamic_cast<const COptLogData*>(p))
                return QVariant::fromValue<qulonglong>(opt->m_recordId.value);
        }
        return QVariant();
    case RoleAlarmLogKeyMatch:
        if (type == TreeNodeAlarmLog) {
            if (auto* log = dynamic_cast<const CTreeItemAlarmLogData*>(p))
                return log->m_record.mid(8, 16) == m_alarmLogKey ? 1 : 0;
        }
        return QVariant();
    case RoleKeyChannelMatch:
        if (type == TreeNodeChannel)
            return (p->m_strID == m_strKeyText && p->m_nNumber == m_nKeyChannel) ? 1 : 0;
        return QVariant();
    // The same value for each device row, so a search for 2 collects all devices whether online or
    // not.
    case RoleDeviceMark:
        return type == TreeNodeDevice ? QVariant(2) : QVariant();
    case RoleDeviceId:
        return type == TreeNodeDevice ? QVariant(p->m_strID) : QVariant();
    // Gives a value for online devices only, which lets one match call gather them.
    case RoleOnlineDevice:
        if (type == TreeNodeDevice && treeHost().DeviceStatus().Word(p->m_strID) != 0)
            return int(TreeNodeDevice);
        return QVariant();
    case RoleAlarmKey:
        if (type == TreeNodeRealTimeAlarm) {
            if (auto* alarm = dynamic_cast<const CAlarmMsgData*>(p))
                if (alarm->m_pAlarmInfo)
                    return record::Text(alarm->Record(), CAlarmMsgData::RecordBytes, 0, 16);
        }
        return QVariant();
    case RoleUserKeyTextMatch:
        if (type == TreeNodeUserListSub)
            return (p->m_strName.contains(m_strKeyText) || p->m_strID.contains(m_strKeyText)) ? 1 : 0;
        return QVariant();
    default:
        return QVariant();
    }
}

void QTreeViewModel::SetCheckRecursive(const QModelIndex& index, int value) {
    TreeItem* item = getItem(index);
    // Any other value, such as partially checked, leaves this row's mark alone but is still passed
    // down. Parents are not adjusted when a child changes.
    if (value == Qt::Unchecked || value == Qt::Checked) {
        item->setChecked(value == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    // Child indexes are built in column 0, where the check box is shown.
    for (int r = 0; r < item->childCount(); ++r)
        SetCheckRecursive(this->index(r, 0, index), value);
}

bool QTreeViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    TreeItem* item = getItem(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!item->setData(index.column(), value, Qt::DisplayRole))
            return false;
        emit dataChanged(index, index);
        return true;
    case RolePayload:
        // No dataChanged here; SetItemPayload is the variant that tells the views.
        return item->setData(index.column(), value, RolePayload);
    case Qt::CheckStateRole:
        if (!m_bCheckable || index.column() != 0)
            return false;
        // Checking a row carries its new state to the whole subtree, with a signal for each
        // changed row.
        SetCheckRecursive(index, value.toInt());
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags QTreeViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The check box column leaves out the editable flag, so a view does not open a text editor
    // there; the remaining cells are editable.
    if (m_bCheckable && index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}
