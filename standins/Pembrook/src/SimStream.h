#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClipLibrary.h"
#include "Pembrook/PembrookStreams.h"

namespace pembrook {

enum class StreamKind { Live, P2P, Replay, Talk };

// One simulated device stream: a thread of its own frames the sample clip (and the device's
// sound) into StreamPackets at real-time pace, hands each to the data callback and, while a
// local recording runs, writes it into the record file.
class SimStream : public std::enable_shared_from_this<SimStream> {
public:
    struct Setup {
        StreamKind kind = StreamKind::Live;
        std::string devId;  // as the caller gave it (GBK)
        int channel = 0;
        bool mainStream = true;
        bool hevc = false;
        bool hasSound = false;
        int startSecondOfDay = 0;  // replays: the time the recording starts at
        int endSecondOfDay = 86400;  // replays: the recording ends before this second
        std::string downloadPath;  // replays into a file instead of a data callback
        // A download that runs at a pace of its own and reports like a device: (0, second of the
        // day) every 25th picture, (1, 0) once the end is written, or (failResult, 0) at
        // failAtSecond. Called on the delivery thread, the file closed before the end is reported.
        std::function<void(int result, unsigned seconds)> report;
        double pace = 1.0;  // times real time
        std::vector<std::pair<int, int>> recorded;  // seconds of the day it writes; gaps are skipped
        int failAtSecond = -1;
        int failResult = -1;
    };

    explicit SimStream(Setup setup);
    ~SimStream();
    SimStream(const SimStream&) = delete;
    SimStream& operator=(const SimStream&) = delete;

    // False when a download's file cannot be written; the stream then does not run.
    bool Start();
    // Ends the delivery and any recording. After it returns no data callback runs or comes; it
    // never waits for the delivery thread itself, which may be waiting in a record-name callback
    // for a lock that the caller holds.
    void Stop();

    // After it returns the previous callback is not running and is not called again.
    void SetDataCallback(StreamDataCallback callback, void* user);
    void SetVoice(bool on);
    void SwitchVideo();
    void SetPaused(bool paused);
    void SetRate(int rate);
    bool Paused() const;
    int Rate() const;
    uint64_t PacketsDelivered() const { return delivered_.load(); }

    // A new file begins at the first key frame and then every fileMinutes at a key frame.
    bool StartRecord(int fileMinutes, RecordFileNameCallback callback, void* user);
    bool StopRecord();
    bool Recording() const;

    const Setup& setup() const { return setup_; }

    // P2P streams remember whom to tell when they close.
    P2PStreamCallback p2pCallback = nullptr;
    void* p2pUser = nullptr;

private:
    void Run();
    double RateFactorLocked() const;
    double VirtualNowLocked(std::chrono::steady_clock::time_point now) const;
    void RebaseLocked();
    int SecondOfDay(double streamMs) const;
    // clipFrame: the video frame's number in its clip, -1 for sound.
    void Deliver(const uint8_t* packet, uint32_t length, bool keyFrame, int clipFrame = -1);
    void Record(const uint8_t* packet, uint32_t length, bool keyFrame);
    void CloseRecordFileLocked();
    // The first recorded second at or after second; -1 when none follows.
    int NextRecordedSecond(int second) const;
    // A reporting download's last report, after its file is complete.
    void EndDownload(int result);

    const Setup setup_;
    void LoadClips();
    std::shared_ptr<const VideoClip> clips_[2];  // main, sub; set by the stream's own thread
    std::shared_ptr<const SoundClip> sound_;

    mutable std::mutex stateMutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool paused_ = false;
    int rate_ = 0;  // as asked; the pace clamps it to -2 .. 2
    bool mainStream_;
    bool voiceOn_ = true;
    double virtualBaseMs_ = 0;
    double skippedMs_ = 0;  // recording time a download passed over in gaps
    std::chrono::steady_clock::time_point realBase_;
    std::atomic<std::thread::id> threadId_{};

    std::mutex deliveryMutex_;
    StreamDataCallback dataCallback_ = nullptr;
    void* dataUser_ = nullptr;
    std::atomic<uint64_t> delivered_{0};

    mutable std::mutex recordMutex_;
    bool recording_ = false;
    uint64_t recordGeneration_ = 0;
    int fileMinutes_ = 30;
    RecordFileNameCallback recordCallback_ = nullptr;
    void* recordUser_ = nullptr;
    FILE* recordFile_ = nullptr;
    std::chrono::steady_clock::time_point fileStarted_;
    FILE* downloadFile_ = nullptr;  // under recordMutex_
};

} // namespace pembrook
