/*
 * Decodes a stream's packets and spreads the resulting pictures over the windows that show them.
 * Decode feeds the decoder, which hands pictures back through OnDecodedPicture; that stores each
 * one in the window records and serves a pending snapshot. One render thread per decoder draws the
 * windows itself in replay mode, while in live mode it just starts the windows' own threads.
 * Window records are appended to a linked list and freed only in the destructor, so a pointer to
 * one stays valid in loops that hold no list lock; each record's fields are guarded by its own
 * lock.
 */
#include "DecodeCore.h"

#include "DebugLog.h"
#include "JpegSnapshot.h"
#include "StreamPacket.h"
#include "platform/Tick.h"

#include <pthread.h>
#include <cstring>
#include <mutex>
#include <vector>

namespace vandrel {
namespace {
// Shared by all cores and never decremented, so every render thread gets a number of its own in
// the debug output.
std::atomic<int> g_renderThreadCount{0};
} // namespace

using platform::window::I420Layout;

// The records are deleted last, because the render thread, the windows' threads and the task
// Suspend gives to helpers_ all work on them and have to be finished first.
DecodeCore::~DecodeCore() {
    StopRenderThread();
    DetachWindows();
    helpers_.WaitIdle();
    PlayWindow* window = windowHead_;
    while (window) {
        PlayWindow* next = window->next;
        delete window;
        window = next;
    }
    windowHead_ = nullptr;
    windowTail_ = nullptr;
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    CloseFrameCacheLocked();
}

int DecodeCore::CreateDecoder(uint32_t tag, int width, int height) {
    // Any tag other than kTagH265Key selects H.264.
    const int kind = tag == kTagH265Key ? VideoDecoder::kH265 : VideoDecoder::kH264;
    if (videoDecoder_.Create(kind, width, height) != 0)
        return 0;
    // Assigning to a joinable std::thread would terminate the process. The join returns only if
    // the earlier thread has been told to stop, so a running decoder has to go through
    // StopRenderThread before this is called again.
    if (renderThread_.joinable())
        renderThread_.join();
    decoder_ = &videoDecoder_;
    // Set before the thread exists, since its loop tests this flag first and would otherwise end
    // at once.
    renderThreadRunning_ = 1;
    renderThreadEnded_ = 0;
    renderThread_ = std::thread(&DecodeCore::VDecHisThread, this);
    renderThreadStarted_ = 1;
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    CloseFrameCacheLocked();
    steppingState_ = 0;
    return 1;
}

int DecodeCore::Decode(uint32_t tag, const uint8_t* buffer, int length, uint64_t timestamp) {
    if (suspended_ || tag == kTagAudio)
        return -4;
    if (waitingFirstKeyFrame_ && !IsKeyFrameTag(tag))
        return 0;
    waitingFirstKeyFrame_ = 0;
    VideoDecoder* decoder = decoder_;
    if (!decoder)
        return -1;
    PacketStamp packet;
    packet.timestamp = timestamp;
    packet.inputNs = packetInputNs_;
    packet.leftQueueNs = packetLeftQueueNs_;
    packet.keyTagged = IsKeyFrameTag(tag);
    return decoder->Decode(buffer, length, packet, *this);
}

int DecodeCore::PushOutPictures() {
    VideoDecoder* decoder = decoder_;
    if (suspended_ || !decoder)
        return 0;
    // One packet's pictures a cycle: what frame threads held comes out at about the stream's pace,
    // not in a burst of which the windows would show only the last.
    return decoder->PushOutPictures(*this, 1);
}

// The buffer is kept between snapshots and replaced only when a picture needs more room, so its
// contents are valid just until the next call.
void DecodeCore::PackPicture(const DecodedPicture& p, const I420Layout& layout) {
    const size_t bytes = layout.size();
    if (!picture_ || pictureCapacity_ < bytes) {
        picture_.reset(new uint8_t[bytes + 1]);
        pictureCapacity_ = bytes;
    }
    PackPlanes(p, layout, picture_.get());
}

// Writes the Y, U and V planes one after another without the row padding of the source, so out
// must have room for layout.size() bytes. With a width of 1920 and a stride of 1984, for instance,
// the last 64 bytes of each source row are skipped. The row is widened before the multiplication
// so that the offset is not computed in int.
void DecodeCore::PackPlanes(const DecodedPicture& p, const I420Layout& layout, uint8_t* out) {
    for (int row = 0; row < layout.height; ++row, out += layout.width)
        std::memcpy(out, p.y + static_cast<ptrdiff_t>(row) * p.yStride, static_cast<size_t>(layout.width));
    for (const uint8_t* plane : {p.u, p.v}) {
        for (int row = 0; row < layout.chromaHeight(); ++row, out += layout.chromaWidth())
            std::memcpy(out, plane + static_cast<ptrdiff_t>(row) * p.uvStride, static_cast<size_t>(layout.chromaWidth()));
    }
}

void DecodeCore::OnDecodedPicture(const DecodedPicture& p) {
    const I420Layout layout(p.width, p.height);
    if (layout.empty())
        return;
    picturesDecoded_.fetch_add(1, std::memory_order_relaxed);
    // Windows hold the decoder's frame itself where they can (one reference shared by all), else
    // pack its planes into their own copy; the core's packed copy is made only for a snapshot. A
    // stream nobody watches costs its decoding alone.
    std::shared_ptr<const void> held;
    bool holdTried = false;
    const platform::window::I420Planes planes{p.y, p.u, p.v, p.yStride, p.uvStride, p.width, p.height, p.colour};
    // Lock order is pictureLock_ first, then a window's lock. The render passes copy the layout
    // and release pictureLock_ before they lock a window, so they never hold the two in the
    // opposite order.
    pictureLock_.Lock();
    pictureLayout_ = layout;
    bool windowWaitsForThread = false;
    for (PlayWindow* window = windowHead_; window;) {
        std::lock_guard<platform::SpinFlag> guard(window->lock);
        const bool attached = window->attached != 0;
        if (attached && !window->renderThreadStarted)
            windowWaitsForThread = true;
        // A picture not drawn yet is replaced undrawn, also one that came before the window's
        // renderer was made (a new renderer waits for the next picture).
        if (window->newPicture && attached && !suspended_)
            ++window->drawDelays.overwritten;
        // Marked on every record, detached ones included; the overwritten count above leaves those
        // out, since nobody would have seen their pictures.
        window->newPicture = 1;
        window->noPictureSinceRenderer = 0;
        if (!suspended_) {
            // HoldFrame is asked at most once per picture, and only if a window can use the
            // result. If it yields nothing, holdTried keeps the remaining windows from asking
            // again and they all fall back to packing.
            if (attached && !window->fisheye) {
                if (!holdTried) {
                    held = HoldFrame(p);
                    holdTried = true;
                }
            }
            // Three cases: a normal window shares the held frame, a fisheye window or one without
            // a held frame gets packed planes, and a detached record is told the layout but given
            // no pixels.
            if (attached && !window->fisheye && held) {
                window->TakeFrame(held, planes);
            } else if (attached) {
                PackPlanes(p, layout, window->ReservePicture(layout));
                window->PictureFilled(layout, p.colour);
            } else {
                window->TakePicture(nullptr, layout, false);
            }
            // The picture's own packet: frame threads hand a picture out some packets later.
            window->pictureInputNs = videoDecoder_.pictureStamp().inputNs;
            window->pictureLeftQueueNs = videoDecoder_.pictureStamp().leftQueueNs;
        }
        window = window->next;
    }
    pictureLock_.Unlock();
    // Woken only after pictureLock_ is released, because the render thread's next pass needs that
    // lock to read the layout.
    if (windowWaitsForThread)
        WakeRenderThread();

    std::lock_guard<platform::SpinFlag> guard(snapshotLock_);
    // The callback runs with snapshotLock_ held and the request still pending, so a new
    // RequestSnapshot can be accepted only after it has returned. The request is used up by this
    // one picture even when writing fails; the callback receives the result.
    if (snapshotPending_) {
        PackPicture(p, layout);
        const int result = WriteJpegSnapshot(snapshotPath_, picture_.get(), layout, p.colour);
        if (snapshotCallback_)
            snapshotCallback_(result, snapshotPath_, snapshotUser_);
        snapshotPending_ = 0;
    }
}

int DecodeCore::RequestSnapshot(const char* path, SnapshotCallback callback, void* user) {
    // A path that does not fit the field would name another file if cut: refuse it.
    if (!path || std::strlen(path) >= kSnapshotPathSize)
        return -1;
    std::lock_guard<platform::SpinFlag> guard(snapshotLock_);
    if (snapshotPending_)
        return -1;
    snapshotCallback_ = callback;
    snapshotUser_ = user;
    // Fits with its terminator, as the length was checked to be at most 259.
    std::strcpy(snapshotPath_, path);
    snapshotPending_ = 1;
    return 0;
}

// Does nothing without a decoder, so repeated calls are harmless. The order matters: new Decode
// calls are turned away first, then the render thread is stopped and joined, and the decoder is
// destroyed after that.
void DecodeCore::StopRenderThread() {
    if (!decoder_)
        return;
    decoder_ = nullptr;
    pictureLock_.Lock();
    // An empty layout keeps the render passes from creating renderers or starting window threads
    // during the shutdown.
    pictureLayout_ = I420Layout();
    pictureLock_.Unlock();
    // Cleared before the wake, because the sleeping thread checks it on waking; without the wake
    // it could sleep on for up to 200 ms.
    renderThreadRunning_ = 0;
    WakeRenderThread();
    if (renderThreadStarted_) {
        VANDREL_DEBUG("等待VDecHis线程关闭。\n\t");
        if (renderThread_.joinable())
            renderThread_.join();
        VANDREL_DEBUG("VDecHis线程已关闭。\n\t");
        renderThreadStarted_ = 0;
    }
    videoDecoder_.Destroy();
    {
        std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
        CloseFrameCacheLocked();
    }
    // Destroy requests are otherwise met in DrawReplayPass, which no longer runs once the render
    // thread has ended, so leftover ones are carried out here.
    for (PlayWindow* window = windowHead_; window; window = window->next) {
        std::lock_guard<platform::SpinFlag> guard(window->lock);
        if (window->destroyRequest)
            window->DestroyRenderer();
    }
}

// Any non-zero value counts as on; asking for the state already in force returns -1 and changes
// nothing.
int DecodeCore::Suspend(int on) {
    on = on ? 1 : 0;
    if (suspended_ == on)
        return -1;
    if (on) {
        suspended_ = 1;
        // Suspend does not destroy the renderers itself but leaves that to this task, which starts
        // with a 50 ms pause. The task uses this object and its records, which is why the
        // destructor waits for helpers_ before deleting them.
        helpers_.Start([this](HelperThreads::Lease&) {
            platform::SleepMs(50);
            windowListLock_.Lock();
            PlayWindow* window = windowHead_;
            windowListLock_.Unlock();
            for (; window; window = window->next) {
                std::lock_guard<platform::SpinFlag> guard(window->lock);
                if (window->hasRenderer)
                    window->DestroyRenderer();
            }
        });
        return 0;
    }
    // Renderers are rebuilt while suspended_ is still set, so the first picture stored after
    // resuming finds them in place. noPictureSinceRenderer stays 1 until OnDecodedPicture delivers
    // that picture.
    for (PlayWindow* window = windowHead_; window; window = window->next) {
        std::lock_guard<platform::SpinFlag> guard(window->lock);
        if (!window->hasRenderer && window->attached && window->CreateRenderer() == 1)
            window->noPictureSinceRenderer = 1;
    }
    suspended_ = 0;
    WakeRenderThread();
    return 0;
}

// Tries three ways in turn: re-arm the record that already has this window, take over a detached
// record, or append a new one. Reusing detached records keeps the list from growing each time a
// window is closed and another opened.
int DecodeCore::AddWindow(HWND window, PreviewResultCallback callback, void* user, void* context, int fisheye,
                          const HWND* slots) {
    // A record without a window could never be drawn nor removed, and its render thread would
    // retry a renderer for ever.
    if (window == 0)
        return -1;
    windowListLock_.Lock();
    PlayWindow* record = windowHead_;
    windowListLock_.Unlock();
    for (; record; record = record->next) {
        record->lock.Lock();
        if (record->window == window && window != 0) {
            if (fisheye)
                VANDREL_DEBUG("鱼眼添加窗口0。\r\n");
            // A window has one render thread at most: the old one ends before a new one may start,
            // and while it ends the record counts as having one, so none is started meanwhile.
            record->renderThreadStarted = 1;
            record->lock.Unlock();
            // Waits with the record's lock released, so that OnDecodedPicture and other users of
            // the record are not held up until the old thread has ended.
            record->StopRenderThread();
            record->lock.Lock();
            // Destroyed before the new values are stored: a fisheye renderer lets go of its
            // window, and a re-armed fisheye window must keep it.
            if (record->hasRenderer)
                record->DestroyRenderer();
            record->Register(window, callback, user, context, fisheye, slots);
            record->attached = 1;
            record->renderThreadStarted = 0;
            record->lock.Unlock();
            WakeRenderThread();
            return 0;
        }
        record->lock.Unlock();
    }

    if (fisheye)
        VANDREL_DEBUG("鱼眼添加窗口。\r\n");
    // Held through both the search and the append, so two callers can neither claim the same free
    // record nor append at once and lose one of the two.
    std::lock_guard<platform::SpinFlag> listGuard(windowListLock_);
    for (record = windowHead_; record; record = record->next) {
        std::lock_guard<platform::SpinFlag> guard(record->lock);
        if (!record->attached && record->renderThreadStarted == 0) {
            record->Register(window, callback, user, context, fisheye, slots);
            // The former window may have left its picture size and a held frame behind; they are
            // cleared so that the new window does not start with the old picture.
            record->pictureWidth = PlayWindow::kInitialWidth;
            record->pictureHeight = PlayWindow::kInitialHeight;
            record->pictureBytes = 0;
            record->frameOwner.reset();
            record->attached = 1;
            WakeRenderThread();
            return 0;
        }
    }
    record = new (std::nothrow) PlayWindow(helpers_);
    if (!record)
        return -1;
    // Filled in before it is linked, because the loops that walk the list without its lock can
    // reach the record as soon as it hangs there.
    record->Register(window, callback, user, context, fisheye, slots);
    record->attached = 1;
    if (windowTail_)
        windowTail_->next = record;
    else
        windowHead_ = record;
    windowTail_ = record;
    WakeRenderThread();
    return 0;
}

// The record is emptied but stays in the list for AddWindow to reuse. The result is 0 even when no
// record shows the window.
int DecodeCore::RemoveWindow(HWND window) {
    windowListLock_.Lock();
    PlayWindow* record = windowHead_;
    windowListLock_.Unlock();
    for (; record; record = record->next) {
        VANDREL_DEBUG("等待锁。\n\t");
        record->lock.Lock();
        VANDREL_DEBUG("进入锁。\n\t");
        if (record->window != window || window == 0) {
            record->lock.Unlock();
            continue;
        }
        record->renderThreadStop = 1;
        // Counted as started until the removal ends, so the handle's render thread starts no
        // thread for the window while its old one is waited for.
        record->renderThreadStarted = 1;
        record->lock.Unlock();
        record->StopRenderThread();
        std::lock_guard<platform::SpinFlag> guard(record->lock);
        record->DestroyRenderer();
        record->frameOwner.reset(); // the decoder's buffer goes back to it
        // All of these change under one hold of the lock. AddWindow takes a record over only when
        // it is detached and has no render thread, so it cannot pick this one up half cleared.
        record->window = 0;
        record->attached = 0;
        record->renderThreadStarted = 0;
        record->armedCallback = nullptr;
        break;
    }
    return 0;
}

// Unlike RemoveWindow, this keeps the window handle in the record, so adding the same window again
// finds its old record in AddWindow's first search unless another window has taken it over.
void DecodeCore::DetachWindows() {
    for (PlayWindow* record = windowHead_; record; record = record->next) {
        record->StopRenderThread();
        std::lock_guard<platform::SpinFlag> guard(record->lock);
        if (record->window == 0)
            continue;
        record->DestroyRenderer();
        record->frameOwner.reset();
        record->attached = 0;
        record->renderThreadStarted = 0;
    }
}

void DecodeCore::VDecHisThread() {
    // Named for profilers and for measurements that set the library's threads apart; a thread
    // started from a caller's thread would otherwise carry the caller's name.
    pthread_setname_np(pthread_self(), "vandrel-vdechis");
    const int number = g_renderThreadCount++;
    VANDREL_DEBUG("进入播放线程_%d。\r\n", number);
    while (renderThreadRunning_) {
        // Replay mode polls: every pass is followed by 10 ms of sleep and never reaches the wait
        // below. While suspended, the thread skips both kinds of pass and goes straight to that
        // wait.
        if (!suspended_ && replay()) {
            DrawReplayPass();
            platform::SleepMs(10);
            continue;
        }
        if (!suspended_)
            StartLiveRenderThreads();
        // In live mode the windows draw themselves; this thread only starts their render threads,
        // so it sleeps until something changes instead of polling every 10 ms.
        std::unique_lock<std::mutex> lock(renderWakeMutex_);
        // A wake requested while the thread was busy with a pass is remembered in
        // renderWakeRequested_, so the wait returns at once instead of missing it. The timeout
        // makes the thread look again every 200 ms even if nobody wakes it.
        renderWake_.wait_for(lock, std::chrono::milliseconds(kLiveIdleCheckMs),
                             [this] { return renderWakeRequested_ || !renderThreadRunning_; });
        renderWakeRequested_ = false;
    }
    renderThreadEnded_ = 1;
    VANDREL_DEBUG("退出播放线程_%d。\r\n", g_renderThreadCount.load());
}

// A pass does one thing per window: it creates a missing renderer or draws with an existing one,
// so a new renderer first draws in a later pass. Nothing is created while the layout is empty, as
// it is before the first picture and after StopRenderThread.
void DecodeCore::DrawReplayPass() {
    windowListLock_.Lock();
    PlayWindow* window = windowHead_;
    windowListLock_.Unlock();
    pictureLock_.Lock();
    const I420Layout layout = pictureLayout_;
    pictureLock_.Unlock();
    for (; window; window = window->next) {
        {
            std::lock_guard<platform::SpinFlag> guard(window->lock);
            if (!window->hasRenderer && renderThreadRunning_ && window->attached && !layout.empty()) {
                // Without a picture of its own the window takes the stream's current size, so that
                // the renderer is not created for an outdated one.
                if (!window->HasPicture()) {
                    window->pictureWidth = layout.width;
                    window->pictureHeight = layout.height;
                }
                if (window->CreateRenderer() == 1)
                    window->noPictureSinceRenderer = 1;
            } else if (window->hasRenderer && renderThreadRunning_ && window->attached && window->window) {
                window->Draw();
            }
            if (window->destroyRequest)
                window->DestroyRenderer();
        }
        // Outside the lock's scope, so the window is free for OnDecodedPicture during the pause.
        platform::SleepMs(1);
    }
}

void DecodeCore::StartLiveRenderThreads() {
    windowListLock_.Lock();
    PlayWindow* window = windowHead_;
    windowListLock_.Unlock();
    pictureLock_.Lock();
    const I420Layout layout = pictureLayout_;
    pictureLock_.Unlock();
    for (; window; window = window->next) {
        {
            std::lock_guard<platform::SpinFlag> guard(window->lock);
            // The layout has to be known first. A window added before any picture is therefore
            // passed over here, and OnDecodedPicture wakes this thread again once a picture
            // arrives.
            if (!window->renderThreadStarted && window->attached && !layout.empty()) {
                if (!window->HasPicture()) {
                    window->pictureWidth = layout.width;
                    window->pictureHeight = layout.height;
                }
                window->StartRenderThread();
            }
        }
        platform::SleepMs(1);
    }
}

void DecodeCore::SetReplay(int replayFlag) {
    {
        std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
        replay_ = replayFlag;
    }
    WakeRenderThread();
}

// Setting the flag under the mutex closes the gap between the sleeper's check and its sleep; a
// bare notify in that gap would be lost. This also covers renderThreadRunning_, which is changed
// without the mutex.
void DecodeCore::WakeRenderThread() {
    {
        std::lock_guard<std::mutex> lock(renderWakeMutex_);
        renderWakeRequested_ = true;
    }
    // As a window's wake: the woken thread finds the mutex free.
    renderWake_.notify_all();
}

int DecodeCore::replay() {
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    return replay_;
}

int DecodeCore::OneFrameReplay(int direction) {
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    if (!frameCacheFile_)
        return -1;
    return direction == PLAYAPI_STEP_LEAVE ? (steppingState_ = 0) : -1;
}

int DecodeCore::PosOneFrameReplay(int) {
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    return frameCacheFile_ ? 0 : -1;
}

void DecodeCore::LeaveStepping() {
    std::lock_guard<platform::SpinFlag> lock(frameCacheLock_);
    if (frameCacheFile_)
        steppingState_ = 0;
}

// The caller must hold frameCacheLock_. The pointer is cleared after closing, so a second call
// does not close the file twice.
void DecodeCore::CloseFrameCacheLocked() {
    if (frameCacheFile_) {
        std::fclose(frameCacheFile_);
        frameCacheFile_ = nullptr;
    }
}

int DecodeCore::pictureWidth() {
    std::lock_guard<platform::SpinFlag> lock(pictureLock_);
    return pictureLayout_.width;
}

int DecodeCore::pictureHeight() {
    std::lock_guard<platform::SpinFlag> lock(pictureLock_);
    return pictureLayout_.height;
}

// Records are locked one after another, so the total is not a snapshot of a single moment.
// Detached records are counted too.
DrawDelays DecodeCore::drawDelays() {
    DrawDelays total;
    for (PlayWindow* w = windowHead_; w; w = w->next) {
        std::lock_guard<platform::SpinFlag> guard(w->lock);
        total.Add(w->drawDelays);
    }
    return total;
}

// Matches attached windows only, so a record that DetachWindows left with its handle is not
// reported. figures is written without a null check and stays untouched when the result is false.
bool DecodeCore::WindowFigures(HWND window, vandrel::WindowFigures* figures) {
    for (PlayWindow* w = windowHead_; w; w = w->next) {
        std::lock_guard<platform::SpinFlag> guard(w->lock);
        if (!w->attached || w->window != window)
            continue;
        const DrawDelays& d = w->drawDelays;
        figures->renderer = w->RendererWay();
        figures->picturesDrawn = d.pictures;
        figures->replacedUndrawn = d.overwritten;
        figures->queueToDrawSumUs = d.queueToDrawSumUs;
        figures->inputToDrawSumUs = d.inputToDrawSumUs;
        static_assert(vandrel::WindowFigures::kDelayBuckets == DrawDelays::kBuckets, "one histogram");
        for (int i = 0; i < DrawDelays::kBuckets; ++i)
            figures->queueToDrawMs[i] = static_cast<uint32_t>(d.queueToDrawMs[i]);
        return true;
    }
    return false;
}

// A window being re-armed or removed counts as having a thread until that is finished, because
// renderThreadStarted is held at 1 meanwhile.
int DecodeCore::liveRenderThreadCount() {
    int n = 0;
    for (PlayWindow* w = windowHead_; w; w = w->next) {
        std::lock_guard<platform::SpinFlag> guard(w->lock);
        n += w->renderThreadStarted;
    }
    return n;
}

// Counts detached records as well; as none is unlinked before the destructor, the number never
// falls.
int DecodeCore::windowRecordCount() {
    std::lock_guard<platform::SpinFlag> lock(windowListLock_);
    int n = 0;
    for (PlayWindow* w = windowHead_; w; w = w->next)
        ++n;
    return n;
}

} // namespace vandrel
