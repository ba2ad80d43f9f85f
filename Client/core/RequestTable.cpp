/*
 * Keeps pending requests under rising ids in a map guarded by one mutex. Register prepares the
 * entry before locking and returns its id; Find, Read and Take look the request up later, and
 * whichever caller removes the entry first ends it for the others. The table does not own the
 * objects: an entry must be gone before its object is deleted, because lookups write through the
 * stored pointer. The free functions at the end forward to the process-wide table.
 */
#include "RequestTable.h"

#include "QSendToServerBuffer.h"
#include "ReleaseCriticalSectionGuard.h"

namespace {

// The object a variant points to when it holds a pointer to a QObject (any registered
// QObject-derived pointer type), else null.
QObject* HeldObject(const QVariant& value) {
    if (!(value.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
    // constData gives the address of the stored pointer, hence the extra level. Reading it as a
    // QObject* relies on QObject being the class's first base, as moc requires too.
    return *static_cast<QObject* const*>(value.constData());
}

void* HeldRawPointer(const QVariant& value) {
    if (value.userType() == QMetaType::VoidStar) return value.value<void*>();
    return HeldObject(value);
}

} // namespace

RequestTable::RequestTable(uint32_t lastIssuedId) : m_lastId(lastIssuedId) {}

RequestTable& RequestTable::Instance() {
    static RequestTable* table = new RequestTable();
    return *table;
}

uint32_t RequestTable::Register(const QVariant& request) {
    Entry entry;
    entry.request = request;
    entry.raw = HeldRawPointer(request);
    entry.buffer = qobject_cast<QSendToServerBuffer*>(HeldObject(request));
    // inherits compares class names at run time, so the headers of these two classes are not
    // needed here.
    entry.keepsStartTick = entry.buffer && (entry.buffer->inherits("CBindDevSendData") ||
                                            entry.buffer->inherits("CGetAvailableBindDevListSendData"));
    // The guard only unlocks, so the lock has to be taken by hand just before it.
    m_lock.lock();
    ReleaseCriticalSectionGuard guard(m_lock);
    // With m_lastId at 0xFFFFFFFE the counter drops to 0 and the increment below yields 1.
    if (m_lastId >= kLastId) m_lastId = 0;
    const uint32_t id = ++m_lastId;
    m_requests[id] = std::move(entry);
    return id;
}

QSendToServerBuffer* RequestTable::Find(uint64_t id, bool take) {
    m_lock.lock();
    ReleaseCriticalSectionGuard guard(m_lock);
    const auto it = m_requests.find(id);
    if (it == m_requests.end()) return nullptr;
    QSendToServerBuffer* request = it->second.buffer;
    // Without a buffer the raw pointer is merely cast and no field is written through it; it is
    // null when the variant held neither a QObject nor a void pointer.
    if (request)
        request->m_nRequestID = id;
    else
        request = static_cast<QSendToServerBuffer*>(it->second.raw);
    if (take) m_requests.erase(it);
    return request;
}

bool RequestTable::Read(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read) {
    m_lock.lock();
    ReleaseCriticalSectionGuard guard(m_lock);
    const auto it = m_requests.find(id);
    if (it == m_requests.end() || !it->second.buffer) return false;
    it->second.buffer->m_nRequestID = id;
    // Runs under a non-recursive mutex: a callback that called into this table again would
    // deadlock.
    read(it->second.buffer);
    return true;
}

bool RequestTable::Take(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read) {
    m_lock.lock();
    ReleaseCriticalSectionGuard guard(m_lock);
    const auto it = m_requests.find(id);
    if (it == m_requests.end() || !it->second.buffer) return false;
    QSendToServerBuffer* request = it->second.buffer;
    // The pointer was copied out first, because erasing invalidates the iterator.
    m_requests.erase(it);
    request->m_nRequestID = id;
    read(request);
    return true;
}

void RequestTable::Remove(uint64_t id) {
    m_lock.lock();
    ReleaseCriticalSectionGuard guard(m_lock);
    const auto it = m_requests.find(id);
    if (it == m_requests.end()) return;
    // Binding requests keep their start tick: their pages still read it after the removal.
    if (it->second.buffer && !it->second.keepsStartTick) it->second.buffer->m_nStartTick = 0;
    m_requests.erase(it);
}

void RequestTable::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

int RequestTable::Count() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_requests.size());
}

void InitRequestTable() { RequestTable::Instance(); }

void ReleaseRequestTable() { RequestTable::Instance().Clear(); }

uint32_t RegisterRequest(const QVariant& request) { return RequestTable::Instance().Register(request); }

QSendToServerBuffer* FindRequest(uint64_t id, bool take) { return RequestTable::Instance().Find(id, take); }

void RemoveRequest(uint64_t id) { RequestTable::Instance().Remove(id); }

bool ReadRequest(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read) {
    return RequestTable::Instance().Read(id, read);
}
