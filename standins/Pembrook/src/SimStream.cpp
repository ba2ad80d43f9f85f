/*
 * Plays stored clips as a live, replay or talk stream, at the pace of a virtual clock that can
 * pause and change speed. Start launches a detached thread running Run, which picks the next due
 * video or sound packet, sleeps until its time and passes it to Deliver; Deliver calls the
 * receiver and then Record, which writes the files. stateMutex_ guards the clock and the switches,
 * deliveryMutex_ the data callback, and recordMutex_ both files. Run lets go of stateMutex_ before
 * each delivery, so a receiver can control the stream from inside its callback.
 */
#include "SimStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <time.h>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "StreamRegistry.h"
#include "Pembrook/PembrookStreamControl.h"

namespace pembrook {
namespace {

// Replay rates -2 slowest .. 0 normal .. 2 fastest, as the playback page offers them.
constexpr double kRateFactors[5] = {0.25, 0.5, 1.0, 2.0, 4.0};
constexpr int kSlowestRate = -2;
constexpr int kFastestRate = 2;
constexpr uint32_t kAudioPeriodMs = 20;
constexpr uint32_t kAudioPacketSize = 180;
constexpr int kRecordPathCapacity = 520;
constexpr int kGuardBytes = 16;
constexpr uint8_t kGuardByte = 0xA5;

// Writes the lowest byte first whatever the machine's byte order: 164 becomes A4 00 00 00.
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

int LocalSecondOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace

SimStream::SimStream(Setup setup) : setup_(std::move(setup)), mainStream_(setup_.mainStream) {}

// Slot 0 holds the main stream's clip and slot 1 the sub stream's, the order Run uses when it
// indexes by mainStream_. A talk stream loads sound only.
void SimStream::LoadClips() {
    if (setup_.kind != StreamKind::Talk) {
        clips_[0] = ClipLibrary::Instance().Video(setup_.hevc, true);
        clips_[1] = ClipLibrary::Instance().Video(setup_.hevc, false);
    }
    if (setup_.hasSound || setup_.kind == StreamKind::Talk) sound_ = ClipLibrary::Instance().Sound();
}

// The running thread holds a shared pointer to the stream, so this can't happen while Run is still
// at work.
SimStream::~SimStream() {
    std::lock_guard<std::mutex> lock(recordMutex_);
    CloseRecordFileLocked();
    if (downloadFile_) std::fclose(downloadFile_);
}

// The stream must be owned by a shared_ptr, because the thread takes its own share through
// shared_from_this. The download file is opened first, so a path that can't be opened returns
// false without a thread having started.
bool SimStream::Start() {
    if (!setup_.downloadPath.empty()) {
        std::lock_guard<std::mutex> lock(recordMutex_);
        downloadFile_ = std::fopen(setup_.downloadPath.c_str(), "wb");
        if (!downloadFile_) return false;
        uint8_t header[dorvalis::kRecordHeaderSize];
        dorvalis::FillRecordHeader(header);
        std::fwrite(header, 1, sizeof header, downloadFile_);
    }
    std::lock_guard<std::mutex> lock(stateMutex_);
    // A stop that came before the start wins: no thread is launched, yet the call reports success.
    if (stop_) return true;
    realBase_ = std::chrono::steady_clock::now();
    virtualBaseMs_ = 0;
    // The thread keeps the stream alive until it has seen the stop.
    std::thread thread([self = shared_from_this()] { self->Run(); });
    // Set while stateMutex_ is held. Run needs that mutex before its first delivery, so
    // SetDataCallback finds the right id whenever a receiver calls it from inside one.
    threadId_ = thread.get_id();
    thread.detach();
    return true;
}

// The steps are ordered: first the flag, so Run leaves its loop, then the callback, then the
// files. Clearing the callback from another thread waits for a delivery in progress, so no data
// callback runs after the return. The thread itself may still be finishing, and Record then finds
// no file to write to.
void SimStream::Stop() {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    SetDataCallback(nullptr, nullptr);
    StopRecord();
    // A stopped download is complete on disk when the stop returns.
    std::lock_guard<std::mutex> lock(recordMutex_);
    if (downloadFile_) std::fclose(downloadFile_);
    downloadFile_ = nullptr;
}

void SimStream::SetDataCallback(StreamDataCallback callback, void* user) {
    if (std::this_thread::get_id() == threadId_) {
        dataCallback_ = callback;  // inside a delivery: the mutex is ours already
        dataUser_ = user;
        return;
    }
    std::lock_guard<std::mutex> lock(deliveryMutex_);
    dataCallback_ = callback;
    dataUser_ = user;
}

void SimStream::SetVoice(bool on) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    voiceOn_ = on;
}

void SimStream::SwitchVideo() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    mainStream_ = !mainStream_;
}

// The rate is clamped here and not where it is stored, so a rate of 7 plays like 2 while Rate()
// still returns 7. Rate -1 with a pace of 30 gives 0.5 * 30 = 15 stream seconds per real second.
double SimStream::RateFactorLocked() const {
    return paused_ ? 0.0 : kRateFactors[std::clamp(rate_, kSlowestRate, kFastestRate) - kSlowestRate] * setup_.pace;
}

double SimStream::VirtualNowLocked(std::chrono::steady_clock::time_point now) const {
    const double realMs = std::chrono::duration<double, std::milli>(now - realBase_).count();
    return virtualBaseMs_ + realMs * RateFactorLocked();
}

// Must run before the pause state or rate changes, since the factor applies to all real time since
// realBase_. After 10 s at normal speed, doubling the rate without this would make the position
// leap from 10000 to 20000 ms.
void SimStream::RebaseLocked() {
    const auto now = std::chrono::steady_clock::now();
    virtualBaseMs_ = VirtualNowLocked(now);
    realBase_ = now;
}

void SimStream::SetPaused(bool paused) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        RebaseLocked();
        paused_ = paused;
    }
    wake_.notify_all();
}

void SimStream::SetRate(int rate) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        RebaseLocked();
        rate_ = rate;
    }
    // Run may be asleep for a span worked out with the old rate; waking it makes it compute the
    // wait again.
    wake_.notify_all();
}

bool SimStream::Paused() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return paused_;
}

int SimStream::Rate() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return rate_;
}

// A replay started at 28800 is at 28890 after 90000 ms of stream time, plus whatever gaps were
// skipped. Other kinds show the local clock.
int SimStream::SecondOfDay(double streamMs) const {
    if (setup_.kind == StreamKind::Replay)
        return setup_.startSecondOfDay + static_cast<int>((streamMs + skippedMs_) / 1000.0);
    return LocalSecondOfDay();
}

void SimStream::Run() {
    pthread_setname_np(pthread_self(), "pembrook-stream");
    // Read from disk here, not in the opening call: a platform connects to the device off the
    // caller's thread, and the first stream's clips take tens of milliseconds to load.
    LoadClips();
    std::vector<uint8_t> packet;
    const bool hasVideo = setup_.kind != StreamKind::Talk;
    size_t unitIndex = 0;
    uint64_t videoBaseMs = 0;  // stream time of the current clip pass's first frame
    uint64_t audioIndex = 0;
    size_t soundOffset = 0;
    bool clipIsMain = mainStream_;
    std::shared_ptr<const VideoClip> clip = hasVideo ? clips_[clipIsMain ? 0 : 1] : nullptr;
    bool audioWasOn = false;
    uint64_t reportedPictures = 0;
    std::unique_lock<std::mutex> lock(stateMutex_);
    while (!stop_) {
        // A switch of main and sub stream takes effect at the next key frame, which the other
        // clip's first frame is.
        if (hasVideo && clip && clipIsMain != mainStream_ && clip->units[unitIndex].key &&
            clips_[mainStream_ ? 0 : 1]) {
            // The switch happens before this frame is sent, so the new clip's time begins at the
            // frame's own: with a base of 10000 and a key frame at 2000, it counts from 12000 and
            // the stamps don't run backwards.
            videoBaseMs += clip->units[unitIndex].ptsMs;
            clipIsMain = mainStream_;
            clip = clips_[clipIsMain ? 0 : 1];
            unitIndex = 0;
        }
        const bool video = hasVideo && clip;
        const bool audio = sound_ && voiceOn_;
        if (audio && !audioWasOn) {
            // Sound switched on sends from now, not the blocks missed while it was off.
            const double now = VirtualNowLocked(std::chrono::steady_clock::now());
            audioIndex = std::max<uint64_t>(audioIndex, static_cast<uint64_t>(now / kAudioPeriodMs));
        }
        audioWasOn = audio;
        if (!video && !audio) {
            wake_.wait(lock);
            continue;
        }
        // A due time of 1e300 means never, so the missing kind loses every comparison below.
        const double videoDue = video ? double(videoBaseMs + clip->units[unitIndex].ptsMs) : 1e300;
        const double audioDue = audio ? double(audioIndex * kAudioPeriodMs) : 1e300;
        const double due = std::min(videoDue, audioDue);
        const double factor = RateFactorLocked();
        const double now = VirtualNowLocked(std::chrono::steady_clock::now());
        if (setup_.kind == StreamKind::Replay) {
            int second = SecondOfDay(due);
            // Gaps between recorded sections take no playing time. If one section ends at 43200
            // and the next starts at 43800, skippedMs_ grows by 600000: the shown time jumps,
            // while due times and stamps run on evenly. With no section left, the target is the
            // end of the replay.
            if (!setup_.recorded.empty()) {
                const int next = NextRecordedSecond(second);
                const int target = next < 0 ? setup_.endSecondOfDay : next;
                if (target > second) {
                    skippedMs_ += (target - second) * 1000.0;
                    second = target;
                }
            }
            const bool failed = setup_.failAtSecond >= 0 && second >= setup_.failAtSecond;
            if (setup_.report && (failed || second >= setup_.endSecondOfDay)) {
                // EndDownload takes recordMutex_ and calls out to the report, which may want
                // stateMutex_, so the lock is released around it. If failure and end fall
                // together, the failure is what gets reported.
                lock.unlock();
                EndDownload(failed ? setup_.failResult : 1);
                lock.lock();
                stop_ = true;
                continue;
            }
            if (second >= setup_.endSecondOfDay) {
                wake_.wait(lock);  // the recording ends here (at the latest at midnight)
                continue;
            }
        }
        // This has to come before the timed wait, which divides by the factor.
        if (factor == 0.0) {
            wake_.wait(lock);
            continue;
        }
        if (due > now) {
            // Converts stream time to real time: 1000 ms ahead at factor 4 is a wait of 250 ms.
            // The loop then starts over with fresh values, so waking early does no harm.
            wake_.wait_for(lock, std::chrono::duration<double, std::milli>((due - now) / factor));
            continue;
        }
        const int second = SecondOfDay(due);
        if (videoDue <= audioDue) {
            const VideoClip::AccessUnit& unit = clip->units[unitIndex];
            // The picture follows a 32-byte header: a tag at bytes 1 to 3 that tells key frames
            // from others and, for key frames, HEVC from the other format; the picture size at 4;
            // the time of day at 8 to 10; and the 64-bit stream time in ms at 16, low half first.
            // Bytes not set stay zero.
            packet.assign(32 + unit.size, 0);
            std::memcpy(&packet[1], unit.key ? (clip->hevc ? "2dc" : "0dc") : "1dc", 3);
            PutLe32(&packet[4], unit.size);
            packet[8] = static_cast<uint8_t>(second / 3600 % 24);
            packet[9] = static_cast<uint8_t>(second / 60 % 60);
            packet[10] = static_cast<uint8_t>(second % 60);
            const uint64_t stamp = videoBaseMs + unit.ptsMs;
            PutLe32(&packet[16], static_cast<uint32_t>(stamp));
            PutLe32(&packet[20], static_cast<uint32_t>(stamp >> 32));
            std::memcpy(&packet[32], clip->bytes.data() + unit.offset, unit.size);
            // At its end the clip starts over, and its duration is added to the base so stream
            // time keeps rising.
            if (++unitIndex == clip->units.size()) {
                unitIndex = 0;
                videoBaseMs += clip->durationMs;
            }
            const bool key = unit.key;
            // unitIndex has already moved on, so the index of the frame just packed is worked
            // back: after a wrap in a clip of 50 frames, 0 stands for frame 49.
            const int clipFrame = static_cast<int>(unitIndex == 0 ? clip->units.size() - 1 : unitIndex - 1);
            lock.unlock();
            Deliver(packet.data(), static_cast<uint32_t>(packet.size()), key, clipFrame);
            // Progress goes out after every 25th picture as result 0 with the second of the day.
            if (setup_.report && ++reportedPictures % 25 == 0) setup_.report(0, static_cast<unsigned>(second));
            lock.lock();
        } else {
            packet.assign(kAudioPacketSize, 0);
            std::memcpy(&packet[1], "1wb", 3);
            PutLe32(&packet[4], 164);
            packet[17] = 0x01;
            packet[18] = 0x50;
            std::memcpy(&packet[20], sound_->bytes.data() + soundOffset, 160);
            // The copy above doesn't wrap inside a block, so the sound's length has to be a
            // multiple of 160 bytes. Each block covers 20 ms, which makes 50 packets a second of
            // stream time.
            soundOffset = (soundOffset + 160) % sound_->bytes.size();
            ++audioIndex;
            lock.unlock();
            Deliver(packet.data(), kAudioPacketSize, false);
            lock.lock();
        }
    }
}

namespace {

std::mutex g_handOverMutex;
std::function<void(const VideoHandOver&)> g_handOverObserver;
std::atomic<bool> g_deliveryHeld{false};

}  // namespace

// The observer is called with this mutex held, so after the return the old one is no longer
// running. An observer must not call this function itself, or it would wait for its own lock.
void SetVideoHandOverObserver(std::function<void(const VideoHandOver&)> observer) {
    std::lock_guard<std::mutex> lock(g_handOverMutex);
    g_handOverObserver = std::move(observer);
}

void HoldDelivery(bool hold) { g_deliveryHeld = hold; }

void SimStream::Deliver(const uint8_t* packet, uint32_t length, bool keyFrame, int clipFrame) {
    // Held packets are dropped, not queued, and don't reach the files either. Run's clock goes on
    // meanwhile, so delivery resumes at the current position.
    if (g_deliveryHeld)
        return;
    {
        std::lock_guard<std::mutex> lock(deliveryMutex_);
        if (dataCallback_) {
            if (clipFrame >= 0) {
                std::lock_guard<std::mutex> observerLock(g_handOverMutex);
                if (g_handOverObserver)
                    g_handOverObserver({setup_.devId, setup_.channel, clipFrame,
                                        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                                  .count())});
            }
            // The receiver may read the packet only during the call; it is ours again after.
            const auto started = std::chrono::steady_clock::now();
            // Both times are taken because they differ when the receiver blocks: waiting adds to
            // the elapsed time but hardly to the thread's CPU time.
            const uint64_t cpuStarted = ThreadCpuNs();
            dataCallback_(this, const_cast<uint8_t*>(packet), length, dataUser_, 0);
            const uint64_t cpuSpent = ThreadCpuNs() - cpuStarted;
            const auto spent = std::chrono::steady_clock::now() - started;
            delivered_.fetch_add(1, std::memory_order_relaxed);
            StreamRegistry::Instance().CountDelivered(
                static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()), cpuSpent);
        }
    }
    // Recording happens outside deliveryMutex_ and also when no data callback is set.
    Record(packet, length, keyFrame);
}

// Only arms the recording; the file name is asked for and the file opened by Record at the next
// key frame. A length of zero or less becomes 30 minutes, and a second start while recording
// returns false and changes nothing.
bool SimStream::StartRecord(int fileMinutes, RecordFileNameCallback callback, void* user) {
    std::lock_guard<std::mutex> lock(recordMutex_);
    if (recording_) return false;
    recording_ = true;
    ++recordGeneration_;
    fileMinutes_ = fileMinutes > 0 ? fileMinutes : 30;
    recordCallback_ = callback;
    recordUser_ = user;
    return true;
}

bool SimStream::StopRecord() {
    std::lock_guard<std::mutex> lock(recordMutex_);
    if (!recording_) return false;
    recording_ = false;
    ++recordGeneration_;
    CloseRecordFileLocked();
    return true;
}

bool SimStream::Recording() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    return recording_;
}

// Relies on sections in ascending order. With 28800 to 43200 and 46800 to 67500, second 30000
// returns itself, 44000 returns 46800 and 70000 returns -1.
int SimStream::NextRecordedSecond(int second) const {
    for (const auto& section : setup_.recorded) {
        if (second < section.second) return std::max(second, section.first);
    }
    return -1;
}

// The file is closed before the report, so whoever hears of the end finds it complete.
// setup_.report must be set, which Run checks first.
void SimStream::EndDownload(int result) {
    {
        std::lock_guard<std::mutex> lock(recordMutex_);
        if (downloadFile_) std::fclose(downloadFile_);
        downloadFile_ = nullptr;
    }
    setup_.report(result, 0);
}

void SimStream::CloseRecordFileLocked() {
    if (recordFile_) std::fclose(recordFile_);
    recordFile_ = nullptr;
}

void SimStream::Record(const uint8_t* packet, uint32_t length, bool keyFrame) {
    std::unique_lock<std::mutex> lock(recordMutex_);
    if (downloadFile_) std::fwrite(packet, 1, length, downloadFile_);
    if (!recording_) return;
    const auto now = std::chrono::steady_clock::now();
    // A file past its length keeps receiving packets until the next key frame, so each new file
    // begins with a picture that can be decoded alone.
    const bool fileDue = !recordFile_ || now - fileStarted_ >= std::chrono::minutes(fileMinutes_);
    if (keyFrame && fileDue && recordCallback_) {
        // The name is asked without our lock: the asker takes its own locks, and a stop may be
        // waiting for ours meanwhile.
        const uint64_t generation = recordGeneration_;
        RecordFileNameCallback callback = recordCallback_;
        void* user = recordUser_;
        lock.unlock();
        // Guard bytes behind the buffer show a callback that writes past what it was given.
        const int capacity = std::clamp(StreamRegistry::Instance().RecordNameCapacity(), 1, kRecordPathCapacity);
        char path[kRecordPathCapacity + kGuardBytes];
        std::memset(path, 0, static_cast<size_t>(capacity));
        std::memset(path + capacity, kGuardByte, kGuardBytes);
        callback(path, capacity, user);
        for (int i = 0; i < kGuardBytes; ++i) {
            if (static_cast<uint8_t>(path[capacity + i]) != kGuardByte) {
                StreamRegistry::Instance().CountOverrun();
                break;
            }
        }
        // Ends the text even if the callback filled the whole buffer, because fopen reads up to
        // the terminator.
        path[capacity - 1] = '\0';
        lock.lock();
        // The flag alone isn't enough: a stop followed by a new start during the callback sets it
        // again, but the generation has moved by two, and the name belongs to the finished
        // recording.
        const bool current = recording_ && generation == recordGeneration_;
        if (current) {
            CloseRecordFileLocked();
            // An empty name or a failed open leaves no file, so packets go unwritten and the next
            // key frame asks again.
            if (path[0] != '\0') {
                recordFile_ = std::fopen(path, "wb");
                if (recordFile_) {
                    uint8_t header[dorvalis::kRecordHeaderSize];
                    dorvalis::FillRecordHeader(header);
                    std::fwrite(header, 1, sizeof header, recordFile_);
                    StreamRegistry::Instance().NoteRecordFile(path);
                }
            }
            fileStarted_ = now;
        }
        // Counted once the name has been checked and used: whoever waits for the count sees both.
        StreamRegistry::Instance().CountNameRequest();
        if (!current) return;
    }
    // The key frame that opened a file is also the first packet written behind its header.
    if (recordFile_) std::fwrite(packet, 1, length, recordFile_);
}

} // namespace pembrook
