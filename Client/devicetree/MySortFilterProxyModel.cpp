/*
 * Filters, sorts, colours and checks the rows of a device tree for its view. filterAcceptsRow
 * fetches a row's payload and judges it by node type, in one of two modes selected by
 * m_bKeyTextMode. In normal mode an area is accepted by searching below it for an acceptable row,
 * and accepted devices are remembered in a list so that later questions get the same answer.
 * SetFilterText empties that list and the count before it starts a new pass. Check marks live in
 * the tree items, which data() reads and setData() writes directly.
 */
#include "MySortFilterProxyModel.h"

#include <QCollator>
#include <QColor>
#include <QCoreApplication>
#include <QSettings>

#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "CTreeItemDevOnOfflineLogData.h"
#include "CTreeItemPredistributionData.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "RecordField.h"
#include "TreeHost.h"
#include "TreeItem.h"
#include "TreeItemRole.h"

// Both are globals shared by all proxies, so SetFilterText on one clears them for the others too.
// The list holds devices accepted in normal mode; the count also rises for accounts and for
// devices in key text mode, so the two can differ.
int MatchedDeviceCount = 0;
QList<CtreeitemData*> MatchedDeviceList;

namespace {

// QSettings splits an unquoted 255,0,0 into a string list, while a quoted value stays one string;
// joining the list brings both to the same form. A missing key gives black and true. Only a value
// without exactly three parts returns false, and then the caller's colour is left as it was.
bool readColour(const QSettings& ini, const QString& key, QColor* colour) {
    const QVariant v = ini.value(key, QStringLiteral("0,0,0"));
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                          : v.toString();
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    *colour = QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), 255);
    return true;
}

// The collator is built on first use and kept, so a default locale set later does not change the
// sort order.
const QCollator& collator() {
    // The C locale would compare by code point, putting "B" before "a".
    static const QCollator c(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    return c;
}

}  // namespace

MySortFilterProxyModel::MySortFilterProxyModel(QDevTreeView* parentView, bool keyTextMode, bool checkable)
    : QSortFilterProxyModel(parentView), m_pView(parentView), m_bCheckable(checkable),
      m_bKeyTextMode(keyTextMode) {}

QTreeViewModel* MySortFilterProxyModel::TreeSource() const {
    return qobject_cast<QTreeViewModel*>(sourceModel());
}

CtreeitemData* MySortFilterProxyModel::PayloadAt(int sourceRow, const QModelIndex& sourceParent) const {
    // A pass asks for every row of the tree: the tree model's nodes are read directly, without an
    // index and a variant per row.
    if (m_pTreeSource && m_pTreeSource == sourceModel()) {
        const TreeItem* parent = m_pTreeSource->getItem(sourceParent);
        const TreeItem* item = parent ? parent->child(sourceRow) : nullptr;
        return item ? item->payload() : nullptr;
    }
    return PayloadOf(sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), RolePayload));
}

// Runs inside the filter pass for each accepted device, so the header is written only when the
// number has changed. The setters store -1, which equals no real count and forces the next write.
void MySortFilterProxyModel::ShowMatchedDeviceCount() const {
    if (!m_pView || MatchedDeviceCount == m_nHeaderCount)
        return;
    m_nHeaderCount = MatchedDeviceCount;
    m_pView->SetHeaderText(QStringLiteral("%1[%2/16]")
                               .arg(QCoreApplication::translate("MySortFilterProxyModel", "所有前16个匹配的设备"))
                               .arg(MatchedDeviceCount),
                           0);
}

void MySortFilterProxyModel::SetFilterText(const QRegularExpression& pattern) {
    // The reset has to come before the pattern is set, because setting it filters the rows at once
    // and would otherwise find devices accepted under the old pattern.
    MatchedDeviceCount = 0;
    MatchedDeviceList.clear();
    m_nHeaderCount = -1;
    if (m_bKeyTextMode) {
        if (QTreeViewModel* source = TreeSource())
            source->SetKeyText(pattern.pattern());
    }
    // One pass judges every row again: a new pattern makes it by itself; the same pattern needs it
    // asked for, because the pass counters were reset above.
    if (pattern != filterRegularExpression())
        setFilterRegularExpression(pattern);
    else
        invalidateFilter();
}

void MySortFilterProxyModel::setSourceModel(QAbstractItemModel* source) {
    if (source == sourceModel())
        return;
    // Without this, removals in the old source would go on clearing the list during passes over
    // the new one. Disconnecting a handle that was never connected does nothing, so the first call
    // needs no check.
    disconnect(m_resetConnection);
    disconnect(m_removeConnection);
    m_pTreeSource = qobject_cast<QTreeViewModel*>(source);
    if (source) {
        // Rows that go take their payloads with them; a pointer kept in the pass list could be
        // handed out again to a new row, which would then pass as already accepted.
        auto forgetPass = [] { MatchedDeviceList.clear(); };
        m_resetConnection = connect(source, &QAbstractItemModel::modelAboutToBeReset, this, forgetPass);
        m_removeConnection = connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetPass);
    }
    QSortFilterProxyModel::setSourceModel(source);
}

// Both bounds are inclusive, and an invalid bound leaves its side open: with only a minimum set,
// any later time passes.
bool MySortFilterProxyModel::InDateRange(const QDateTime& value) const {
    if (m_minimumDate.isValid() && value < m_minimumDate)
        return false;
    if (m_maximumDate.isValid() && value > m_maximumDate)
        return false;
    return true;
}

void MySortFilterProxyModel::SetDateRange(const QDateTime& minimum, const QDateTime& maximum) {
    m_minimumDate = minimum;
    m_maximumDate = maximum;
    m_nHeaderCount = -1;
    invalidateFilter();
}

void MySortFilterProxyModel::SetTypeFilter(int typeFilter) {
    m_nTypeFilter = typeFilter;
    m_nHeaderCount = -1;
    invalidateFilter();
}

// Matches anywhere in the text, so "cam" accepts "webcam1" and an empty pattern accepts
// everything. Case handling comes from the options of the expression.
bool MySortFilterProxyModel::Matches(const QString& text) const {
    return text.contains(filterRegularExpression());
}

bool MySortFilterProxyModel::AcceptsKeyTextMode(const QModelIndex& sourceIndex,
                                                const CtreeitemData* p) const {
    switch (p->m_nNodeType) {
    case TreeNodeRoot:
    case TreeNodeArea: {
        // Asks the source for a single hit, which is enough to keep the container. The device
        // limit is tested here on containers, not on the devices themselves.
        const QModelIndexList hits =
            sourceModel()->match(sourceIndex, RoleKeyTextMatch, 1, 1, TreeMatchFlags);
        return !hits.isEmpty() && MatchedDeviceCount < MaxMatchedDevices;
    }
    case TreeNodeDevice:
        if (!Matches(p->m_strName))
            return false;
        ++MatchedDeviceCount;
        return true;
    default:
        return false;
    }
}

bool MySortFilterProxyModel::AcceptsNormalMode(int sourceRow, const QModelIndex& sourceParent,
                                               const CtreeitemData* p) const {
    switch (p->m_nNodeType) {
    case TreeNodeRoot:
    case TreeNodeArea: {
        // Goes down through filterAcceptsRow and stops at the first accepted row, so an empty area
        // is hidden. For root, area, device "Gate" and the pattern "Gate", the question about the
        // root already enters the device in the list; when the proxy later asks about the area and
        // the device, both answers come from that entry.
        const QModelIndex self = sourceModel()->index(sourceRow, 0, sourceParent);
        const int children = sourceModel()->rowCount(self);
        for (int r = 0; r < children; ++r)
            if (filterAcceptsRow(r, self))
                return true;
        return false;
    }
    case TreeNodeChannel:
        // Channel names are not tested and use up none of the limit. A channel still appears only
        // below an accepted device, since the proxy drops the children of a rejected row.
        return true;
    case TreeNodeDevice: {
        auto* device = const_cast<CtreeitemData*>(p);
        // A device accepted earlier in this pass stays accepted: the proxy asks about a row more
        // than once (its area asks first), and the answer must not change between the calls.
        if (!MatchedDeviceList.contains(device)) {
            // The limit is held against the list rather than the count, because the count includes
            // matches that are not in the list.
            if (MatchedDeviceList.size() >= MaxMatchedDevices || !Matches(p->m_strName))
                return false;
            MatchedDeviceList.append(device);
            ++MatchedDeviceCount;
        }
        ShowMatchedDeviceCount();
        return true;
    }
    case TreeNodeAccount: {
        if (!Matches(p->m_strName))
            return false;
        auto* account = dynamic_cast<const CTreeItemAccountData*>(p);
        if (!account)
            return false;
        const char* r = account->Record();
        const size_t n = account->RecordSize();
        // The fields are read at fixed byte offsets, which must follow the layout of the account
        // record. Both times have to lie in the range: for 1 to 31 January, an account with times
        // 10 January and 1 March is rejected.
        const QDateTime created = QDateTime::fromSecsSinceEpoch(record::Value<int64_t>(r, n, 3184));
        const QDateTime expires = QDateTime::fromSecsSinceEpoch(record::Value<int64_t>(r, n, 344));
        const int type = record::Value<uint8_t>(r, n, 0);
        if (!InDateRange(created) || !InDateRange(expires))
            return false;
        if (m_nTypeFilter != 0 && m_nTypeFilter != type)
            return false;
        ++MatchedDeviceCount;
        return true;
    }
    case TreeNodePreDistribution: {
        const bool textMatch = (!p->m_strID.isEmpty() && Matches(p->m_strID)) ||
                               (!p->m_strName.isEmpty() && Matches(p->m_strName));
        if (!textMatch)
            return false;
        if (m_nTypeFilter == 0)
            return true;
        // The filter value is the state plus one, which leaves 0 free for "no filter": filter 1
        // selects state 0 and filter 3 selects state 2. A payload of another class gets -1, which
        // would need filter 0 to match, and that case has already returned.
        auto* request = dynamic_cast<const CTreeItemPredistributionData*>(p);
        const int state = request ? record::Value<uint8_t>(request->Record(), request->RecordSize(), 4001)
                                  : -1;
        return state == m_nTypeFilter - 1;
    }
    case TreeNodeAlarmLog:
    case TreeNodeDeviceLog:
    case TreeNodeExpiredDevice:
    case TreeNodePayLog:
        // The empty checks matter for patterns that match an empty string: a row with neither id
        // nor name stays hidden even then.
        return (!p->m_strID.isEmpty() && Matches(p->m_strID)) ||
               (!p->m_strName.isEmpty() && Matches(p->m_strName));
    default:
        return false;
    }
}

bool MySortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    CtreeitemData* p = PayloadAt(sourceRow, sourceParent);
    if (!p)
        return false;
    // The index is built here only for key text mode, which needs it as the start of its search;
    // normal mode builds one just for containers.
    if (m_bKeyTextMode)
        return AcceptsKeyTextMode(sourceModel()->index(sourceRow, 0, sourceParent), p);
    return AcceptsNormalMode(sourceRow, sourceParent, p);
}

bool MySortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
    // Dates are compared as times, not by their displayed text. Other values, numbers included,
    // are compared as text, so "10" sorts before "9".
    if (l.typeId() == QMetaType::QDateTime)
        return l.toDateTime() < r.toDateTime();
    return collator().compare(l.toString(), r.toString()) < 0;
}

QVariant MySortFilterProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const QModelIndex source = mapToSource(index);
    QTreeViewModel* tree = TreeSource();
    if (!source.isValid() || !tree)
        return QVariant();
    TreeItem* item = tree->getItem(source);

    if (m_bCheckable && role == Qt::CheckStateRole && index.column() == 0)
        return item->isChecked() ? Qt::Checked : Qt::Unchecked;

    // The colours of the rows are their texts' colours: painted as the background too, they hide
    // the text (black on black by default), so rows keep the view's background.
    if (role == Qt::BackgroundRole)
        return QVariant();
    if (role == Qt::ForegroundRole) {
        CtreeitemData* p = item->payload();
        if (!p)
            return QVariant();
        switch (p->m_nNodeType) {
        case TreeNodeAlarmLog: {
            QColor colour(0, 0, 0);
            auto* log = dynamic_cast<const CTreeItemAlarmLogData*>(p);
            if (!log)
                return colour;
            QSettings ini(treeHost().OptionIniPath(), QSettings::IniFormat);
            // Later steps override earlier ones: black, then the unread colour if the byte is 3,
            // then for column 3 the numbered colour. An index of 2 reads AcolorDiy2; if that key
            // is missing, the default makes column 3 black even in a row that has the unread
            // colour.
            if (record::Value<uint8_t>(log->Record(), log->RecordSize(), 4552) == 3)
                readColour(ini, QStringLiteral("AlarmItemColor/UnreadAcolor"), &colour);
            if (index.column() == 3) {
                const int colourIndex = record::Value<uint8_t>(log->Record(), log->RecordSize(), 8 + 758);
                readColour(ini, QStringLiteral("AlarmItemColor/AcolorDiy%1").arg(colourIndex), &colour);
            }
            return colour;
        }
        case TreeNodeDeviceLog: {
            if (index.column() != 3)
                return QVariant();
            auto* log = dynamic_cast<const CTreeItemDevOnOfflineLogData*>(p);
            // A payload of another class gives code 0 and so falls into the red case.
            const int code = log ? record::Value<int32_t>(log->Record(), log->RecordSize(), 408) : 0;
            return code == 221048 ? QColor(0, 255, 0) : QColor(255, 0, 0);
        }
        case TreeNodeAccount:
            return p->m_strID == treeHost().CurrentAccountName() ? QColor(0, 0, 255) : QColor(0, 0, 0);
        default:
            return QVariant();
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

bool MySortFilterProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (m_bCheckable && role == Qt::CheckStateRole && index.column() == 0) {
        QTreeViewModel* tree = TreeSource();
        const QModelIndex source = mapToSource(index);
        if (!tree || !source.isValid())
            return false;
        const int v = value.toInt();
        // The mark is set on the item itself, not through the source model's setData, so the proxy
        // announces the change for its view. A partially checked value changes no mark.
        if (v == Qt::Unchecked || v == Qt::Checked) {
            tree->getItem(source)->setChecked(v == Qt::Checked);
            emit dataChanged(index, index, {Qt::CheckStateRole});
        }
        // Passes the value down to the children. The row count is the proxy's, so rows hidden by
        // the filter keep their marks: checking an area with three devices, one of them filtered
        // out, marks two.
        for (int r = 0; r < rowCount(index); ++r)
            setData(this->index(r, 0, index), value, role);
        return true;
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags MySortFilterProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The check column leaves out the editable flag, whereas the return below adds it whatever the
    // source model says.
    if (m_bCheckable && index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return QSortFilterProxyModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
