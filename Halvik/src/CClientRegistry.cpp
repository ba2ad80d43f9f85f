/*
 * Holds alarms for logged-in client programs and pushes each to the connections of its target user
 * until it is acknowledged or its pushes are used up. AddAlarm fills queue_; two workers pick due
 * entries with PickOne, send them with Push and put them back at the end. Entries that are done
 * move to finished_, from which DeliverOne hands them to the notice callback with state 1 for
 * acknowledged or 2 for given up. The queue, the connection table, the finished list and the
 * callbacks have separate locks, and no method here takes one of its locks while holding another.
 */
#include "CClientRegistry.h"

#include "CIOGSM.h"
#include "CLogManager.h"
#include "FrameReader.h"
#include "HalvikClock.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace halvik {

CClientRegistry::CClientRegistry() = default;

CClientRegistry::~CClientRegistry() { StopWorkers(); }

// Both the record and the name are copied, so the caller may free them at once. A result of 1
// means queued, even if nobody is logged in under that name.
int CClientRegistry::AddAlarm(const char* userName, const DIVOAlarmCompleteInfo* info) {
    if (!userName || !info)
        return 0;
    // Reads no further than kTargetSize bytes; reaching that limit means the name would leave no
    // room for its terminator.
    const size_t length = strnlen(userName, kTargetSize);
    if (length >= size_t(kTargetSize)) {
        LogImportant(1, "报警被拒绝: 用户名超过%d个字符.", kTargetSize - 1);
        return 0;
    }
    std::unique_ptr<AlarmEntry> entry(new AlarmEntry);
    entry->info = *info;
    memcpy(entry->target, userName, length);
    // The first push does not wait for this time. If no connection takes that push, the wait of
    // kRepeatMs is still measured from here.
    entry->lastPush = Now();
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(std::move(entry));
    return 1;
}

void CClientRegistry::SetAlarmNoticeCallBack(GSMAlarmNoticeCallback callback, unsigned long user) {
    // Function and user value change together under the lock, so a worker never pairs the new one
    // with the old. A call already under way may still use the former pair after this returns.
    std::lock_guard<std::mutex> lock(callbackLock_);
    noticeCallback_ = callback;
    noticeUser_ = user;
}

void CClientRegistry::SetClientOnlineCallBack(GSMClientOnlineCallback callback, unsigned long user) {
    std::lock_guard<std::mutex> lock(callbackLock_);
    onlineCallback_ = callback;
    onlineUser_ = user;
}

int CClientRegistry::Register(CIOGSM* connection) {
    std::lock_guard<std::mutex> lock(tableLock_);
    return table_.emplace(connection, connection).second ? 1 : 0;
}

int CClientRegistry::Unregister(CIOGSM* connection) {
    // Push holds the same lock while it sends, so once this returns no push is using the
    // connection. A connection must be taken out before it is destroyed.
    std::lock_guard<std::mutex> lock(tableLock_);
    return table_.erase(connection) ? 1 : 0;
}

bool CClientRegistry::IsRegistered(CIOGSM* connection) {
    std::lock_guard<std::mutex> lock(tableLock_);
    return table_.count(connection) != 0;
}

void CClientRegistry::ClearConnections() {
    std::lock_guard<std::mutex> lock(tableLock_);
    table_.clear();
}

size_t CClientRegistry::ConnectionCount() {
    std::lock_guard<std::mutex> lock(tableLock_);
    return table_.size();
}

// Only marks the first entry that matches both key and user; a worker takes it out later. An entry
// being pushed can be marked too, since Push leaves state alone.
void CClientRegistry::Acknowledge(const std::string& key, const std::string& userName) {
    std::lock_guard<std::mutex> lock(queueLock_);
    for (auto& entry : queue_) {
        const std::string entryKey(entry->info.szAlarmKey, BoundedLength(entry->info.szAlarmKey, sizeof(entry->info.szAlarmKey)));
        if (entryKey == key && userName == entry->target) {
            entry->state = 1;
            return;
        }
    }
}

void CClientRegistry::NotifyOnline(const _tagUserInfo& userInfo, int online) {
    GSMClientOnlineCallback callback = nullptr;
    unsigned long user = 0;
    {
        std::lock_guard<std::mutex> lock(callbackLock_);
        callback = onlineCallback_;
        user = onlineUser_;
    }
    // Called with no lock held, so the callback may set callbacks itself, and with a copy, so its
    // writes do not reach the caller's record.
    if (callback) {
        _tagUserInfo copy = userInfo;
        callback(online, &copy, user);
    }
}

int CClientRegistry::StartWorkers() {
    std::lock_guard<std::mutex> lock(workerLock_);
    // The first thread stands for both, as they are started and joined together.
    if (workers_[0].joinable())
        return 0;
    stopWorkers_ = false;
    for (int i = 0; i < 2; ++i)
        workers_[i] = std::thread(&CClientRegistry::WorkerLoop, this, i);
    return 1;
}

// Must not be called from a worker, and so not from the notice callback, since a thread cannot
// join itself. The lock is released before the joins because the workers need it to see the stop
// flag. Queued alarms stay for the next start.
int CClientRegistry::StopWorkers() {
    {
        std::lock_guard<std::mutex> lock(workerLock_);
        if (!workers_[0].joinable())
            return 0;
        stopWorkers_ = true;
        wake_.notify_all();
    }
    // The workers end cooperatively: at most one pass, whose callback may still be running.
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
    return 1;
}

size_t CClientRegistry::QueuedAlarms() {
    std::lock_guard<std::mutex> lock(queueLock_);
    return queue_.size();
}

// The workers must be stopped first: a push in progress works on an entry of queue_ without
// queueLock_.
void CClientRegistry::ClearAlarms() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queue_.clear();
    }
    std::lock_guard<std::mutex> lock(finishedLock_);
    finished_.clear();
}

// Takes the first entry in queue order that has something due, and skips those still waiting for
// an answer.
CClientRegistry::Pick CClientRegistry::PickOne(Queue::iterator& pushed, std::unique_ptr<AlarmEntry>& finished) {
    std::lock_guard<std::mutex> lock(queueLock_);
    const uint32_t now = Now();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        AlarmEntry& entry = **it;
        // The flag gives the entry to one worker, which can then change its push count and time
        // without queueLock_.
        if (entry.pushing)
            continue;
        if (entry.pushCount == 0) {
            entry.pushing = true;
            pushed = it;
            return Pick::Push;
        }
        // An acknowledged alarm is finished at once, without waiting for the repeat time.
        if (entry.state == 1) {
            finished = std::move(*it);
            queue_.erase(it);
            return Pick::Finished;
        }
        if (Elapsed(now, entry.lastPush) >= kRepeatMs) {
            // Tested only after the wait, so the last push also gets its full kRepeatMs for an
            // answer.
            if (entry.pushCount >= kPushes) {
                entry.state = 2;
                finished = std::move(*it);
                queue_.erase(it);
                return Pick::Finished;
            }
            entry.pushing = true;
            pushed = it;
            return Pick::Push;
        }
    }
    return Pick::None;
}

void CClientRegistry::Push(AlarmEntry& entry) {
    std::vector<uint8_t> frame(kPushSize, 0);
    WriteHeader(frame.data(), kPushCommand, uint16_t(kPushSize - kHeaderSize));
    memcpy(frame.data() + 12, &entry.info, sizeof(entry.info));
    // The time of the pass, taken before any client can see the push and answer it.
    const uint32_t now = Now();
    std::lock_guard<std::mutex> lock(tableLock_);
    // Counts passes, not sends: a user with three connections gets three frames for one push.
    ++entry.pushCount;
    for (auto& registered : table_) {
        CIOGSM* connection = registered.first;
        if (connection->UserName() == entry.target) {
            // The send starts on the connection's I/O thread.
            connection->Send(frame.data(), kPushSize);
            entry.lastPush = now;
        }
    }
}

void CClientRegistry::DeliverOne() {
    std::unique_ptr<AlarmEntry> entry;
    {
        std::lock_guard<std::mutex> lock(finishedLock_);
        if (finished_.empty())
            return;
        entry = std::move(finished_.front());
        finished_.pop_front();
    }
    GSMAlarmNoticeCallback callback = nullptr;
    unsigned long user = 0;
    {
        std::lock_guard<std::mutex> lock(callbackLock_);
        callback = noticeCallback_;
        user = noticeUser_;
    }
    // Keeps the two workers from calling the host at the same time. The record passed is freed on
    // return, and without a callback the entry is simply dropped.
    std::lock_guard<std::mutex> lock(deliveryLock_);
    if (callback)
        callback(entry->state, &entry->info, user);
}

void CClientRegistry::WorkerLoop(int) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(workerLock_);
            if (stopWorkers_)
                return;
        }
        Queue::iterator pushed;
        std::unique_ptr<AlarmEntry> finished;
        switch (PickOne(pushed, finished)) {
        case Pick::Push: {
            // Runs without queueLock_, so alarms can be added and acknowledged during the sends.
            Push(**pushed);
            // Back to the end of the queue, after the others.
            std::lock_guard<std::mutex> lock(queueLock_);
            (*pushed)->pushing = false;
            // Splicing relinks the list node without copying it, so the entry stays where it is in
            // memory.
            queue_.splice(queue_.end(), queue_, pushed);
            break;
        }
        case Pick::Finished: {
            std::lock_guard<std::mutex> lock(finishedLock_);
            finished_.push_back(std::move(finished));
            break;
        }
        case Pick::None:
            break;
        }
        DeliverOne();
        std::unique_lock<std::mutex> lock(workerLock_);
        // Adding an alarm wakes nobody; it is found at a later pass, after a wait of about 2 ms.
        // Only a stop cuts the wait short, and the condition catches one set before the wait
        // began.
        wake_.wait_for(lock, std::chrono::milliseconds(2), [this] { return stopWorkers_; });
    }
}

} // namespace halvik
