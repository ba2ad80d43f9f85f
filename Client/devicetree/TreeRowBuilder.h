#pragma once
#include <QVariant>
#include <QVector>

class CtreeitemData;
class TreeItem;

// Builds the detached node of one list row from its payload: column values in the page's header
// order and, for a device, its channel rows. Touches no model, so it may run on a worker thread
// (it reads the host's tables through their thread-safe lookups).
class TreeRowBuilder {
public:
    enum AccountColumns { AllAccountColumns, WithoutPointsAndSms };

    // False for a node type that has no list row.
    static bool Columns(const CtreeitemData* p, AccountColumns accountColumns, QVector<QVariant>* out);
    // The node owning p (and its channel rows), or null, p untouched, when the type has no row.
    static TreeItem* Build(CtreeitemData* p, AccountColumns accountColumns);

    // The device row of p with its channel rows.
    static TreeItem* BuildDevice(CtreeitemData* p);

    static QVector<QVariant> DeviceOrChannelColumns(const CtreeitemData* p);
    static QVector<QVariant> AccountColumnsOf(const char* rec, size_t size, AccountColumns which);
    static QVector<QVariant> PredistributionColumns(const CtreeitemData* p, const char* rec, size_t size);
    static QVector<QVariant> AlarmLogColumns(const char* rec, size_t size);
    static QVector<QVariant> DeviceLogColumns(const char* rec, size_t size);
    static QVector<QVariant> ExpiredDeviceColumns(const char* rec, size_t size);
    static QVector<QVariant> PayLogColumns(const char* rec, size_t size);

    // Area name from the area table, else the id as an unsigned number.
    static QString AreaText(int areaId);
};
