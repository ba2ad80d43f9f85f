#pragma once
#include <QList>
#include <QVariant>
#include <QVector>

class CtreeitemData;

// One node of a tree model: the row's column values and its payload.
class TreeItem {
public:
    TreeItem(const QVector<QVariant>& columns, const QVariant& payload, TreeItem* parent);
    // A row of one column, as area, device and channel rows are.
    TreeItem(const QVariant& column, CtreeitemData* payload, TreeItem* parent);
    ~TreeItem();
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    TreeItem* child(int row) const;
    int childCount() const { return m_children.size(); }
    int columnCount() const { return m_bOneColumn ? 1 : m_columns.size(); }
    int row() const;
    TreeItem* parentItem() const { return m_pParent; }
    void setParentItem(TreeItem* parent) { m_pParent = parent; }

    void appendChild(TreeItem* item);
    void prependChild(TreeItem* item);
    void insertChild(int position, TreeItem* item);

    QVariant data(int column, int role) const;
    bool setData(int column, const QVariant& value, int role);

    bool insertChildren(int position, int count, int columns);
    bool removeChildren(int position, int count, bool destroy);
    bool insertColumns(int position, int count);
    bool removeColumns(int position, int count);

    bool isChecked() const { return m_bChecked; }
    void setChecked(bool checked) { m_bChecked = checked; }

    CtreeitemData* payload() const;

    bool m_bChecked = false;
    bool m_bOwnsDescendants = true;  // destroying the node destroys children and payload
    bool m_bClosePreviews = true;    // with the above: destroying a device closes its previews
    int m_nResultWritten = 0;   // set once an operation row received its final result
    TreeItem* m_pParent = nullptr;
    QVariant m_payload;
    QList<TreeItem*> m_children;

private:
    QVector<QVariant> columns() const;
    void setColumns(const QVector<QVariant>& columns);

    // A one-column row keeps its value in m_oneColumn: a device tree holds tens of thousands of
    // them, and a vector for each would be another allocation per row. Other rows use m_columns.
    bool m_bOneColumn = false;
    mutable int m_rowHint = 0;  // keeps row() constant-time for rows that did not move
    QVariant m_oneColumn;
    QVector<QVariant> m_columns;
};
