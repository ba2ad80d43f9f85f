#pragma once
#include "HelperThreads.h"
#include "PlayWindow.h"
#include "VideoDecoder.h"
#include "Vandrel.h"
#include "VandrelFigures.h"
#include "platform/SpinFlag.h"
#include "platform/window/I420Layout.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <memory>
#include <thread>

namespace vandrel {

// The decoder of a handle's current stream, the windows that show it, the thread that drives
// those windows, and a pending snapshot.
class DecodeCore final : private PictureSink {
public:
    static constexpr size_t kSnapshotPathSize = 260;
    // Longest sleep of the render thread in live mode when nothing wakes it.
    static constexpr int kLiveIdleCheckMs = 200;

    DecodeCore() = default;
    ~DecodeCore();
    DecodeCore(const DecodeCore&) = delete;
    DecodeCore& operator=(const DecodeCore&) = delete;

    // Non-zero when the decoder exists.
    int CreateDecoder(uint32_t tag, int width, int height);
    // -4 while suspended or for audio; 0 when skipped before the first key frame; else the
    // decoder's result.
    int Decode(uint32_t tag, const uint8_t* buffer, int length, uint64_t timestamp);
    // The pictures of the oldest packet the decoder's frame threads still hold: a cycle that finds
    // the queue dry calls it, so the last picture given is shown soon after (play thread). The
    // number handed out.
    int PushOutPictures();
    // Pictures of the packets decoded so far that the decoder still holds (play thread).
    int picturesHeld() const {
        const VideoDecoder* decoder = decoder_;
        return decoder ? decoder->picturesHeld() : 0;
    }
    // 0 queued; -1 when one is pending or the path does not fit the field.
    int RequestSnapshot(const char* path, SnapshotCallback callback, void* user);
    // When the packet about to be decoded was handed over and when it left the queue; its
    // pictures carry both to the windows, whenever the decoder hands them out (play thread).
    void NotePacketTimes(uint64_t inputNs, uint64_t leftQueueNs) {
        packetInputNs_ = inputNs;
        packetLeftQueueNs_ = leftQueueNs;
    }
    // Delays of the pictures drawn so far, summed over the windows.
    DrawDelays drawDelays();
    // The drawing figures of one of its windows; false when it shows no such window.
    bool WindowFigures(HWND window, vandrel::WindowFigures* figures);
    void StopRenderThread();
    int Suspend(int on);

    // 0; -1 for a null window or when no record could be made.
    int AddWindow(HWND window, PreviewResultCallback callback, void* user, void* context, int fisheye,
                  const HWND* slots);
    int RemoveWindow(HWND window);
    void DetachWindows();

    void SetReplay(int replay);
    int replay();
    int OneFrameReplay(int direction);
    int PosOneFrameReplay(int percent);
    void LeaveStepping();

    bool hasDecoder() const { return decoder_.load() != nullptr; }
    const VideoDecoder& videoDecoder() const { return videoDecoder_; }
    int pictureWidth();
    int pictureHeight();
    int windowRecordCount();
    // Windows that have a render thread of their own (live mode).
    int liveRenderThreadCount();
    // Pictures that came out of the decoder since the core was made.
    uint64_t picturesDecoded() const { return picturesDecoded_.load(std::memory_order_relaxed); }

private:
    void OnDecodedPicture(const DecodedPicture& picture) override;
    void PackPicture(const DecodedPicture& picture, const platform::window::I420Layout& layout);
    static void PackPlanes(const DecodedPicture& picture, const platform::window::I420Layout& layout, uint8_t* out);
    void VDecHisThread();
    void DrawReplayPass();
    void StartLiveRenderThreads();
    void CloseFrameCacheLocked();
    // Wakes the render thread early: a window, a first picture or a mode change needs it.
    void WakeRenderThread();

    std::atomic<VideoDecoder*> decoder_{nullptr};
    int waitingFirstKeyFrame_ = 1;

    std::atomic<PlayWindow*> windowHead_{nullptr};
    PlayWindow* windowTail_ = nullptr;
    platform::SpinFlag windowListLock_{10};

    platform::SpinFlag frameCacheLock_{10};
    FILE* frameCacheFile_ = nullptr;
    int steppingState_ = 0;
    int replay_ = 0;

    platform::SpinFlag snapshotLock_{10};
    int snapshotPending_ = 0;
    char snapshotPath_[kSnapshotPathSize] = {};
    SnapshotCallback snapshotCallback_ = nullptr;
    void* snapshotUser_ = nullptr;

    std::atomic<int> renderThreadRunning_{0};
    std::atomic<int> renderThreadEnded_{1};
    int renderThreadStarted_ = 0;
    std::thread renderThread_;
    std::atomic<int> suspended_{0};
    std::mutex renderWakeMutex_;
    std::condition_variable renderWake_;
    bool renderWakeRequested_ = false;

    VideoDecoder videoDecoder_;
    platform::SpinFlag pictureLock_{10};
    std::unique_ptr<uint8_t[]> picture_;
    size_t pictureCapacity_ = 0;
    platform::window::I420Layout pictureLayout_;

    std::atomic<uint64_t> picturesDecoded_{0};
    uint64_t packetInputNs_ = 0;     // play thread
    uint64_t packetLeftQueueNs_ = 0; // play thread
    HelperThreads helpers_;
};

} // namespace vandrel
