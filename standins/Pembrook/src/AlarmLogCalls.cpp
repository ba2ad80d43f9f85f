/*
 * Answers the calls for handling alarms and for listing alarms, device logs, expired devices and
 * payments. A list call turns its request into a filter captured by value and passes it with a
 * building function to AnswerList. That function runs the builder on the world, then hands the
 * callback either one record with the count or the chosen rows and a closing null. The two
 * handling calls change an alarm through AlarmLog and report one result. Calls with a request
 * record also keep its bytes, so that the last request of each name can be read back.
 */
#include "AlarmLogCalls.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "AlarmLog.h"

namespace pembrook {
namespace {

// Guards the kept requests alone; the world has its own lock, and neither is taken here while the
// other is held.
std::mutex g_requestsMutex;
// Holds one entry per call name, and a newer request replaces the older one.
std::map<std::string, std::vector<uint8_t>> g_lastRequests;

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // One byte is left for the terminating zero. A text of exactly N - 1 bytes fits whole and
    // skips the loop; a longer one is cut back to the start of a character.
    size_t n = std::min(text.size(), N - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
}

bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

// The rows [first, first + count) of a list; -1 for the count takes every row from first on.
template <typename T>
std::vector<T> Rows(std::vector<T> all, int first, int count) {
    // A negative first counts as 0 and one past the end gives no rows, so the iterators below stay
    // in range.
    const size_t from = first < 0 ? 0 : std::min(all.size(), static_cast<size_t>(first));
    size_t to = all.size();
    // Of 5 rows, first 3 and count 10 give from = 3 and to = min(5, 13) = 5, so two rows. A count
    // of 0 gives none, and any negative count takes the rest.
    if (count >= 0) to = std::min(all.size(), from + static_cast<size_t>(count));
    return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(from),
                          all.begin() + static_cast<std::ptrdiff_t>(to));
}

// Answers a list query: the count in a record of its own, or the rows one per call and then the end.
// build runs under the world's lock and returns every matching record in order.
template <typename Record>
int AnswerList(const CallGate& gate, ResponseCallback<Record> callback, void* user, bool countOnly, int first,
               int count, std::function<std::vector<Record>(World&)> build) {
    Simulator& sim = Simulator::Instance();
    // Callback, user pointer, paging values and builder are captured by copy, so the answer needs
    // nothing of the caller's stack. The simulator is the shared instance and can be captured by
    // reference.
    return sim.Answer(gate, callback, user, [=, &sim] {
        // The records are copies, so the callbacks below run after WithWorld has returned and need
        // no pointer into the world.
        std::vector<Record> records = sim.WithWorld(build);
        if (!callback) return;
        // The count covers all matches, because it is taken before the rows are cut; first and
        // count play no part in it.
        if (countOnly) {
            // Allocated on the heap because records can be large: an alarm log entry has 7328
            // bytes.
            auto total = std::make_unique<Record>();
            std::memset(total.get(), 0, sizeof(Record));
            const int32_t n = static_cast<int32_t>(records.size());
            // The count goes into the first four bytes whatever the record type, so a type used
            // with this template must begin with its count field. No closing null follows a count.
            std::memcpy(total.get(), &n, sizeof n);
            callback(PLATFORM_OK, total.get(), user);
            return;
        }
        records = Rows(std::move(records), first, count);
        // Each pointer leads into this local vector, so a callback that wants to keep a row must
        // copy it.
        for (Record& record : records) callback(PLATFORM_OK, &record, user);
        // The closing null is sent even when no row matched, so a caller can always wait for it as
        // the end of the list.
        callback(PLATFORM_OK, nullptr, user);
    });
}

std::vector<_GET_DEV_ALARMLIST_RESPONSE> AlarmRecords(World& world, const AlarmLog::Filter& filter) {
    // The pointers from Select are used up within the same builder call, before the world can
    // change under them.
    const std::vector<const WorldAlarm*> alarms = AlarmLog::Select(world, filter);
    std::vector<_GET_DEV_ALARMLIST_RESPONSE> records(alarms.size());
    // LogRecord clears each record before filling it, so the count field of a row stays 0.
    for (size_t i = 0; i < alarms.size(); ++i) AlarmLog::LogRecord(world, *alarms[i], &records[i]);
    return records;
}

// A device log of subject 6 asks for devices; 9 stands for the three user subjects 3, 4 and 5.
bool SubjectMatches(int asked, int subject) {
    // The group works one way: asking for 9 finds an entry of subject 4, but asking for 4 doesn't
    // find one stored as 9.
    if (asked == 9) return subject == 3 || subject == 4 || subject == 5 || subject == 9;
    return asked == subject;
}

} // namespace

void AlarmLogCalls::KeepRequest(const std::string& callName, const void* record, size_t size) {
    // Without a record the entry kept from an earlier call stays in place.
    if (!record) return;
    const auto* bytes = static_cast<const uint8_t*>(record);
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    g_lastRequests[callName].assign(bytes, bytes + size);
}

std::vector<uint8_t> AlarmLogCalls::LastRequest(const std::string& callName) {
    std::lock_guard<std::mutex> lock(g_requestsMutex);
    auto found = g_lastRequests.find(callName);
    // Returns a copy, so the caller can read it without the lock; a name never kept gives an empty
    // vector.
    return found == g_lastRequests.end() ? std::vector<uint8_t>() : found->second;
}

int AlarmLogCalls::UpdateAlarmInfo(const CallGate& gate, ResultCallback callback,
                                   const _UPDATE_DEV_ALARMINFO_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    // A missing request gets the same result as an unknown key and is not kept.
    if (!request) return sim.AnswerBare(gate, callback, user, AlarmLog::kNoSuchAlarm);
    KeepRequest("IPNC_UpdateAlarmInfo", request, sizeof *request);
    // The answer works on this copy, so the caller may reuse its record once the call has
    // returned.
    const _UPDATE_DEV_ALARMINFO_REQUEST copy = *request;
    return sim.Answer(gate, callback, user, [copy, callback, user, &sim] {
        // The session is read inside the answer, so the login state at that moment counts. Logged
        // out means an empty account, which Update turns into kNotLoggedIn.
        const Session session = sim.CurrentSession();
        const std::string account = session.loggedIn ? session.account : std::string();
        // Runs before the callback is looked at, so the alarm changes even when nobody waits for
        // the result.
        const int result = sim.WithWorld([&](World& world) { return AlarmLog::Update(world, account, copy, Now()); });
        if (callback) callback(result, user);
    });
}

int AlarmLogCalls::SetAlarmInfoReaded(const CallGate& gate, ConstResultCallback callback, const char* alarmKey,
                                      void* user) {
    Simulator& sim = Simulator::Instance();
    // Reads at most 16 bytes, so the key needs no terminating zero when it fills them. A null key
    // becomes an empty text and goes through the same search.
    const std::string key = alarmKey ? FieldText(alarmKey, 16) : std::string();
    return sim.Answer(gate, callback, user, [key, callback, user, &sim] {
        const int result = sim.WithWorld([&](World& world) { return AlarmLog::MarkRead(world, key); });
        if (callback) callback(result, user);
    });
}

int AlarmLogCalls::GetDevAlarmList(const CallGate& gate, ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                   const _GET_DEV_ALARMLIST_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    KeepRequest("IPNC_GetDevAlarmList", request, sizeof *request);
    // The filter keeps its default of an included end: an alarm at exactly llEnd is listed.
    AlarmLog::Filter filter;
    filter.state = request->byState;
    filter.type = request->wAlarmType;
    filter.begin = request->llBegin;
    filter.end = request->llEnd;
    filter.idText = FieldText(request->szDevId, sizeof request->szDevId);
    filter.nameText = FieldText(request->szDevName, sizeof request->szDevName);
    // Just the value 1 asks for the count; any other value gets rows.
    return AnswerList<_GET_DEV_ALARMLIST_RESPONSE>(gate, callback, user, request->byCountOnly == 1,
                                                   request->nFirstIndex, request->nCount,
                                                   [filter](World& world) { return AlarmRecords(world, filter); });
}

int AlarmLogCalls::QueryNoReadAlarmInfo(const CallGate& gate,
                                        ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, char countOnly,
                                        const char* idText, const char* nameText, int alarmType, int64_t begin,
                                        int64_t end, int firstIndex, int count, void* user) {
    AlarmLog::Filter filter;
    // The state is fixed to unread. Listing doesn't mark the alarms as read; SetAlarmInfoReaded
    // does that.
    filter.state = 3;
    filter.type = alarmType;
    filter.begin = begin;
    filter.end = end;
    // Unlike GetDevAlarmList, this call leaves the end out: with an end of 1000, an alarm at 1000
    // is missing here and listed there.
    filter.endIncluded = false;
    // A null text must become an empty one, since a std::string can't be made from null; empty
    // then matches any device.
    filter.idText = idText ? idText : "";
    filter.nameText = nameText ? nameText : "";
    return AnswerList<_GET_DEV_ALARMLIST_RESPONSE>(gate, callback, user, countOnly == 1, firstIndex, count,
                                                   [filter](World& world) { return AlarmRecords(world, filter); });
}

int AlarmLogCalls::GetDevOnOfflineLogList(const CallGate& gate,
                                          ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
                                          const _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    KeepRequest("IPNC_GetDevOnOfflineLogList", request, sizeof *request);
    // The three log lists read their requests through this common type, so their filters and
    // paging work alike.
    const _LOG_LIST_REQUEST asked = *request;
    return AnswerList<_GET_DEV_ONOFFLINE_LOG_RESPONSE>(
        gate, callback, user, asked.byCountOnly == 1, asked.nFirstIndex, asked.nCount, [asked](World& world) {
            const std::string idText = FieldText(asked.szId, sizeof asked.szId);
            const std::string nameText = FieldText(asked.szName, sizeof asked.szName);
            std::vector<const WorldLogEntry*> matching;
            for (const WorldLogEntry& entry : world.logs) {
                if (!SubjectMatches(asked.bySubject, entry.subject)) continue;
                // Record type 3 narrows the list to two events; other values leave the events
                // unfiltered.
                if (asked.byRecordType == 3 && entry.event != 221048 && entry.event != 221049) continue;
                // Both ends of the span belong to it.
                if (entry.time < asked.llBegin || entry.time > asked.llEnd) continue;
                if (!Contains(entry.id, idText) || !Contains(entry.name, nameText)) continue;
                matching.push_back(&entry);
            }
            // Newest first, and entries of the same second keep the world's order. Sorting has to
            // precede the paging in AnswerList, or a page would hold arbitrary rows.
            std::stable_sort(matching.begin(), matching.end(),
                             [](const WorldLogEntry* a, const WorldLogEntry* b) { return a->time > b->time; });
            std::vector<_GET_DEV_ONOFFLINE_LOG_RESPONSE> records(matching.size());
            for (size_t i = 0; i < matching.size(); ++i) {
                _GET_DEV_ONOFFLINE_LOG_RESPONSE& r = records[i];
                // Sets the fields not filled below to 0 as well, so no stray bytes reach the
                // caller.
                std::memset(&r, 0, sizeof r);
                Put(r.szId, matching[i]->id);
                Put(r.szName, matching[i]->name);
                r.llRecordTime = matching[i]->time;
                r.nEvent = matching[i]->event;
                r.nNetworkType = matching[i]->networkType;
                Put(r.szIp, matching[i]->ip);
            }
            return records;
        });
}

int AlarmLogCalls::GetExpiredDevList(const CallGate& gate,
                                     ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
                                     const _GET_EXPIRED_DEVLIST_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    KeepRequest("IPNC_GetExpiredDevList", request, sizeof *request);
    const _LOG_LIST_REQUEST asked = *request;
    // Taken once when the call is made, so all devices are measured against the same moment,
    // however late the answer runs.
    const int64_t now = Now();
    return AnswerList<_GET_EXPIRED_DEVLIST_RESPONSE>(
        gate, callback, user, asked.byCountOnly == 1, asked.nFirstIndex, asked.nCount, [asked, now](World& world) {
            const std::string idText = FieldText(asked.szId, sizeof asked.szId);
            const std::string nameText = FieldText(asked.szName, sizeof asked.szName);
            std::vector<_GET_EXPIRED_DEVLIST_RESPONSE> records;
            // The span is the one of the accounts' creation.
            for (const WorldDevice& device : world.devices) {
                // An expiry of 0 means the device is never listed as expired. With now = 1000, an
                // expiry of 999 is listed and one of 1000 is not yet.
                if (device.expireTime == 0 || device.expireTime >= now) continue;
                if (device.createTime < asked.llBegin || device.createTime > asked.llEnd) continue;
                if (!Contains(device.id, idText) || !Contains(device.name, nameText)) continue;
                _GET_EXPIRED_DEVLIST_RESPONSE r;
                std::memset(&r, 0, sizeof r);
                Put(r.szDevId, device.id);
                Put(r.szDevName, device.name);
                // A device whose area isn't found is still listed, with the area name left empty.
                if (const WorldArea* area = world.FindArea(device.areaId)) Put(r.szAreaName, area->name);
                r.llStartTime = device.createTime;
                r.llEndTime = device.expireTime;
                // The rows keep the order of the world's devices; unlike the other lists, this one
                // isn't sorted by time.
                records.push_back(r);
            }
            return records;
        });
}

int AlarmLogCalls::GetClubUserPayLogList(const CallGate& gate,
                                         ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
                                         const _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user) {
    Simulator& sim = Simulator::Instance();
    if (!request) return sim.AnswerBare(gate, callback, user);
    KeepRequest("IPNC_GetClubUserPayLogList", request, sizeof *request);
    const _LOG_LIST_REQUEST asked = *request;
    return AnswerList<_GET_CLUBUSER_PAY_LOG_RESPONSE>(
        gate, callback, user, asked.byCountOnly == 1, asked.nFirstIndex, asked.nCount, [asked](World& world) {
            const std::string idText = FieldText(asked.szId, sizeof asked.szId);
            const std::string nameText = FieldText(asked.szName, sizeof asked.szName);
            std::vector<const WorldPayment*> matching;
            for (const WorldPayment& payment : world.payments) {
                // The time of payment decides the match; the period paid for is reported but plays
                // no part in the selection.
                if (payment.time < asked.llBegin || payment.time > asked.llEnd) continue;
                if (!Contains(payment.userId, idText) || !Contains(payment.userName, nameText)) continue;
                matching.push_back(&payment);
            }
            // Sorted by time of payment, newest first, with payments of the same second in the
            // world's order.
            std::stable_sort(matching.begin(), matching.end(),
                             [](const WorldPayment* a, const WorldPayment* b) { return a->time > b->time; });
            std::vector<_GET_CLUBUSER_PAY_LOG_RESPONSE> records(matching.size());
            for (size_t i = 0; i < matching.size(); ++i) {
                _GET_CLUBUSER_PAY_LOG_RESPONSE& r = records[i];
                std::memset(&r, 0, sizeof r);
                Put(r.szUserId, matching[i]->userId);
                Put(r.szUserName, matching[i]->userName);
                // The amount is passed on as stored, without scaling.
                r.nAmount = matching[i]->amount;
                r.llPayTime = matching[i]->time;
                r.llStartTime = matching[i]->periodStart;
                r.llEndTime = matching[i]->periodEnd;
                Put(r.szOperatorId, matching[i]->operatorId);
                Put(r.szOperatorName, matching[i]->operatorName);
            }
            return records;
        });
}

} // namespace pembrook
