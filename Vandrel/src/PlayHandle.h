#pragma once
#include "DecodeCore.h"
#include "FrameQueue.h"
#include "PacketParser.h"
#include "Vandrel.h"
#include "VandrelFigures.h"
#include "WaveOutPlayer.h"
#include "platform/SpinFlag.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace vandrel {

// One stream with its windows: what a PLAYAPI_ handle points to.
class PlayHandle {
public:
    static constexpr int kInitialPacingMs = 66;
    static constexpr int kMinPacingMs = 33;
    static constexpr int kMaxPacingMs = 125;
    // Bounds of a play-file record: a larger length is corruption, not a picture.
    static constexpr uint32_t kMaxFileVideoPayload = PlayFileReader::kMaxVideoPayload;
    static constexpr uint32_t kMaxFileShortPayload = PlayFileReader::kMaxShortPayload;

    // The pacing rules as plain arithmetic. After a decode: the wait that stretches the cycle to
    // the interval less one millisecond per queued packet (interval - queued - elapsed - rest);
    // when there is no time left to wait, 0 and the interval shrinks by 1 ms, not below the
    // minimum.
    static int PacingWaitAfterDecode(int* intervalMs, int queued, int elapsedMs);
    // The whole rest before the next cycle, the wait above included. A stream ahead of its pace
    // rests kPacingRestMs and the wait; one behind it rests only what is left of its interval, so
    // pictures that take most of their interval to decode still keep the camera's pace, unless
    // another thread waits for the handle lock (lockWanted), which gets the lock in the rest.
    static int PacingRestAfterDecode(int* intervalMs, int queued, int elapsedMs, bool lockWanted);
    // A cycle that found the queue empty: every fifth in a row lengthens the interval by 1 ms, not
    // above maxMs.
    static void PacingEmptyCycle(int* intervalMs, int* emptyCycles, int maxMs);
    static constexpr int kPacingRestMs = 10;
    static constexpr int kEmptyCyclesPerStep = 5;

    explicit PlayHandle(int queueCapacity, std::string audioDevice = std::string());
    ~PlayHandle();
    PlayHandle(const PlayHandle&) = delete;
    PlayHandle& operator=(const PlayHandle&) = delete;

    // A replay callback that a packet made due, to be run once nothing of the handle is held.
    struct ReplayCall {
        ReplayTimeCallback callback = nullptr;
        unsigned int seconds = 0;
        void* user = nullptr;
    };

    int OpenStream();
    int CloseStream();
    // Runs a due replay callback itself, after the packet.
    int InputStreamData(const uint8_t* packet, unsigned int length);
    // Leaves a due replay callback to the caller.
    int InputStreamData(const uint8_t* packet, unsigned int length, ReplayCall* due);
    // For tests: hook(this) runs at the start of every InputStreamData, with the stream held.
    static void SetInputHookForTesting(void (*hook)(void* handle));
    int SetReplayMark(ReplayTimeCallback callback, int replay, void* user);
    int SetAudioPlayState(int on);
    int GetOutVolume(unsigned long* volume);
    int SetOutVolume(unsigned long volume);
    int StartPlayFile(const char* path);
    int StopPlayFile();

    DecodeCore& core() { return core_; }
    // The figures of the window among those of every handle alive in the process; false when no
    // handle shows it.
    static bool FindWindowFigures(HWND window, WindowFigures* figures);
    FrameQueue& queue() { return queue_; }
    WaveOutPlayer& player() { return player_; }
    int pacingInterval();
    bool playThreadStarted();
    bool filePlayRunning() const { return filePlayRunning_ != 0; }
    // Pace of play-file records (40 ms, 25 per second); the fuzzer reads files at full speed.
    void SetFileRecordInterval(int ms) { fileRecordIntervalMs_ = ms; }
    // For tests and fuzzing: no play thread is started, the caller runs its cycles with
    // RunPlayCycle instead, without the pacing waits.
    void SetPlayCyclesByCaller(bool on) { playCyclesByCaller_ = on; }
    // One cycle of the play thread's work; true when a packet was decoded.
    bool RunPlayCycle();

private:
    void PlayThread();
    // The work between two rests: one packet decoded, or an empty cycle counted (which hands out
    // the pictures the decoder still holds); the rest that follows.
    uint32_t PlayCycle(int* emptyCycles, bool* decoded);
    void FilePlayThread();
    void CloseAudioPath();
    // Notes the packet's second; when the replay callback is due, says what to call it with.
    void ReportReplayPosition(int second, ReplayTimeCallback* call, unsigned int* seconds, void** callUser);
    int InputVideoBeforeDecoder(uint32_t tag, const uint8_t* payload, uint32_t payloadLength);
    int InputStreamDataLocked(const uint8_t* packet, unsigned int length, ReplayTimeCallback* replayCall,
                              unsigned int* replaySeconds, void** replayUser);
    int CloseStreamLocked();

    // Held by the producer for each packet and by stream open and close, so a stream opens and
    // closes only between packets: the members below marked (S) change under it alone, and the
    // decoder and its render thread are made and ended by one thread at a time.
    std::mutex streamMutex_;
    platform::SpinFlag lock_{10};
    DecodeCore core_;
    std::atomic<int> decoderReady_{0}; // (S) for writes
    int waitingKeyFrame_ = 1;           // (S)
    int running_ = 0;
    // The play thread's rest between pictures ends early when the stream closes, so a close does not
    // wait out the pacing interval. Guarded by restMutex_.
    std::mutex restMutex_;
    std::condition_variable restWake_;
    bool closing_ = false;
    FrameQueue queue_;

    std::atomic<int> audioOn_{1};
    int audioPathOpen_ = 0; // (S)
    WaveOutPlayer player_;
    std::atomic<int> waveOutOpen_{0};
    uint8_t accumulator_[kAudioBlockSize] = {}; // (S)
    int accumulatedBlocks_ = 0;                 // (S)

    int firstReplayPending_ = 1; // (S), as the counters below
    ReplayTimeCallback replayCallback_ = nullptr;
    void* replayUser_ = nullptr;
    int replayCounter_ = 0;
    int firstPacketSecond_ = 0;
    int firstInputPrinted_ = 0;

    std::atomic<uint64_t> videoPacketsArrived_{0};
    std::atomic<uint64_t> videoPacketsQueued_{0};

    int pacingMs_ = kInitialPacingMs;
    int maxPacingMs_ = kMaxPacingMs;

    std::thread playThread_;
    int playThreadStarted_ = 0;
    bool playCyclesByCaller_ = false;
    int callerEmptyCycles_ = 0;

    std::mutex fileMutex_;
    FILE* playFile_ = nullptr;
    std::atomic<int> filePlayRunning_{0};
    std::thread filePlayThread_;
    std::atomic<int> fileRecordIntervalMs_{40};
};

} // namespace vandrel
