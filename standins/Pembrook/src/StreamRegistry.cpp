/*
 * Maps the opaque handles that callers hold to the streams behind them and owns a reference to
 * each stream until Take or StopAll removes it. Beside the streams it collects talk frames per
 * device, the paths of record files and the settings for simulated P2P connects. The member
 * functions here guard all this with one mutex, and StopAll and Counts let go of it before they
 * call into a stream that may lock. The free functions at the end are the control side and mostly
 * pass straight through to the registry.
 */
#include "StreamRegistry.h"

#include <algorithm>

#include "ClipLibrary.h"

namespace pembrook {
namespace {
// The limit holds for each device separately, not for all of them together.
constexpr size_t kTalkFramesKept = 4096;
} // namespace

StreamRegistry& StreamRegistry::Instance() {
    // Never destroyed: delivery threads may outlive static destruction at process exit.
    static StreamRegistry* registry = new StreamRegistry();
    return *registry;
}

// The handle is the stream's own address. The reference kept here holds the object alive, so no
// other stream can get the same address while the entry exists.
void StreamRegistry::Add(const std::shared_ptr<SimStream>& stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_[stream.get()] = stream;
}

// The handle is only compared, never dereferenced, so an unknown one gives null, just like one of
// another kind. The returned reference keeps the stream alive even if another thread takes it out
// meanwhile.
std::shared_ptr<SimStream> StreamRegistry::Find(void* handle, StreamKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end() || it->second->setup().kind != kind) return nullptr;
    return it->second;
}

// Only live and P2P streams qualify; the handle of a replay or talk stream gives null.
std::shared_ptr<SimStream> StreamRegistry::FindRecordable(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return nullptr;
    const StreamKind kind = it->second->setup().kind;
    return kind == StreamKind::Live || kind == StreamKind::P2P ? it->second : nullptr;
}

// Lookup and removal happen under one lock, so of two threads closing the same handle only one
// gets the stream. It is not stopped here; that is left to the caller.
std::shared_ptr<SimStream> StreamRegistry::Take(void* handle, StreamKind kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end() || it->second->setup().kind != kind) return nullptr;
    std::shared_ptr<SimStream> stream = it->second;
    streams_.erase(it);
    return stream;
}

// Replays are searched by device and channel because the asker has no handle. The device id must
// match byte for byte. If several replays match, the one with the lowest address is returned, not
// the newest.
std::shared_ptr<SimStream> StreamRegistry::FindReplay(const std::string& devId, int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : streams_) {
        const SimStream::Setup& setup = entry.second->setup();
        if (setup.kind == StreamKind::Replay && setup.devId == devId && setup.channel == channel) return entry.second;
    }
    return nullptr;
}

// Once the swap is done, lookups find none of these streams, though they may still be delivering.
// Stop runs without the lock because a stream may be waiting for it in NoteRecordFile.
void StreamRegistry::StopAll() {
    std::map<void*, std::shared_ptr<SimStream>> streams;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams.swap(streams_);
    }
    for (auto& entry : streams) entry.second->Stop();
}

// Copies length bytes, so the frame need not outlive the call; length must not be negative. The
// 4097th frame of a device pushes out its first.
void StreamRegistry::NoteTalkFrame(const std::string& devId, const unsigned char* frame, int length) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& frames = talkFrames_[devId];
    if (frames.size() >= kTalkFramesKept) frames.erase(frames.begin());
    frames.emplace_back(frame, frame + length);
}

std::vector<std::vector<uint8_t>> StreamRegistry::TalkFrames(const std::string& devId) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up with find, since the index operator would create an empty entry for every device
    // merely asked about.
    auto it = talkFrames_.find(devId);
    return it == talkFrames_.end() ? std::vector<std::vector<uint8_t>>() : it->second;
}

void StreamRegistry::ClearTalkFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    talkFrames_.clear();
}

// Called by a stream that holds its record lock, so calling back into a stream from here could
// deadlock.
void StreamRegistry::NoteRecordFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    recordFiles_.push_back(path);
}

std::vector<std::string> StreamRegistry::RecordFiles() {
    std::lock_guard<std::mutex> lock(mutex_);
    return recordFiles_;
}

StreamCounts StreamRegistry::Counts() {
    // A stream's record lock is taken after ours is let go: a recording stream takes its record
    // lock first and ours after it when it notes a file.
    std::map<void*, std::shared_ptr<SimStream>> streams;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams = streams_;
    }
    StreamCounts counts;
    // The copied references keep the streams alive during the loop, so one closed meanwhile may
    // still be counted.
    for (auto& entry : streams) {
        switch (entry.second->setup().kind) {
        case StreamKind::Live: ++counts.live; break;
        case StreamKind::P2P: ++counts.p2p; break;
        case StreamKind::Replay: ++counts.replays; break;
        case StreamKind::Talk: ++counts.talks; break;
        }
        // Counted on top of its kind: one live stream that records gives live 1 and recordings 1.
        if (entry.second->Recording()) ++counts.recordings;
    }
    return counts;
}

void StreamRegistry::SetP2PDelay(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    p2pDelayMs_ = std::max(0, ms);
}

int StreamRegistry::P2PDelay() {
    std::lock_guard<std::mutex> lock(mutex_);
    return p2pDelayMs_;
}

void StreamRegistry::FailNextP2P() {
    std::lock_guard<std::mutex> lock(mutex_);
    failNextP2P_ = true;
}

void StreamRegistry::FailAllP2P(bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    failAllP2P_ = fail;
    // Switching the lasting failure off also drops a single failure still pending, so the next
    // connect is not failed by a leftover.
    if (!fail)
        failNextP2P_ = false;
}

// Asking uses up the single failure, even while the lasting one is on, so it is meant to be called
// once per connect attempt. After FailNextP2P the first call gives true and the second false.
bool StreamRegistry::TakeP2PFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool fail = failNextP2P_ || failAllP2P_;
    failNextP2P_ = false;
    return fail;
}

// --- Control API ---------------------------------------------------------------------------------

void SetMediaFolder(const std::string& folder) { ClipLibrary::Instance().SetFolder(folder); }
void SetP2PConnectDelay(int ms) { StreamRegistry::Instance().SetP2PDelay(ms); }
void FailNextP2PConnect() { StreamRegistry::Instance().FailNextP2P(); }
void FailP2PConnects(bool fail) { StreamRegistry::Instance().FailAllP2P(fail); }
StreamCounts CurrentStreamCounts() { return StreamRegistry::Instance().Counts(); }
uint64_t DeliveredPacketCount() { return StreamRegistry::Instance().Delivered(); }
DeliveryTiming CurrentDeliveryTiming() { return StreamRegistry::Instance().Timing(); }
void ResetDeliveryTiming() { StreamRegistry::Instance().ResetTiming(); }
std::vector<std::vector<uint8_t>> ReceivedTalkFrames(const std::string& devId) {
    return StreamRegistry::Instance().TalkFrames(devId);
}
void ClearReceivedTalkFrames() { StreamRegistry::Instance().ClearTalkFrames(); }
std::vector<std::string> WrittenRecordFiles() { return StreamRegistry::Instance().RecordFiles(); }

void SetRecordNameCapacity(int bytes) { StreamRegistry::Instance().SetRecordNameCapacity(bytes); }
int RecordNameOverruns() { return StreamRegistry::Instance().Overruns(); }
int RecordNameRequests() { return StreamRegistry::Instance().NameRequests(); }

// On false the state is left untouched. The three values are read one after another while the
// stream may be running, so they need not belong to the same moment.
bool CurrentReplayState(const std::string& devId, int channel, ReplayState* state) {
    std::shared_ptr<SimStream> stream = StreamRegistry::Instance().FindReplay(devId, channel);
    if (!stream || !state) return false;
    state->paused = stream->Paused();
    state->rate = stream->Rate();
    state->packetsDelivered = stream->PacketsDelivered();
    return true;
}

} // namespace pembrook
