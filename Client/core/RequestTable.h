#pragma once
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class QSendToServerBuffer;

// Maps request ids to pending-request objects. The id, not the pointer, is the user value handed
// to the platform library, so an answer that arrives after its time-out finds no entry.
// Ids run 1..0xFFFFFFFE; 0 and 0xFFFFFFFF are never given out.
class RequestTable {
public:
    static constexpr uint32_t kLastId = 0xFFFFFFFEu;

    // lastIssuedId is the counter before the first registration (0: the first id is 1).
    explicit RequestTable(uint32_t lastIssuedId = 0);
    RequestTable(const RequestTable&) = delete;
    RequestTable& operator=(const RequestTable&) = delete;

    // The process's table. It and its lock are never destroyed, so a callback that arrives on a
    // library thread while the program shuts down still finds a valid (if empty) table.
    static RequestTable& Instance();

    // request holds a typed pointer to a QSendToServerBuffer subclass (QVariant::fromValue).
    uint32_t Register(const QVariant& request);
    // The object under id, with its request id written; with take the entry is removed too.
    // An entry that holds no pending-request object yields its raw pointer and is left unmarked.
    QSendToServerBuffer* Find(uint64_t id, bool take);
    // For callbacks on library threads: runs read on the pending object (request id written) while
    // the table is locked, so a time-out on the GUI thread cannot delete it meanwhile. read must
    // only copy fields out. False, without calling read, when no pending object is registered.
    bool Read(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read);
    // As Read, and the entry is removed in the same locked step: of a callback and a time-out that
    // race, exactly one gets the request.
    bool Take(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read);
    // Removes the entry and clears the object's start tick (see RemoveRequest).
    void Remove(uint64_t id);
    // Forgets every entry without touching the objects.
    void Clear();
    int Count() const;

private:
    // What the lookups need of the variant, worked out once at registration and outside the lock.
    struct Entry {
        QVariant request;
        QSendToServerBuffer* buffer = nullptr;  // null when the variant holds no pending request
        void* raw = nullptr;                    // the pointer the variant holds, whatever its type
        bool keepsStartTick = false;            // binding requests keep it when removed
    };

    mutable std::mutex m_lock;
    std::map<uint64_t, Entry> m_requests;
    uint32_t m_lastId;
};

// Creates the process's table; start-up calls it before the platform library can answer.
void InitRequestTable();
// Called first thing by the main window's destructor: the pages that own the pending objects are
// about to go, so every entry is dropped and later answers find nothing. The lock itself stays
// alive (see RequestTable::Instance).
void ReleaseRequestTable();

uint32_t RegisterRequest(const QVariant& request);
QSendToServerBuffer* FindRequest(uint64_t id, bool take = false);
void RemoveRequest(uint64_t id);
bool ReadRequest(uint64_t id, const std::function<void(QSendToServerBuffer*)>& read);
