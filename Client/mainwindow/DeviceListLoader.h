#pragma once
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QVector>

#include <array>
#include <functional>

#include "Ostrel/OstrelCallbacks.h"

class CGroupListSendBuffer;
class CtreeitemData;
class DeviceStatusTable;
class QDevTreeView;

// Loads the area and device lists of the operator's user type into the device trees: for each
// list, its areas and then its devices, kept here for every page to look up, with the progress
// shown on the splash. Runs again on every refresh of the lists.
//
// Answers arrive on library threads; each record is copied on the GUI thread while the library
// thread waits. A list ends when its areas and devices are in, when the platform answers with a
// failure, or when a request is refused or gets no answer in time, so loading always finishes.
class DeviceListLoader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kListTypeCount = 6;  // list types 0..5 have a done flag
    static constexpr int kDefaultRequestTimeLimitMs = 60000;

    // The platform requests the loader makes (OSTREL_GetAreaList and OSTREL_GetDevList).
    struct PlatformCalls {
        int (*getAreaList)(ResponseCallback<_AREA_NODE> callback, char listType, void* user) = nullptr;
        int (*getDevList)(ResponseCallback<_DEVICE_NODE> callback, char listType, char filter,
                          void* user) = nullptr;
    };
    // The tree of a list type, or null when the window has none for it.
    using TreeLookup = std::function<QDevTreeView*(int listType)>;

    DeviceListLoader(const PlatformCalls& calls, TreeLookup trees, DeviceStatusTable* status,
                     QObject* parent = nullptr);
    ~DeviceListLoader() override;

    // Lists a user type loads, in request order, and its main list (whose tree is the main tree).
    static QVector<int> ListTypesOfUserType(int userType);
    static int MainListType(int userType);

    void SetUserType(int userType) { m_nUserType = userType; }
    int UserType() const { return m_nUserType; }
    // The tree view filter: 1 online devices only, 2 offline only (exact values); other bits pick
    // the shared lists and are handed to the platform unchanged.
    void SetFilterFlags(int flags) { m_nFilterFlags = flags; }
    void SetRequestTimeLimit(int milliseconds) { m_nRequestTimeLimitMs = milliseconds; }

    // Starts loading every list of the user type.
    void LoadDeviceLists();
    // Forgets the rows of the last load before a refresh; the device records stay.
    void ClearForReload();
    // Forgets a device the platform deleted, in every list.
    void ForgetDevice(const QString& devId);

    bool IsFinished() const;
    bool IsListDone(int listType) const;

    // Copy of a device record of a list (-1: the main list); false when the device is not there.
    bool LookupDevice(const QString& devId, _DEVICE_NODE* device, int listType = -1) const;
    // Device ids kept for a list type (for the header counts).
    QStringList DeviceIds(int listType) const;
    // Area row payload of the main tree, or null.
    CtreeitemData* AreaItem(int areaId) const;
    // Copy of the area's name taken under the area table's lock, so worker threads may ask while
    // the GUI thread reloads the lists; false, name untouched, for an unknown area.
    bool AreaName(int areaId, QString* name) const;
    QList<int> AreaIds(int listType) const;
    // Changes made on the platform by the area page. The rows stay the main tree's payloads; each
    // change of the table is made under its lock.
    void InsertAreaItem(CtreeitemData* row);
    void RemoveAreaItem(int areaId);
    bool RenameAreaItem(int areaId, const QString& name);
    // Ids of the area table, ascending.
    QList<int> AreaItemIds() const;

signals:
    // "%1%" for the splash.
    void ProgressSignal(const QString& percent);
    // An area request was refused or timed out: the refresh may be asked for again.
    void AreaRequestEndedSignal();
    // Every list of the user type has ended.
    void FinishedSignal();

private:
    struct DeviceBlock {
        _DEVICE_NODE record;
        bool present;
    };

    static void CALLBACK OnGetAreaListCallback(int result, _AREA_NODE* node, void* user);
    static void CALLBACK OnGetDevListCallback(int result, _DEVICE_NODE* node, void* user);

    void RequestAreaList(int listType);
    void RequestDevList(int listType);
    // Registers the request and starts its time-out; false (and nothing registered) when refused.
    bool Issue(CGroupListSendBuffer* request, bool areaRequest, const std::function<int(void*)>& call);
    void OnRequestTick(CGroupListSendBuffer* request, bool areaRequest);
    void GetGroupListCallbackSlot(int result, const _AREA_NODE* node, uint32_t requestId);
    void GetGroupDevListCallbackSlot(int result, const _DEVICE_NODE* node, uint32_t requestId);
    void AttachAreas(int listType);
    void AttachDevices(int listType);
    void EndList(int listType, CGroupListSendBuffer* request);
    void FinishIfComplete();
    void Progress(int percent);

    PlatformCalls m_calls;
    TreeLookup m_trees;
    DeviceStatusTable* m_pStatus;
    int m_nUserType = 0;
    int m_nFilterFlags = 0;
    int m_nRequestTimeLimitMs = kDefaultRequestTimeLimitMs;
    std::array<int, kListTypeCount> m_nListLoadFlags{};
    bool m_bFinished = false;

    mutable QMutex m_mutexAreaNodes;
    QMap<int, QMap<int, _AREA_NODE>> m_mapAreaNodes;
    mutable QMutex m_mutexDeviceNodes;
    QMap<int, QMap<QString, DeviceBlock>> m_mapDeviceNodes;
    mutable QMutex m_mutexAreaItems;
    QMap<int, CtreeitemData*> m_mapAreaItems;
};
