#pragma once
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

class CtreeitemData;
class QDevTreeView;
class QTreeViewModel;

// Devices counted and accepted in the current filter pass, shared by every proxy of the process
// (a pass of one page counts on from another's until the next SetFilterText).
extern int MatchedDeviceCount;
extern QList<CtreeitemData*> MatchedDeviceList;

// Filters list rows by node type with the page's pattern, date range and type filter, sorts by the
// shown values and carries the check state of checkable lists.
class MySortFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    static constexpr int MaxMatchedDevices = 16;

    MySortFilterProxyModel(QDevTreeView* parentView, bool keyTextMode, bool checkable);

    void SetFilterText(const QRegularExpression& pattern);
    bool InDateRange(const QDateTime& value) const;

    void SetDateRange(const QDateTime& minimum, const QDateTime& maximum);
    void SetTypeFilter(int typeFilter);
    int TypeFilter() const { return m_nTypeFilter; }
    bool IsKeyTextMode() const { return m_bKeyTextMode; }
    bool IsCheckable() const { return m_bCheckable; }

    void setSourceModel(QAbstractItemModel* source) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QTreeViewModel* TreeSource() const;
    CtreeitemData* PayloadAt(int sourceRow, const QModelIndex& sourceParent) const;
    // The view's header shows the pass's device count; it is written only when the count changed.
    void ShowMatchedDeviceCount() const;
    bool Matches(const QString& text) const;
    bool AcceptsKeyTextMode(const QModelIndex& sourceIndex, const CtreeitemData* p) const;
    bool AcceptsNormalMode(int sourceRow, const QModelIndex& sourceParent, const CtreeitemData* p) const;

    QDevTreeView* m_pView;
    QTreeViewModel* m_pTreeSource = nullptr;
    mutable int m_nHeaderCount = -1;  // the count the header was last given in this pass
    bool m_bCheckable;
    bool m_bKeyTextMode;
    QDateTime m_minimumDate;
    QDateTime m_maximumDate;
    int m_nTypeFilter = 0;
    QMetaObject::Connection m_resetConnection;
    QMetaObject::Connection m_removeConnection;
};
