#pragma once
#include <QAbstractItemModel>
#include <QByteArray>
#include <QStringList>

#include <vector>

#include "TreeItem.h"

class CtreeitemData;
class QDevTreeView;
class QDelayDeleteItemThread;

// The item model of every tree and list of the client, built from TreeItem nodes whose payload
// (CtreeitemData) decides how a row is presented. Lives on the GUI thread; rows built elsewhere
// are handed over as finished nodes and inserted here.
class QTreeViewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit QTreeViewModel(bool checkable, QObject* parent = nullptr);
    ~QTreeViewModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool insertRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int position, int columns, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int position, int columns, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TreeItem* getItem(const QModelIndex& index) const;
    TreeItem* root() const { return m_pRoot; }
    // Index of a node that is in this model's tree (invalid for the root or a detached node).
    QModelIndex indexOfItem(const TreeItem* item) const;

    // Rows taken out without being destroyed; the caller owns them afterwards.
    std::vector<TreeItem*> TakeRows(int position, int rows, const QModelIndex& parent = QModelIndex());

    void ResetRoot(const QStringList& headers, bool ownsDescendants, bool closePreviews);
    void SetHeaderText(const QString& text, int section);
    // Inserts finished nodes, announcing them to the views.
    void AddChildItem(TreeItem* item, TreeItem* parentItem, const QModelIndex& parentIndex, bool atEnd);
    void AppendItem(TreeItem* item, TreeItem* parentItem, const QModelIndex& parentIndex, bool atEnd);
    // Inserts a run of finished nodes at the end (or front) of one parent in one notification.
    void AddChildItems(const std::vector<TreeItem*>& items, TreeItem* parentItem, bool atEnd);
    bool InsertTopItem(CtreeitemData* payload, bool atEnd);
    void SetRootNumber(int value);
    bool SetItemPayload(const QModelIndex& index, int column, const QVariant& value);
    void UpdateAreaName(int areaId, const QString& name);
    void UpdateChannelName(const QString& devId, int channel, const QString& name);
    void SetKeyText(const QString& text) { m_strKeyText = text; }
    QString KeyText() const { return m_strKeyText; }
    void SetKeyChannel(int channel) { m_nKeyChannel = channel; }
    int KeyChannel() const { return m_nKeyChannel; }
    void SetAlarmLogKey(const QByteArray& key16);
    void SetChildrenStatusBits(const QModelIndex& index, quint64 mask, bool add);
    void StartDelayDeleteThread();
    QDelayDeleteItemThread* DelayDeleteThread() const { return m_pDelayDeleteThread; }

    bool IsCheckable() const { return m_bCheckable; }
    void SetOwnerView(QDevTreeView* view) { m_pOwnerView = view; }
    QDevTreeView* OwnerView() const { return m_pOwnerView; }

    // Columns of a top-level account (node type 4) or live-alarm (11) row; empty for others.
    static QVector<QVariant> TopItemColumns(const CtreeitemData* payload);

private:
    QVariant DeviceIcon(const TreeItem* item, const CtreeitemData* p) const;
    QVariant AlarmForeground(const CtreeitemData* p, int column) const;
    void SetCheckRecursive(const QModelIndex& index, int value);

    QDevTreeView* m_pOwnerView = nullptr;
    TreeItem* m_pRoot = nullptr;
    bool m_bCheckable;
    QString m_strKeyText;
    QByteArray m_alarmLogKey;  // 16 bytes
    int m_nKeyChannel = 0;
    QDelayDeleteItemThread* m_pDelayDeleteThread = nullptr;
};
