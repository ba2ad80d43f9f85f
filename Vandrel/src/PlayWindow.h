#pragma once
#include "HelperThreads.h"
#include "Vandrel.h"
#include "platform/SpinFlag.h"
#include "platform/message/WindowMessages.h"
#include "platform/window/VideoRenderer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

namespace vandrel {

struct FisheyeSet;

// How long pictures took to reach the screen: from leaving the frame queue (decoding, the copy to
// the window, the wait for its drawing thread and the draw) and from the producer's hand-over
// (also the time queued, which the pacing sets). Microseconds; a histogram of the first in 1 ms
// steps for percentiles.
struct DrawDelays {
    static constexpr int kBuckets = 256;
    uint64_t pictures = 0;
    uint64_t queueToDrawSumUs = 0;
    uint64_t queueToDrawMaxUs = 0;
    uint64_t inputToDrawSumUs = 0;
    uint64_t inputToDrawMaxUs = 0;
    // Pictures replaced by the next one before a renderer that had drawn before could show them.
    uint64_t overwritten = 0;
    uint32_t queueToDrawMs[kBuckets] = {};
    // From the hand-over to drawn, in steps of kInputStepMs; the last step holds the rest.
    static constexpr int kInputBuckets = 1024;
    static constexpr int kInputStepMs = 10;
    uint32_t inputToDraw[kInputBuckets] = {};

    static uint64_t Now();
    void Note(uint64_t inputNs, uint64_t leftQueueNs, uint64_t drawnNs);
    void Add(const DrawDelays& other);
    // The delay from leaving the queue that the given share of pictures (0..1) stayed within, ms.
    int QueueToDrawPercentileMs(double share) const;
    // The same from the hand-over, to the step: the upper end of the step it falls in.
    int InputToDrawPercentileMs(double share) const;
};

// One registered window of a play handle with its own copy of the newest picture. Every member
// below the lock is guarded by it.
class PlayWindow {
public:
    static constexpr int kSlotCount = PLAYAPI_FISHEYE_SLOTS;
    static constexpr int kInitialWidth = 352;
    static constexpr int kInitialHeight = 288;
    // A live window with nothing new is looked at this often (the renderer repaints it).
    static constexpr int kIdleRedrawMs = 250;
    // Fisheye windows are looked at this often: their views move on their own.
    static constexpr int kFisheyeRedrawMs = 10;
    static constexpr size_t kSnapshotPathSize = 260;
    // The fisheye control waits this many times this long for a snapshot to be written.
    static constexpr int kSnapshotPolls = 11;
    static constexpr int kSnapshotPollMs = 60;

    explicit PlayWindow(HelperThreads& helpers);
    ~PlayWindow();

    // Fills a new or reused record with a registration.
    void Register(HWND window, PreviewResultCallback callback, void* user, void* context, int fisheyeFlag,
                  const HWND* slotWindows);

    // 1 made, 0 not possible now (the caller tries again on its next pass), -1 OpenGL too old
    // (fisheye windows).
    int CreateRenderer();
    void DestroyRenderer();
    // Under the window's lock: the renderer's way of drawing, "" without one.
    const char* RendererWay() const { return hasRenderer && renderer_ ? renderer_->Way() : ""; }
    // 0 drawn; -1 when there is no renderer or the window is gone.
    int Draw();
    // Copies a picture of the description in; the caller holds the lock.
    void TakePicture(const uint8_t* picture, const platform::window::I420Layout& layout, bool copyPixels,
                     const platform::window::PictureColour& colour = {});
    // The same in two steps, for a caller that packs the picture straight into the buffer: the
    // buffer made to hold a picture of the layout, then the note that it holds one of this
    // description.
    uint8_t* ReservePicture(const platform::window::I420Layout& layout);
    void PictureFilled(const platform::window::I420Layout& layout, const platform::window::PictureColour& colour);
    // Shows a decoder's frame as it is, held by owner: no copy. Fisheye windows keep copies.
    void TakeFrame(std::shared_ptr<const void> owner, const platform::window::I420Planes& planes);
    // True when the window holds a whole picture of its picture size.
    bool HasPicture() const;

    // Fisheye control (the control window's procedure, on the dispatch thread; the lock not held).
    // Mode 0 plain, 1 dewarped; a call with the current mode does nothing.
    void SetFisheyeMode(int mode);
    // 0 once the drawing thread has written the picture; -1 for a path that does not fit (it is
    // refused, never cut) or when no picture was written within the polls.
    int FisheyeSnapshot(const char* path);
    // Drags the circle's marker from its preset place to window point (x, y).
    void FisheyePreset(int x, int y);
    // Ends the set: its drawing threads stop and the window is an ordinary one again.
    void StopFisheye();
    // The fisheye views, for inspection; null while none exist.
    std::shared_ptr<class FisheyeCircleView> circleView();
    std::shared_ptr<class FisheyeDewarpView> mainDewarpView();
    std::shared_ptr<class FisheyeZoomView> zoomView();
    std::shared_ptr<class FisheyeDewarpView> slotDewarpView(int slot);

    void StartRenderThread();
    // Stops the live render thread, if any, and waits for it; called without the lock held.
    void StopRenderThread();
    // Wakes the live render thread: a picture arrived, a request was made or it must stop.
    void WakeRenderThread();

    platform::SpinFlag lock{10};
    std::atomic<int> attached{0};
    // Only ever set once, when a record is appended: walkers read it without the list lock.
    std::atomic<PlayWindow*> next{nullptr};
    int hasRenderer = 0;
    int newPicture = 0;
    int noPictureSinceRenderer = 0;
    HWND window = 0;
    std::unique_ptr<uint8_t[]> picture;
    size_t pictureCapacity = 0;
    size_t pictureBytes = 0; // a whole picture of the current size, or 0
    platform::window::PictureColour pictureColour; // of the copy above
    // A held decoder frame shown in place of the copy above while set.
    std::shared_ptr<const void> frameOwner;
    platform::window::I420Planes framePlanes;
    PreviewResultCallback armedCallback = nullptr;
    PreviewResultCallback inFlightCallback = nullptr;
    void* user = nullptr;
    void* context = nullptr;
    int destroyRequest = 0;
    int recreateRequest = 0;
    int pictureWidth = kInitialWidth;
    int pictureHeight = kInitialHeight;
    int rendererKind = static_cast<int>(platform::window::RendererKind::Accelerated);
    int fisheye = 0;
    HWND slots[kSlotCount] = {};
    std::atomic<int> renderThreadStop{0};
    int renderThreadStarted = 0;
    // Counts pictures copied in, so views copy each picture once.
    uint64_t pictureSerial = 0;
    uint64_t pictureInputNs = 0;
    uint64_t pictureLeftQueueNs = 0;
    DrawDelays drawDelays;
    int fisheyeSnapshotRequest = 0;
    char fisheyeSnapshotPath[kSnapshotPathSize] = {};
    int fisheyeMode = 0;
    std::atomic<int> viewThreadStop[2] = {{0}, {0}};
    int viewThreadStarted[2] = {0, 0};

private:
    void RenderThread();
    void FirstPictureThread(HelperThreads::Lease& lease);
    int CreateFisheyeRenderer();
    void DestroyFisheyeRenderer();
    int DrawFisheye();
    // index 0 for slot 1, 1 for slot 2.
    void FisheyeViewThread(int index);
    void StopViewThreads();
    // Subclassing by place in the set: 0 the main window, n slot n.
    void SubclassPlace(int place, HWND target, platform::message::WindowProc proc, std::shared_ptr<void> data,
                       std::atomic<platform::message::WindowProc>* previous);
    void RestorePlace(int place);
    void SubclassMainForMode();
    void SubclassSlot1ForMode();
    void DetachFisheyeControl();

    HelperThreads& helpers_;
    std::unique_ptr<platform::window::VideoRenderer> renderer_;
    std::unique_ptr<FisheyeSet> fisheye_;
    std::thread renderThread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;
};

} // namespace vandrel
