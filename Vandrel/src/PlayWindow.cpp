/*
 * Keeps one window showing the newest picture of a stream. A producer puts a picture in, as a
 * packed copy or as a decoder frame held by its owner, and wakes the window's thread. That thread
 * makes the renderer, draws under the window's lock, then sleeps until the next picture, a request
 * or a timeout. Picture state, renderer state and request flags share that one lock, while a
 * separate mutex guards only the wake flag. Draw times feed histograms, from which delay
 * percentiles are read.
 */
#include "PlayWindow.h"

#include "DebugLog.h"
#include "HelperThreads.h"
#include "platform/Tick.h"

#include <pthread.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace vandrel {

using platform::window::I420Layout;
using platform::window::MakeRenderer;
using platform::window::RendererKind;
using platform::window::VideoRenderer;

// The steady clock does not jump with the wall clock, so differences between these times stay
// meaningful; a single value means nothing as a date.
uint64_t DrawDelays::Now() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A picture that left the queue at 5,000,000 ns and was drawn at 12,400,000 ns took 7,400 µs and
// counts in bucket 7. An inputNs of 0 means no hand-over time: the picture still counts in
// pictures, but stays out of the input histogram.
void DrawDelays::Note(uint64_t inputNs, uint64_t leftQueueNs, uint64_t drawnNs) {
    // Times in the wrong order give 0; the unsigned subtraction would otherwise wrap to a huge
    // delay.
    const uint64_t fromQueue = drawnNs > leftQueueNs ? (drawnNs - leftQueueNs) / 1000 : 0;
    const uint64_t fromInput = drawnNs > inputNs && inputNs ? (drawnNs - inputNs) / 1000 : 0;
    ++pictures;
    queueToDrawSumUs += fromQueue;
    queueToDrawMaxUs = std::max(queueToDrawMaxUs, fromQueue);
    inputToDrawSumUs += fromInput;
    inputToDrawMaxUs = std::max(inputToDrawMaxUs, fromInput);
    // The last bucket takes whatever is longer, so 300 ms lands in bucket 255.
    ++queueToDrawMs[std::min<uint64_t>(fromQueue / 1000, kBuckets - 1)];
    if (inputNs)
        ++inputToDraw[std::min<uint64_t>(fromInput / 1000 / kInputStepMs, kInputBuckets - 1)];
}

// Merging bucket by bucket lets percentiles be taken over several windows together, which their
// separate percentiles could not give.
void DrawDelays::Add(const DrawDelays& other) {
    pictures += other.pictures;
    queueToDrawSumUs += other.queueToDrawSumUs;
    queueToDrawMaxUs = std::max(queueToDrawMaxUs, other.queueToDrawMaxUs);
    inputToDrawSumUs += other.inputToDrawSumUs;
    inputToDrawMaxUs = std::max(inputToDrawMaxUs, other.inputToDrawMaxUs);
    overwritten += other.overwritten;
    for (int i = 0; i < kBuckets; ++i)
        queueToDrawMs[i] += other.queueToDrawMs[i];
    for (int i = 0; i < kInputBuckets; ++i)
        inputToDraw[i] += other.inputToDraw[i];
}

namespace {

// The steps of a histogram, counted from its first, that hold the share of its total count.
int StepsHolding(const uint32_t* counts, int steps, uint64_t total, double share) {
    // With counts 2, 5, 3, a total of 10 and a share of 0.5, wanted is 5; seen reaches 7 at the
    // second step, so the result is 2. A total of 0 gives 1.
    const double wanted = share * static_cast<double>(total);
    uint64_t seen = 0;
    for (int i = 0; i < steps; ++i) {
        seen += counts[i];
        if (static_cast<double>(seen) >= wanted)
            return i + 1;
    }
    return steps;
}

} // namespace

int DrawDelays::QueueToDrawPercentileMs(double share) const {
    return StepsHolding(queueToDrawMs, kBuckets, pictures, share);
}

int DrawDelays::InputToDrawPercentileMs(double share) const {
    // Pictures handed over without a time are left out.
    uint64_t counted = 0;
    for (int i = 0; i < kInputBuckets; ++i)
        counted += inputToDraw[i];
    // A delay of 34 ms sits in step 3 and is reported as 40 ms, the step's upper end. With nothing
    // counted the result is the full range, 10,240 ms.
    const int steps = counted ? StepsHolding(inputToDraw, kInputBuckets, counted, share) : kInputBuckets;
    return steps * kInputStepMs;
}

// Leaves the picture and renderer of a reused record as they are; setting armedCallback makes the
// next successful plain draw report again.
void PlayWindow::Register(HWND w, PreviewResultCallback callback, void* userValue, void* contextValue,
                          int fisheyeFlag, const HWND* slotWindows) {
    window = w;
    armedCallback = callback;
    user = userValue;
    context = contextValue;
    fisheye = fisheyeFlag;
    for (int i = 0; i < kSlotCount; ++i)
        slots[i] = slotWindows ? slotWindows[i] : 0;
}

int PlayWindow::CreateRenderer() {
    if (window == 0)
        return 0;
    if (hasRenderer)
        return 1;
    if (fisheye) {
        const int made = CreateFisheyeRenderer();
        if (made != 1)
            return made;
        destroyRequest = 0;
        hasRenderer = 1;
        newPicture = 0;
        return 1;
    }
    // Clears what an earlier renderer or fisheye set left behind before a new one is made for the
    // same window.
    DestroyRenderer();
    // The accelerated renderer comes first; when it cannot work here the image path takes over.
    std::unique_ptr<VideoRenderer> renderer = MakeRenderer(RendererKind::Accelerated);
    int result = renderer ? renderer->Create(window, pictureWidth, pictureHeight) : VideoRenderer::kUnsupported;
    RendererKind kind = RendererKind::Accelerated;
    // Only kUnsupported leads to the image path. Any other failure returns 0, and the render
    // thread tries the accelerated renderer again on a later pass.
    if (result == VideoRenderer::kUnsupported) {
        renderer = MakeRenderer(RendererKind::Image);
        result = renderer ? renderer->Create(window, pictureWidth, pictureHeight) : VideoRenderer::kNotNow;
        kind = RendererKind::Image;
    }
    if (result != VideoRenderer::kCreated)
        return 0;
    // The member is replaced only after Create succeeded, so a failed attempt leaves no half-made
    // renderer in place.
    renderer_ = std::move(renderer);
    rendererKind = static_cast<int>(kind);
    destroyRequest = 0;
    hasRenderer = 1;
    // The first draw by a new renderer repeats an old picture, so it must not be entered in the
    // delay figures.
    newPicture = 0;
    return 1;
}

void PlayWindow::DestroyRenderer() {
    hasRenderer = 0;
    DestroyFisheyeRenderer();
    if (renderer_) {
        renderer_->Destroy();
        renderer_.reset();
    }
}

int PlayWindow::Draw() {
    if (fisheye && hasRenderer)
        return DrawFisheye();
    if (!hasRenderer || !renderer_)
        return -1;
    // No whole picture yet is not an error: the window is left alone and the callback stays armed.
    if (!HasPicture())
        return 0;
    const platform::window::I420Planes planes =
        frameOwner ? framePlanes
                   : platform::window::I420Planes::Of(picture.get(), I420Layout(pictureWidth, pictureHeight), pictureColour);
    if (renderer_->DrawPlanes(planes, newPicture != 0) != 0)
        return -1;
    // Idle redraws arrive with newPicture at 0 and are not measured; otherwise a still picture
    // would add ever longer delays.
    if (newPicture && pictureLeftQueueNs)
        drawDelays.Note(pictureInputNs, pictureLeftQueueNs, DrawDelays::Now());
    newPicture = 0;
    // The first picture actually shown fires the registration's callback, once, off this thread.
    if (armedCallback) {
        inFlightCallback = armedCallback;
        armedCallback = nullptr;
        helpers_.Start([this](HelperThreads::Lease& lease) { FirstPictureThread(lease); });
    }
    return 0;
}

void PlayWindow::FirstPictureThread(HelperThreads::Lease& lease) {
    // Draw runs with this lock held, so the helper waits here until that pass of the render thread
    // is over.
    lock.Lock();
    PreviewResultCallback callback = inFlightCallback;
    void* contextValue = context;
    void* userValue = user;
    inFlightCallback = nullptr;
    lock.Unlock();
    // The callback may close the handle, or wait for a thread that does: it runs on copies, and a
    // close does not wait for it.
    lease.Release();
    if (callback)
        callback(0, contextValue, userValue);
}

// The buffer only grows: a smaller picture reuses it, and capacity and valid bytes are tracked
// apart. The caller keeps the lock from here until PictureFilled, since a draw in between could
// show a half-written picture.
uint8_t* PlayWindow::ReservePicture(const I420Layout& layout) {
    frameOwner.reset();
    pictureWidth = layout.width;
    pictureHeight = layout.height;
    const size_t bytes = layout.size();
    if (!picture || pictureCapacity < bytes) {
        picture.reset(new uint8_t[bytes + 1]);
        pictureCapacity = bytes;
        pictureBytes = 0;
    }
    return picture.get();
}

void PlayWindow::PictureFilled(const I420Layout& layout, const platform::window::PictureColour& colour) {
    pictureBytes = layout.size();
    pictureColour = colour;
    ++pictureSerial;
    WakeRenderThread();
}

void PlayWindow::TakeFrame(std::shared_ptr<const void> owner, const platform::window::I420Planes& planes) {
    frameOwner = std::move(owner);
    framePlanes = planes;
    pictureWidth = planes.width;
    pictureHeight = planes.height;
    // The older copy no longer counts, so once the frame is dropped HasPicture is false until a
    // new picture arrives.
    pictureBytes = 0;
    ++pictureSerial;
    WakeRenderThread();
}

bool PlayWindow::HasPicture() const {
    if (frameOwner)
        return framePlanes.width == pictureWidth && framePlanes.height == pictureHeight;
    const I420Layout layout(pictureWidth, pictureHeight);
    return picture && !layout.empty() && pictureBytes == layout.size();
}

void PlayWindow::TakePicture(const uint8_t* source, const I420Layout& layout, bool copyPixels,
                             const platform::window::PictureColour& colour) {
    // Without pixels to copy, the call only announces a size. A held frame of another size is let
    // go, as it could not be shown at the new one.
    if (!copyPixels && frameOwner && (layout.width != framePlanes.width || layout.height != framePlanes.height))
        frameOwner.reset();
    if (!copyPixels && frameOwner) {
        pictureWidth = layout.width;
        pictureHeight = layout.height;
        return; // the held frame is a whole picture of this size
    }
    uint8_t* out = ReservePicture(layout);
    if (copyPixels) {
        std::memcpy(out, source, layout.size());
        PictureFilled(layout, colour);
    } else if (pictureBytes != layout.size()) {
        // The stored bytes belong to a picture of another size, so nothing is drawn until
        // PictureFilled.
        pictureBytes = 0;
    }
}

void PlayWindow::StartRenderThread() {
    renderThreadStop = 0;
    renderThreadStarted = 1;
    if (renderThread_.joinable())
        renderThread_.join();
    renderThread_ = std::thread(&PlayWindow::RenderThread, this);
}

void PlayWindow::WakeRenderThread() {
    {
        // Producers come here holding the window's lock; the render thread gives that lock up
        // before it takes this mutex, so the two cannot block each other.
        std::lock_guard<std::mutex> guard(wakeMutex_);
        wakeRequested_ = true;
    }
    // Notified once the mutex is free: a thread woken while it is still held would at once sleep
    // again on the mutex, two more system calls and a switch for every picture.
    wake_.notify_all();
}

void PlayWindow::StopRenderThread() {
    // The flag goes up before the wake, so the woken thread sees it and leaves its loop.
    renderThreadStop = 1;
    WakeRenderThread();
    // A thread cannot join itself, so a stop called from the render thread only leaves the flag
    // set.
    if (renderThread_.joinable() && renderThread_.get_id() != std::this_thread::get_id())
        renderThread_.join();
}

void PlayWindow::RenderThread() {
    pthread_setname_np(pthread_self(), "vandrel-render");
    bool waitForPicture = false;
    while (!renderThreadStop) {
        {
            std::lock_guard<platform::SpinFlag> guard(lock);
            if (!hasRenderer) {
                if (fisheye)
                    VANDREL_DEBUG("鱼眼初始化OpenGL。\r\n");
                if (CreateRenderer() == 1)
                    noPictureSinceRenderer = 1;
            }
            // A re-made renderer draws the copy it already has: only a first renderer waits for a
            // picture.
            if (recreateRequest) {
                // The request is cleared first, so it is tried once; if creation fails, the
                // !hasRenderer branch takes over on the next pass.
                recreateRequest = 0;
                DestroyRenderer();
                CreateRenderer();
            }
            if (destroyRequest)
                DestroyRenderer();
            else if (hasRenderer && !noPictureSinceRenderer && !renderThreadStop)
                Draw();
            waitForPicture = hasRenderer != 0 && !fisheye;
        }
        // Without a renderer, creation is tried again 10 ms later; with one, the thread sleeps
        // until the next picture (or request) instead of waking every 10 ms to find nothing new.
        std::unique_lock<std::mutex> wait(wakeMutex_);
        // A wake that came during the draw left wakeRequested_ set, so the wait returns at once
        // and no picture is missed. Several wakes in that time merge into one pass, which draws
        // the newest picture.
        wake_.wait_for(wait, std::chrono::milliseconds(waitForPicture ? kIdleRedrawMs : 10),
                       [this] { return wakeRequested_ || renderThreadStop; });
        wakeRequested_ = false;
    }
    renderThreadStop = 0;
}

} // namespace vandrel
