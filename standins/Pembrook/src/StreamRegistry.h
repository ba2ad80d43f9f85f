/*
 * Holds the table of open simulated streams, keyed by handle address, together with the counters
 * and scripted P2P failures that tests set and read. There is one instance, since the constructor
 * is private and Instance() hands it out. The inline methods work on atomics and never take the
 * mutex, so counting on a delivery path does not wait for a table lookup.
 */
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pembrook/PembrookStreamControl.h"
#include "SimStream.h"

namespace pembrook {

// Every stream handle the simulated platform has handed out and not yet closed, and what the
// tests observe of them. A handle is the address of its SimStream.
class StreamRegistry {
public:
    static StreamRegistry& Instance();

    void Add(const std::shared_ptr<SimStream>& stream);
    // Null unless the handle is registered and of that kind.
    std::shared_ptr<SimStream> Find(void* handle, StreamKind kind);
    std::shared_ptr<SimStream> FindRecordable(void* handle);
    std::shared_ptr<SimStream> Take(void* handle, StreamKind kind);
    std::shared_ptr<SimStream> FindReplay(const std::string& devId, int channel);
    // Stops and forgets every stream.
    void StopAll();

    // Relaxed additions are enough because the counters order no other data. The four are not
    // updated as one, so a reader may see a packet counted before its time has been added.
    void CountDelivered(uint64_t nanoseconds, uint64_t cpuNanoseconds) {
        delivered_.fetch_add(1, std::memory_order_relaxed);
        timedPackets_.fetch_add(1, std::memory_order_relaxed);
        timedNanoseconds_.fetch_add(nanoseconds, std::memory_order_relaxed);
        timedCpuNanoseconds_.fetch_add(cpuNanoseconds, std::memory_order_relaxed);
    }
    // Three separate loads: an average made from them is exact only while nothing is being
    // delivered.
    DeliveryTiming Timing() const { return {timedPackets_.load(), timedNanoseconds_.load(), timedCpuNanoseconds_.load()}; }
    // Leaves delivered_ alone, so Delivered() keeps its running total across timing resets.
    void ResetTiming() {
        timedPackets_ = 0;
        timedNanoseconds_ = 0;
        timedCpuNanoseconds_ = 0;
    }
    uint64_t Delivered() const { return delivered_.load(); }
    void NoteTalkFrame(const std::string& devId, const unsigned char* frame, int length);
    std::vector<std::vector<uint8_t>> TalkFrames(const std::string& devId);
    void ClearTalkFrames();
    void NoteRecordFile(const std::string& path);
    std::vector<std::string> RecordFiles();
    StreamCounts Counts();

    void SetRecordNameCapacity(int bytes) { recordNameCapacity_ = bytes; }
    int RecordNameCapacity() const { return recordNameCapacity_; }
    void CountOverrun() { ++overruns_; }
    int Overruns() const { return overruns_; }
    void CountNameRequest() { ++nameRequests_; }
    int NameRequests() const { return nameRequests_; }

    void SetP2PDelay(int ms);
    int P2PDelay();
    void FailNextP2P();
    void FailAllP2P(bool fail);
    bool TakeP2PFailure();

private:
    StreamRegistry() = default;

    std::mutex mutex_;
    std::map<void*, std::shared_ptr<SimStream>> streams_;
    std::map<std::string, std::vector<std::vector<uint8_t>>> talkFrames_;
    std::vector<std::string> recordFiles_;
    // Milliseconds, in force until SetP2PDelay changes it.
    int p2pDelayMs_ = 50;
    bool failNextP2P_ = false;
    bool failAllP2P_ = false;
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> timedPackets_{0};
    std::atomic<uint64_t> timedCpuNanoseconds_{0};
    std::atomic<uint64_t> timedNanoseconds_{0};
    std::atomic<int> recordNameCapacity_{520};
    std::atomic<int> overruns_{0};
    std::atomic<int> nameRequests_{0};
};

} // namespace pembrook
