#pragma once
// The logged-in client connections and the alarms queued for them. Two workers push each
// alarm to every connection logged in under its user name, again after 10 and 20 seconds,
// and report it as acknowledged (1) or expired (2) through the alarm-notice callback.
#include "Halvik.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace halvik {

class CIOGSM;

class CClientRegistry {
public:
    static constexpr uint16_t kPushCommand = 0x1098;
    static constexpr int kPushSize = 3728;
    static constexpr uint32_t kRepeatMs = 10000;
    static constexpr uint32_t kPushes = 3;
    static constexpr int kTargetSize = 32;

    struct AlarmEntry {
        DIVOAlarmCompleteInfo info;
        uint32_t pushCount = 0;
        uint32_t lastPush = 0;
        int32_t state = 0; // 0 pending, 1 acknowledged, 2 expired
        char target[kTargetSize] = {};
        // A worker is pushing it; it stays queued meanwhile, so an acknowledgement that comes
        // back at once still finds it.
        bool pushing = false;
    };

    CClientRegistry();
    ~CClientRegistry();
    CClientRegistry(const CClientRegistry&) = delete;
    CClientRegistry& operator=(const CClientRegistry&) = delete;

    // 1 queued; 0 for no user name or alarm, or a user name over 31 characters, which a cut
    // could turn into another user's name.
    int AddAlarm(const char* userName, const DIVOAlarmCompleteInfo* info);

    void SetAlarmNoticeCallBack(GSMAlarmNoticeCallback callback, unsigned long user);
    void SetClientOnlineCallBack(GSMClientOnlineCallback callback, unsigned long user);

    int Register(CIOGSM* connection);
    int Unregister(CIOGSM* connection);
    bool IsRegistered(CIOGSM* connection);
    void ClearConnections();
    size_t ConnectionCount();
    // Acknowledges the first queued alarm of that user with that key.
    void Acknowledge(const std::string& key, const std::string& userName);
    void NotifyOnline(const _tagUserInfo& userInfo, int online);

    int StartWorkers();
    int StopWorkers();
    size_t QueuedAlarms();
    // Drops every queued and finished alarm without a notice; with the workers stopped.
    void ClearAlarms();

private:
    enum class Pick { None, Push, Finished };
    using Queue = std::list<std::unique_ptr<AlarmEntry>>;

    void WorkerLoop(int index);
    // A push leaves the entry in the queue (pushed); a finished entry is taken out (finished).
    Pick PickOne(Queue::iterator& pushed, std::unique_ptr<AlarmEntry>& finished);
    void Push(AlarmEntry& entry);
    void DeliverOne();

    std::mutex tableLock_;
    std::map<CIOGSM*, CIOGSM*> table_;

    std::mutex queueLock_;
    Queue queue_;
    std::mutex finishedLock_;
    std::list<std::unique_ptr<AlarmEntry>> finished_;
    // Serialises the alarm-notice calls of the two workers.
    std::mutex deliveryLock_;

    std::mutex callbackLock_;
    GSMAlarmNoticeCallback noticeCallback_ = nullptr;
    unsigned long noticeUser_ = 0;
    GSMClientOnlineCallback onlineCallback_ = nullptr;
    unsigned long onlineUser_ = 0;

    std::mutex workerLock_;
    std::condition_variable wake_;
    bool stopWorkers_ = false;
    std::thread workers_[2];
};

} // namespace halvik
