/*
 * Loads the area list and then the device list for each list type a user type needs, and fills the
 * matching trees. Answers arrive one record per callback and end with a null record; each carries
 * a request id that leads back to the loader, and the work is moved to the loader's thread. The
 * end of an area list attaches its rows and requests the devices, and the end of a device list
 * attaches those. Success, failure and timeout all set the list's flag to 1, and when every flag
 * is 1 FinishedSignal is emitted once per load. Each record map has its own mutex.
 */
#include "DeviceListLoader.h"

#include "CGroupListSendBuffer.h"
#include "CtreeitemData.h"
#include "DeviceStatusTable.h"
#include "DeviceTreeFiller.h"
#include "QDevTreeView.h"
#include "RecordField.h"
#include "RequestTable.h"
#include "platform/Tick.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <vector>

namespace {
// Arm states of a device record.
constexpr int kArmedAway = 3;
constexpr int kArmedAtHome = 2;

QString DeviceIdOf(const _DEVICE_NODE& device)
{
    return record::FieldText(device.szDevId, sizeof device.szDevId);
}

// Runs fn on the loader's thread and waits for it, so a record valid only during the callback is
// copied before the library thread goes on.
void RunOnLoaderThread(QObject* loader, const std::function<void()>& fn)
{
    // A blocking queued call to the current thread would wait for itself forever, so the function
    // is called directly there.
    if (QThread::currentThread() == loader->thread())
        fn();
    else
        QMetaObject::invokeMethod(loader, fn, Qt::BlockingQueuedConnection);
}

// The loader that sent a registered list request, and the request's list type.
DeviceListLoader* FindSender(uint32_t id)
{
    // The result stays null if no request is passed to the function or if the request's parent is
    // not a DeviceListLoader; both callbacks then drop the answer.
    DeviceListLoader* loader = nullptr;
    ReadRequest(id, [&loader](QSendToServerBuffer* request) {
        loader = qobject_cast<DeviceListLoader*>(request->parent());
    });
    return loader;
}
}  // namespace

DeviceListLoader::DeviceListLoader(const PlatformCalls& calls, TreeLookup trees, DeviceStatusTable* status,
                                   QObject* parent)
    : QObject(parent), m_calls(calls), m_trees(std::move(trees)), m_pStatus(status)
{
}

DeviceListLoader::~DeviceListLoader()
{
    // Pending requests are children of the loader: unregister them first so that a late answer
    // finds nothing instead of a deleted object.
    for (CGroupListSendBuffer* request : findChildren<CGroupListSendBuffer*>(QString(), Qt::FindDirectChildrenOnly))
        RemoveRequest(request->m_nRequestID);
}

// The values index m_nListLoadFlags, so each has to be below kListTypeCount.
QVector<int> DeviceListLoader::ListTypesOfUserType(int userType)
{
    switch (userType) {
    case 1:
    case 3: return {2};
    case 5: return {2, 5};
    case 9: return {1, 3, 5};
    default: return {0};
    }
}

// For every user type this is the first entry of ListTypesOfUserType, so the two have to be
// changed together. If the main type were not among the loaded ones, AttachAreas would never fill
// the area table.
int DeviceListLoader::MainListType(int userType)
{
    switch (userType) {
    case 1:
    case 3:
    case 5: return 2;
    case 9: return 1;
    default: return 0;
    }
}

void DeviceListLoader::LoadDeviceLists()
{
    m_bFinished = false;
    // Lists that are not loaded count as done from the start. For user type 5 only flags 2 and 5
    // are cleared, and the load ends when both are 1 again.
    m_nListLoadFlags.fill(1);
    const QVector<int> lists = ListTypesOfUserType(m_nUserType);
    // All flags are cleared before the first request goes out. A request that fails at once ends
    // its list immediately, and if the later flags were still 1 the load would be reported as
    // finished too early.
    for (int listType : lists)
        m_nListLoadFlags[listType] = 0;
    for (int listType : lists)
        RequestAreaList(listType);
    Progress(5);
}

// Areas are dropped, but device records stay and only lose their present mark, so LookupDevice can
// still answer during a reload. Records that are not reported again stay unmarked, and
// AttachDevices passes over them.
void DeviceListLoader::ClearForReload()
{
    {
        QMutexLocker lock(&m_mutexAreaItems);
        // Only the pointers are dropped; the rows belong to the tree.
        m_mapAreaItems.clear();
    }
    {
        QMutexLocker lock(&m_mutexAreaNodes);
        for (auto it = m_mapAreaNodes.begin(); it != m_mapAreaNodes.end(); ++it)
            it.value().clear();
    }
    QMutexLocker lock(&m_mutexDeviceNodes);
    for (auto list = m_mapDeviceNodes.begin(); list != m_mapDeviceNodes.end(); ++list) {
        for (auto it = list.value().begin(); it != list.value().end(); ++it)
            it.value().present = false;
    }
}

bool DeviceListLoader::IsFinished() const
{
    return m_bFinished;
}

bool DeviceListLoader::IsListDone(int listType) const
{
    return listType >= 0 && listType < kListTypeCount && m_nListLoadFlags[listType] == 1;
}

bool DeviceListLoader::LookupDevice(const QString& devId, _DEVICE_NODE* device, int listType) const
{
    QMutexLocker lock(&m_mutexDeviceNodes);
    // A negative list type stands for the main list of the current user type.
    const auto list = m_mapDeviceNodes.constFind(listType < 0 ? MainListType(m_nUserType) : listType);
    if (list == m_mapDeviceNodes.constEnd())
        return false;
    const auto it = list.value().constFind(devId);
    if (it == list.value().constEnd())
        return false;
    *device = it.value().record;
    return true;
}

void DeviceListLoader::ForgetDevice(const QString& devId)
{
    QMutexLocker lock(&m_mutexDeviceNodes);
    for (auto list = m_mapDeviceNodes.begin(); list != m_mapDeviceNodes.end(); ++list)
        list.value().remove(devId);
}

QStringList DeviceListLoader::DeviceIds(int listType) const
{
    QMutexLocker lock(&m_mutexDeviceNodes);
    return m_mapDeviceNodes.value(listType).keys();
}

// The lock covers only the lookup. The returned row belongs to the tree and must not be used after
// its tree row is removed.
CtreeitemData* DeviceListLoader::AreaItem(int areaId) const
{
    QMutexLocker lock(&m_mutexAreaItems);
    return m_mapAreaItems.value(areaId, nullptr);
}

bool DeviceListLoader::AreaName(int areaId, QString* name) const
{
    QMutexLocker lock(&m_mutexAreaItems);
    const CtreeitemData* area = m_mapAreaItems.value(areaId, nullptr);
    if (!area)
        return false;
    *name = area->m_strName;
    return true;
}

QList<int> DeviceListLoader::AreaIds(int listType) const
{
    QMutexLocker lock(&m_mutexAreaNodes);
    return m_mapAreaNodes.value(listType).keys();
}

// Stores the new area twice, as a record of the main list and as a pointer to the tree's row.
// Record fields the row does not supply stay zero.
void DeviceListLoader::InsertAreaItem(CtreeitemData* row)
{
    if (!row)
        return;
    _AREA_NODE node;
    std::memset(&node, 0, sizeof node);
    node.nAreaId = row->m_nID;
    node.nParentId = row->m_nParentID;
    record::WriteText(node.szAreaName, row->m_strName);
    {
        QMutexLocker lock(&m_mutexAreaNodes);
        m_mapAreaNodes[MainListType(m_nUserType)].insert(row->m_nID, node);
    }
    QMutexLocker lock(&m_mutexAreaItems);
    m_mapAreaItems.insert(row->m_nID, row);
}

// Forgets the area without deleting its row, so it has to run before the tree frees that row.
void DeviceListLoader::RemoveAreaItem(int areaId)
{
    {
        QMutexLocker lock(&m_mutexAreaNodes);
        m_mapAreaNodes[MainListType(m_nUserType)].remove(areaId);
    }
    QMutexLocker lock(&m_mutexAreaItems);
    m_mapAreaItems.remove(areaId);
}

bool DeviceListLoader::RenameAreaItem(int areaId, const QString& name)
{
    {
        QMutexLocker lock(&m_mutexAreaNodes);
        auto& nodes = m_mapAreaNodes[MainListType(m_nUserType)];
        auto it = nodes.find(areaId);
        if (it != nodes.end())
            record::WriteText(it.value().szAreaName, name);
    }
    QMutexLocker lock(&m_mutexAreaItems);
    CtreeitemData* area = m_mapAreaItems.value(areaId, nullptr);
    // The result tells only whether a row was known; a matching record has already been renamed
    // above.
    if (!area)
        return false;
    area->m_strName = name;
    return true;
}

QList<int> DeviceListLoader::AreaItemIds() const
{
    QMutexLocker lock(&m_mutexAreaItems);
    return m_mapAreaItems.keys();
}

void DeviceListLoader::RequestAreaList(int listType)
{
    // The loader is the request's parent, and FindSender relies on that to get from a request id
    // back to the loader.
    auto* request = new CGroupListSendBuffer(listType, nullptr, this);
    const bool issued = Issue(request, true, [this, listType](void* user) {
        // A platform call that is not set gives 0, which Issue treats as a refused request.
        return m_calls.getAreaList ? m_calls.getAreaList(&OnGetAreaListCallback, char(listType), user) : 0;
    });
    if (!issued) {
        emit AreaRequestEndedSignal();
        // Nothing will answer for this list.
        EndList(listType, nullptr);
    }
}

void DeviceListLoader::RequestDevList(int listType)
{
    auto* request = new CGroupListSendBuffer(listType, nullptr, this);
    const bool issued = Issue(request, false, [this, listType](void* user) {
        return m_calls.getDevList
                   ? m_calls.getDevList(&OnGetDevListCallback, char(listType), char(m_nFilterFlags), user)
                   : 0;
    });
    // A refused request was already deleted by Issue, so the list is ended without one. Leaving
    // its flag at 0 would keep FinishedSignal from ever being emitted.
    if (issued)
        Progress(55);
    else
        EndList(listType, nullptr);
}

bool DeviceListLoader::Issue(CGroupListSendBuffer* request, bool areaRequest,
                             const std::function<int(void*)>& call)
{
    // The request is registered before the call, so an answer that arrives during the call already
    // finds it. The library is given the id instead of the object's address, so a late answer
    // leads to a failed lookup and not to a deleted object.
    const uint32_t id = RegisterRequest(QVariant::fromValue(static_cast<QSendToServerBuffer*>(request)));
    request->m_nRequestID = id;
    if (call(reinterpret_cast<void*>(uintptr_t(id))) != 1) {
        RemoveRequest(id);
        delete request;
        return false;
    }
    connect(request->m_pTimer, &QTimer::timeout, this,
            [this, request, areaRequest] { OnRequestTick(request, areaRequest); });
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->start(100);
    return true;
}

void DeviceListLoader::OnRequestTick(CGroupListSendBuffer* request, bool areaRequest)
{
    // An answered request lives until its deleteLater is handled, and its timer can still tick in
    // that time; being unregistered marks it as over.
    if (!FindRequest(request->m_nRequestID, false))
        return;
    // The limit covers the whole list, since arriving records do not renew the start tick. It is
    // checked every 100 ms, so a list may run slightly over it.
    if (platform::TickCount() - request->m_nStartTick <= uint32_t(m_nRequestTimeLimitMs))
        return;
    request->m_nStartTick = platform::TickCount();
    request->m_pTimer->stop();
    qDebug() << "list request timed out:" << request->m_nListType << (areaRequest ? "areas" : "devices");
    if (areaRequest)
        emit AreaRequestEndedSignal();
    // An unanswered list ends as a failed answer does, so the splash closes and refresh works.
    EndList(request->m_nListType, request);
}

void CALLBACK DeviceListLoader::OnGetAreaListCallback(int result, _AREA_NODE* node, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    DeviceListLoader* loader = FindSender(id);
    if (!loader)
        return;
    // The record is passed on as a bare pointer, which works only because the library's thread
    // waits here until the slot has returned.
    RunOnLoaderThread(loader, [loader, result, node, id] { loader->GetGroupListCallbackSlot(result, node, id); });
}

void CALLBACK DeviceListLoader::OnGetDevListCallback(int result, _DEVICE_NODE* node, void* user)
{
    const auto id = uint32_t(uintptr_t(user));
    DeviceListLoader* loader = FindSender(id);
    if (!loader)
        return;
    RunOnLoaderThread(loader,
                      [loader, result, node, id] { loader->GetGroupDevListCallbackSlot(result, node, id); });
}

void DeviceListLoader::GetGroupListCallbackSlot(int result, const _AREA_NODE* node, uint32_t requestId)
{
    // The request is looked up again on the loader's thread, because a timeout may have ended it
    // since the callback found it.
    auto* request = qobject_cast<CGroupListSendBuffer*>(FindRequest(requestId, false));
    if (!request)
        return;
    const int listType = request->m_nListType;
    // A non-zero result ends the list as failed. With zero, a record is one more entry and a null
    // record means the list is complete.
    if (result != 0) {
        EndList(listType, request);
        return;
    }
    if (node) {
        {
            QMutexLocker lock(&m_mutexAreaNodes);
            // Records are keyed by area id, so one sent twice replaces the earlier copy.
            m_mapAreaNodes[listType][node->nAreaId] = *node;
        }
        // Receiving areas counts from 5 to 50: record 10 of 20 gives 22 + 5 = 27. A total of 0 is
        // handled apart to avoid a division by zero.
        Progress(node->nTotal == 0 ? 0 : node->nIndex * 45 / node->nTotal + 5);
        return;
    }
    RemoveRequest(requestId);
    request->deleteLater();
    qDebug() << "获取列表完毕:" << listType;
    Progress(10);
    AttachAreas(listType);
    Progress(50);
    RequestDevList(listType);
}

void DeviceListLoader::AttachAreas(int listType)
{
    QDevTreeView* tree = m_trees ? m_trees(listType) : nullptr;
    // Only the main tree's rows enter m_mapAreaItems. The table has one entry per area id, so
    // another tree's row for the same area would replace the main one.
    const bool mainTree = tree && listType == MainListType(m_nUserType);
    DeviceTreeFiller filler(tree);
    QMutexLocker lock(&m_mutexAreaNodes);
    const QMap<int, _AREA_NODE>& areas = m_mapAreaNodes[listType];
    const int count = areas.size();
    int k = 0;
    for (const _AREA_NODE& area : areas) {
        if (tree) {
            // One at a time, so the progress moves with the rows.
            const auto added = filler.AddAreas(std::vector<_AREA_NODE>{area});
            if (mainTree && !added.isEmpty()) {
                // The items lock is taken while the nodes lock is held. Nothing here nests them
                // the other way round, and doing so could deadlock.
                QMutexLocker itemsLock(&m_mutexAreaItems);
                m_mapAreaItems[area.nAreaId] = added.first();
            }
        }
        // With four areas this reports 10, 20, 30 and 40, and the caller then reports 50.
        Progress(40 * k / count + 10);
        ++k;
    }
}

void DeviceListLoader::GetGroupDevListCallbackSlot(int result, const _DEVICE_NODE* node, uint32_t requestId)
{
    auto* request = qobject_cast<CGroupListSendBuffer*>(FindRequest(requestId, false));
    if (!request)
        return;
    const int listType = request->m_nListType;
    if (result != 0) {
        EndList(listType, request);
        return;
    }
    if (node) {
        {
            QMutexLocker lock(&m_mutexDeviceNodes);
            DeviceBlock& block = m_mapDeviceNodes[listType][DeviceIdOf(*node)];
            block.record = *node;
            // Marks the device as reported in this load, which AttachDevices requires before
            // giving it a row.
            block.present = true;
        }
        // Receiving devices counts from 55 to 100: record 10 of 20 gives 22 + 55 = 77.
        if (node->nTotal != 0)
            Progress(node->nIndex * 45 / node->nTotal + 55);
        return;
    }
    m_nListLoadFlags[listType] = 1;
    RemoveRequest(requestId);
    request->deleteLater();
    // The rows are attached before the check for completion, so the tree is filled by the time
    // FinishedSignal is emitted.
    AttachDevices(listType);
    FinishIfComplete();
}

void DeviceListLoader::AttachDevices(int listType)
{
    std::vector<_DEVICE_NODE> attached;
    {
        QMutexLocker lock(&m_mutexDeviceNodes);
        const QMap<QString, DeviceBlock>& devices = m_mapDeviceNodes[listType];
        qDebug() << "获取设备完毕:" << devices.size();
        const int count = devices.size();
        int i = 0;
        for (const DeviceBlock& block : devices) {
            const bool online = block.record.byOnline != 0;
            // Filter 1 keeps online devices, 2 keeps offline ones, and any other value keeps both.
            const bool filteredOut = (m_nFilterFlags == 1 && !online) || (m_nFilterFlags == 2 && online);
            if (!filteredOut && block.present) {
                const QString devId = DeviceIdOf(block.record);
                if (m_pStatus) {
                    // An offline device gets the word 0, which clears all its status bits. An
                    // online one keeps its other bits, while its arm bits are rebuilt from the
                    // record; arm states other than the two known ones leave them clear.
                    quint64 word = 0;
                    if (online) {
                        word = m_pStatus->Word(devId) | DeviceStatusTable::OnlineBit;
                        word &= ~DeviceStatusTable::ArmBitsMask;
                        if (block.record.nArmState == kArmedAway)
                            word |= DeviceStatusTable::ArmedAwayBit;
                        else if (block.record.nArmState == kArmedAtHome)
                            word |= DeviceStatusTable::ArmedAtHomeBit;
                    }
                    m_pStatus->SetWord(devId, word);
                }
                attached.push_back(block.record);
            }
            // Skipped devices count as well, so five records report 90, 92, 94, 96 and 98 whatever
            // the filter.
            Progress(10 * i / count + 90);
            ++i;
        }
    }
    // The tree works on copies after the device lock is released, so a lookup made while rows are
    // added does not meet a held lock.
    if (QDevTreeView* tree = m_trees ? m_trees(listType) : nullptr)
        DeviceTreeFiller(tree).AddDevices(attached);
}

void DeviceListLoader::EndList(int listType, CGroupListSendBuffer* request)
{
    if (listType >= 0 && listType < kListTypeCount)
        m_nListLoadFlags[listType] = 1;
    // The request is null when it was never sent, as there is nothing to unregister then.
    if (request) {
        RemoveRequest(request->m_nRequestID);
        request->deleteLater();
    }
    FinishIfComplete();
}

void DeviceListLoader::FinishIfComplete()
{
    // Keeps the signal to one per load; LoadDeviceLists clears the mark again.
    if (m_bFinished)
        return;
    for (int flag : m_nListLoadFlags) {
        if (flag != 1)
            return;
    }
    m_bFinished = true;
    emit FinishedSignal();
}

void DeviceListLoader::Progress(int percent)
{
    // Only %1 is replaced and the last percent sign stays, so 55 becomes "55%".
    emit ProgressSignal(QString("%1%").arg(percent));
}
