/*
 * Implements one tree node: ordered children, column values and a variant holding the payload
 * pointer. Nothing here notifies a view, so whoever changes a displayed tree must announce the
 * change around these calls. What a destructor frees depends on m_bOwnsDescendants, on
 * m_bClosePreviews for device previews, and on the payload's node type.
 */
#include "TreeItem.h"

#include "TreeHost.h"
#include "TreeItemRole.h"

TreeItem::TreeItem(const QVector<QVariant>& columns, const QVariant& payload, TreeItem* parent)
    : m_pParent(parent), m_payload(payload) {
    setColumns(columns);
}

TreeItem::TreeItem(const QVariant& column, CtreeitemData* payload, TreeItem* parent)
    : m_pParent(parent), m_payload(QVariant::fromValue(payload)), m_bOneColumn(true), m_oneColumn(column) {}

// The node does not remove itself from its parent's list, so one deleted on its own must be
// detached first, as removeChildren does.
TreeItem::~TreeItem() {
    CtreeitemData* p = payload();
    m_pParent = nullptr;
    // Each child's destructor reads these flags, so they are handed down before deletion; setting
    // them on the top node thus reaches the whole subtree. Children that are not owned stay alive
    // without a parent.
    for (TreeItem* c : qAsConst(m_children)) {
        c->m_bOwnsDescendants = m_bOwnsDescendants;
        c->m_bClosePreviews = m_bClosePreviews;
        c->m_pParent = nullptr;
    }
    if (m_bOwnsDescendants)
        qDeleteAll(m_children);
    m_children.clear();

    if (p) {
        switch (p->m_nNodeType) {
        case TreeNodeDevice:
            if (m_bOwnsDescendants && m_bClosePreviews) {
                // Closes both streams, 0 and 1, for every entry of m_listExtra, while the payload
                // still holds the id.
                for (int j = 0; j < p->m_listExtra.size(); ++j) {
                    treeHost().PreviewInMainView(true, p->m_strID, j, 0);
                    treeHost().PreviewInMainView(true, p->m_strID, j, 1);
                }
            }
            if (m_bOwnsDescendants)
                delete p;
            break;
        // These kinds free their payload even when m_bOwnsDescendants is false; device and other
        // rows then leave theirs alive.
        case TreeNodeAccount:
        case TreeNodeOptRecord:
        case TreeNodeOptSubRecord:
        case TreeNodeRealTimeAlarm:
        case TreeNodeAlarmLog:
        case TreeNodeDeviceLog:
            delete p;
            break;
        default:
            if (m_bOwnsDescendants)
                delete p;
            break;
        }
    }
}

CtreeitemData* TreeItem::payload() const { return PayloadOf(m_payload); }

TreeItem* TreeItem::child(int row) const {
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int TreeItem::row() const {
    if (!m_pParent)
        return 0;
    const QList<TreeItem*>& siblings = m_pParent->m_children;
    // The remembered row is trusted only if this node still sits there. After a prepend, a node
    // remembered at 0 finds a sibling in that place, searches the list and stores 1.
    if (m_rowHint < siblings.size() && siblings.at(m_rowHint) == this)
        return m_rowHint;
    m_rowHint = siblings.indexOf(const_cast<TreeItem*>(this));
    return m_rowHint;
}

void TreeItem::appendChild(TreeItem* item) {
    item->m_pParent = this;
    item->m_rowHint = m_children.size();
    m_children.append(item);
}

void TreeItem::prependChild(TreeItem* item) {
    item->m_pParent = this;
    m_children.prepend(item);
}

void TreeItem::insertChild(int position, TreeItem* item) {
    item->m_pParent = this;
    m_children.insert(position, item);
}

QVector<QVariant> TreeItem::columns() const {
    return m_bOneColumn ? QVector<QVariant>{m_oneColumn} : m_columns;
}

// A single value is kept in m_oneColumn with the vector left empty; any other count, including
// zero, uses the vector.
void TreeItem::setColumns(const QVector<QVariant>& columns) {
    m_bOneColumn = columns.size() == 1;
    m_oneColumn = m_bOneColumn ? columns.first() : QVariant();
    m_columns = m_bOneColumn ? QVector<QVariant>() : columns;
}

QVariant TreeItem::data(int column, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column < 0 || column >= columnCount())
            return QVariant();
        return m_bOneColumn ? m_oneColumn : m_columns.at(column);
    }
    if (role == RolePayload)
        return m_payload;
    return QVariant();
}

bool TreeItem::setData(int column, const QVariant& value, int role) {
    if (role == RolePayload) {
        CtreeitemData* p = payload();
        // Column 0 replaces the payload pointer without deleting the former object; columns 1 and
        // 2 write into the object it points to.
        if (column == 0)
            m_payload = value;
        else if (column == 1 && p)
            p->m_nID = value.toInt();
        else if (column == 2 && p)
            p->m_strName = value.toString();
        return true;
    }
    if (column < 0 || column >= columnCount())
        return false;
    (m_bOneColumn ? m_oneColumn : m_columns[column]) = value;
    return true;
}

bool TreeItem::insertChildren(int position, int count, int columns) {
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i) {
        // Each blank row gets its own payload object, so later edits to one do not show in
        // another.
        auto* item = new TreeItem(QVector<QVariant>(columns),
                                  QVariant::fromValue<CtreeitemData*>(new CtreeitemData), this);
        m_children.insert(position, item);
    }
    return true;
}

bool TreeItem::removeChildren(int position, int count, bool destroy) {
    if (position < 0 || count < 0 || position + count > m_children.size())
        return false;
    for (int i = 0; i < count; ++i) {
        // Taking from the same position works because later rows move down: position 2 with count
        // 3 removes the former rows 2, 3 and 4. With destroy false the nodes live on, and the
        // caller must already hold their pointers.
        TreeItem* item = m_children.takeAt(position);
        item->m_pParent = nullptr;
        if (destroy)
            delete item;
    }
    return true;
}

bool TreeItem::insertColumns(int position, int count) {
    if (position < 0 || position > columnCount())
        return false;
    QVector<QVariant> values = columns();
    values.insert(position, count, QVariant());
    setColumns(values);
    // The change runs down the subtree; a child with fewer than position columns stays as it is,
    // along with its descendants.
    for (TreeItem* c : qAsConst(m_children))
        c->insertColumns(position, count);
    return true;
}

bool TreeItem::removeColumns(int position, int count) {
    if (position < 0 || count < 0 || position + count > columnCount())
        return false;
    QVector<QVariant> values = columns();
    values.remove(position, count);
    setColumns(values);
    for (TreeItem* c : qAsConst(m_children))
        c->removeColumns(position, count);
    return true;
}
