// The fisheye side of a play window: OpenGL contexts and views of the main window and of slots 1
// and 2, the view threads, subclassing and the control window's requests.
#include "PlayWindow.h"

#include "DebugLog.h"
#include "FisheyeCircleView.h"
#include "FisheyeDewarpView.h"
#include "FisheyeWindowProcs.h"
#include "FisheyeZoomView.h"
#include "JpegSnapshot.h"
#include "platform/Tick.h"
#include "platform/window/GlxWindowContext.h"

#include <GL/glew.h>

#include <cstring>
#include <mutex>

namespace vandrel {

using platform::window::GlxWindowContext;
using platform::window::I420Layout;
namespace message = platform::message;

namespace {
// Place 0 is the main window and place n is slots[n - 1], so slots[3], the control window, is
// subclassed as place 4.
constexpr int kPlaces = 1 + PlayWindow::kSlotCount;
constexpr int kDepthBits = 16;
// An unchanged view is drawn again this often, so content lost to exposure comes back.
constexpr uint64_t kRepaintMs = 250;

// The last picture a view took and when it last drew.
struct ViewProgress {
    // Each view has its own serial, so a view that was hidden by the mode still gets the current
    // picture when it is shown again.
    uint64_t serial = 0;
    uint64_t drawnMs = 0;
};
} // namespace

// Every member is used with the play window's lock held.
struct FisheyeSet {
    // Both main views keep their GL objects in this one context, so both must release them before
    // it is destroyed.
    GlxWindowContext mainContext;
    std::shared_ptr<FisheyeCircleView> circle;
    std::shared_ptr<FisheyeDewarpView> mainDewarp;
    // Slot 1 has two contexts on the same window, one per view. Both are made when its thread
    // starts, so a mode change only picks the other one.
    GlxWindowContext slot1PlainContext;
    GlxWindowContext slot1DewarpContext;
    std::shared_ptr<FisheyeZoomView> zoom;
    std::shared_ptr<FisheyeDewarpView> slot1Dewarp;
    GlxWindowContext slot2Context;
    std::shared_ptr<FisheyeDewarpView> slot2Dewarp;
    // It survives DestroyFisheyeRenderer and serves the next renderer; DetachFisheyeControl cuts
    // it off from the play window.
    std::shared_ptr<FisheyeControl> control;
    // The procedures replaced by subclassing, per place in the set: kept per play window, so
    // several fisheye sets never put back each other's procedures.
    message::WindowBinding saved[kPlaces];
    // Zero marks a place that is not subclassed. The handle is kept here because the entry in
    // slots may have changed by the time the procedure is put back.
    HWND subclassed[kPlaces] = {};
    std::thread viewThreads[2];
    ViewProgress mainProgress[2]; // circle view, dewarp view
};

namespace {

// Hands the newest picture to a view when it has not had it, sizes it to its window and draws
// it; swaps when something was drawn.
void DrawView(FisheyeView& view, GlxWindowContext& context, const PlayWindow& record, uint64_t& viewSerial,
              uint64_t& lastDrawMs) {
    // Nothing has been noted yet at this point, so a picture missed here is handed over on a later
    // round.
    if (!context.MakeCurrent())
        return;
    const I420Layout layout(record.pictureWidth, record.pictureHeight);
    if (viewSerial != record.pictureSerial) {
        view.SetPicture(record.picture.get(), record.pictureBytes, layout.width, layout.height, record.pictureColour);
        viewSerial = record.pictureSerial;
    }
    int width = 0, height = 0;
    if (context.WindowSize(&width, &height))
        view.Size(width, height);
    const uint64_t now = platform::TickCount64();
    // The argument forces a repaint of an unchanged view. Last drawn at 1000 ms, it is false at
    // 1040 and true from 1250 on. A fresh progress entry holds 0, so the first draw is normally
    // forced.
    if (view.Draw(now - lastDrawMs >= kRepaintMs)) {
        lastDrawMs = now;
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            VANDREL_DEBUG("after %s() glError (0x%x)\n", "err", error);
        context.SwapBuffers();
    }
    // A GLX context can be current in only one thread at a time, so it is given up after each draw
    // for whichever thread draws or destroys it next.
    context.ReleaseCurrent();
}

} // namespace

PlayWindow::PlayWindow(HelperThreads& helpers) : helpers_(helpers) {}

PlayWindow::~PlayWindow() {
    // The threads are stopped before the lock is taken: a view thread needs the lock for its
    // rounds and its clean-up, so joining it with the lock held would never end.
    StopRenderThread();
    StopViewThreads();
    std::lock_guard<platform::SpinFlag> guard(lock);
    DestroyRenderer();
    DetachFisheyeControl();
}

void PlayWindow::SubclassPlace(int place, HWND target, message::WindowProc proc, std::shared_ptr<void> data,
                               std::atomic<message::WindowProc>* previous) {
    if (!fisheye_ || target == 0)
        return;
    // The old procedure goes back first. Otherwise a mode change would save the other view's
    // procedure as the one replaced, and the window's own would be lost.
    RestorePlace(place);
    fisheye_->saved[place] = message::Subclass(target, proc, std::move(data));
    fisheye_->subclassed[place] = target;
    if (previous)
        *previous = fisheye_->saved[place].proc;
}

// Does nothing for a place that is not subclassed, and clears the entry afterwards, so the
// tear-down paths may call it more than once for the same place.
void PlayWindow::RestorePlace(int place) {
    if (!fisheye_ || !fisheye_->subclassed[place])
        return;
    message::Restore(fisheye_->subclassed[place], std::move(fisheye_->saved[place]));
    fisheye_->saved[place] = {};
    fisheye_->subclassed[place] = 0;
}

// Needs an existing fisheye set. When the view of the current mode is missing, the window keeps
// whatever procedure it has.
void PlayWindow::SubclassMainForMode() {
    FisheyeSet& f = *fisheye_;
    if (fisheyeMode == 1 && f.mainDewarp)
        SubclassPlace(0, window, DewarpClickWndProc, f.mainDewarp, &f.mainDewarp->previousProc);
    else if (fisheyeMode == 0 && f.circle)
        SubclassPlace(0, window, CircleWndProc, f.circle, &f.circle->previousProc);
}

void PlayWindow::SubclassSlot1ForMode() {
    FisheyeSet& f = *fisheye_;
    if (fisheyeMode == 1 && f.slot1Dewarp)
        SubclassPlace(1, slots[0], PanoramaSyncWndProc, f.slot1Dewarp, &f.slot1Dewarp->previousProc);
    else if (fisheyeMode == 0 && f.zoom)
        SubclassPlace(1, slots[0], ZoomWndProc, f.zoom, &f.zoom->previousProc);
}

// Returns 1 when the renderer is ready, 0 when the context cannot be made yet, and -1 when it
// failed or OpenGL is older than 1.2.
int PlayWindow::CreateFisheyeRenderer() {
    if (!fisheye_)
        fisheye_ = std::make_unique<FisheyeSet>();
    FisheyeSet& f = *fisheye_;
    const int made = f.mainContext.Create(window, kDepthBits);
    if (made == GlxWindowContext::kNotNow)
        return 0;
    if (made != GlxWindowContext::kCreated)
        return -1;
    // From here to ReleaseCurrent the GL calls rely on Create having left the new context current.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!platform::window::GlVersionAtLeast(version, 1, 2)) {
        f.mainContext.Destroy();
        return -1;
    }
    const char* shading = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    VANDREL_DEBUG("支持OpenGL——0_%s。\r\n\r\n\r\n\r\n\r\n", version);
    VANDREL_DEBUG("支持OpenGL的着色——0_%s。\r\n\r\n\r\n\r\n\r\n", shading ? shading : "");
    int width = 1, height = 1;
    f.mainContext.WindowSize(&width, &height);
    // The new views have had no picture, so the old serials must not make the current one look
    // already delivered.
    f.mainProgress[0] = f.mainProgress[1] = ViewProgress();
    f.circle = std::make_shared<FisheyeCircleView>(window);
    f.circle->zoomWindow = slots[0];
    f.circle->Start();
    f.circle->InitialiseGl();
    f.circle->Size(width, height);
    f.mainDewarp = std::make_shared<FisheyeDewarpView>(window);
    f.mainDewarp->forwardRotationTo = slots[0];
    f.mainDewarp->SetViewMode(4);
    f.mainDewarp->InitialiseGl();
    f.mainDewarp->Size(width, height);
    f.mainContext.ReleaseCurrent();
    SubclassMainForMode();
    // Destroying the old renderer put back the procedures of slots 1 and 2 as well; view threads
    // that kept running subclass only when they start, so their windows are subclassed again here.
    if (viewThreadStarted[0] && (f.zoom || f.slot1Dewarp))
        SubclassSlot1ForMode();
    if (viewThreadStarted[1] && f.slot2Dewarp)
        SubclassPlace(2, f.slot2Dewarp->window(), PanoramaDragWndProc, f.slot2Dewarp, &f.slot2Dewarp->previousProc);
    for (int index = 0; index < 2; ++index) {
        if (slots[index] && !viewThreadStarted[index]) {
            viewThreadStarted[index] = 1;
            viewThreadStop[index] = 0;
            // A view thread that ended by itself is still joinable, and assigning over a joinable
            // std::thread terminates the process.
            if (f.viewThreads[index].joinable())
                f.viewThreads[index].join();
            f.viewThreads[index] = std::thread(&PlayWindow::FisheyeViewThread, this, index);
        }
    }
    if (slots[3]) {
        if (!f.control)
            f.control = std::make_shared<FisheyeControl>(this);
        SubclassPlace(4, slots[3], FisheyeControlWndProc, f.control, &f.control->previousProc);
    }
    return 1;
}

// Ends the main window's views only. The view threads of slots 1 and 2 keep their contexts and
// views, though their windows lose the subclassing here.
void PlayWindow::DestroyFisheyeRenderer() {
    if (!fisheye_)
        return;
    FisheyeSet& f = *fisheye_;
    // The procedures go back before the views are stopped and released, so new window messages no
    // longer lead to views being torn down.
    for (int place : {0, 4, 1, 2, 3, 6, 7, 8})
        RestorePlace(place);
    if (f.circle)
        f.circle->Stop();
    if (f.mainDewarp)
        f.mainDewarp->Stop();
    if (f.mainContext.valid()) {
        // GL objects can be deleted only while their context is current, so the views release
        // theirs before the context goes.
        if (f.mainContext.MakeCurrent()) {
            if (f.circle)
                f.circle->ReleaseGl();
            if (f.mainDewarp)
                f.mainDewarp->ReleaseGl();
        }
        f.mainContext.Destroy();
        // The window must be registered again to be drawn.
        window = 0;
    }
    f.circle.reset();
    f.mainDewarp.reset();
}

// Returns -1 only when the current mode has no view; having no complete picture yet is not an
// error and gives 0.
int PlayWindow::DrawFisheye() {
    FisheyeSet& f = *fisheye_;
    const I420Layout layout(pictureWidth, pictureHeight);
    const bool present = picture && !layout.empty() && pictureBytes == layout.size();
    // The snapshot is written from the I420 picture itself, not from what the view shows, so mode
    // and rotation do not affect it. Without a complete picture the request stays pending.
    if (fisheyeSnapshotRequest && present) {
        WriteJpegSnapshot(fisheyeSnapshotPath, picture.get(), layout, pictureColour);
        // FisheyeSnapshot polls this flag; clearing it says the write has been attempted.
        fisheyeSnapshotRequest = 0;
    }
    if (!present)
        return 0;
    FisheyeView* view = fisheyeMode == 1 ? static_cast<FisheyeView*>(f.mainDewarp.get()) : f.circle.get();
    if (!view)
        return -1;
    ViewProgress& p = f.mainProgress[fisheyeMode == 1 ? 1 : 0];
    DrawView(*view, f.mainContext, *this, p.serial, p.drawnMs);
    newPicture = 0;
    return 0;
}

// Makes the slot's views, draws them until told to stop, then releases them itself. Slot 1 is
// index 0 and slot 2 is index 1.
void PlayWindow::FisheyeViewThread(int index) {
    // Waits up to 50 ms in five steps of 10, leaving early when a stop is requested.
    for (int slept = 0; slept < 50 && !viewThreadStop[index]; slept += 10)
        platform::SleepMs(10);
    HWND slotWindow = 0;
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        FisheyeSet& f = *fisheye_;
        slotWindow = slots[index];
        // Builds a view in its own context: the start step runs before InitialiseGl, with the
        // context current. On failure the view is not stored in the set, and the drawing loop
        // passes over it.
        auto makeView = [&](GlxWindowContext& context, FisheyeView& view, auto&& start) {
            if (context.Create(slotWindow, kDepthBits) != GlxWindowContext::kCreated)
                return false;
            int width = 1, height = 1;
            context.WindowSize(&width, &height);
            start();
            view.InitialiseGl();
            view.Size(width, height);
            context.ReleaseCurrent();
            return true;
        };
        if (index == 0 && slotWindow) {
            auto zoom = std::make_shared<FisheyeZoomView>(slotWindow);
            zoom->circleWindow = window;
            // Both slot 1 views are made whatever the mode, because SetFisheyeMode only switches
            // between existing views.
            if (makeView(f.slot1PlainContext, *zoom, [&] { zoom->BuildMesh(); }))
                f.zoom = zoom;
            auto dewarp = std::make_shared<FisheyeDewarpView>(slotWindow);
            if (makeView(f.slot1DewarpContext, *dewarp, [&] { dewarp->SetViewMode(5); }))
                f.slot1Dewarp = dewarp;
            SubclassSlot1ForMode();
        } else if (index == 1 && slotWindow) {
            auto dewarp = std::make_shared<FisheyeDewarpView>(slotWindow);
            if (makeView(f.slot2Context, *dewarp, [&] { dewarp->SetViewMode(5); })) {
                f.slot2Dewarp = dewarp;
                SubclassPlace(2, slotWindow, PanoramaDragWndProc, dewarp, &dewarp->previousProc);
            }
        }
    }
    ViewProgress progress[2];
    while (!viewThreadStop[index]) {
        {
            // The lock is taken anew each round and dropped before the sleep, so mode changes, new
            // pictures and stop requests get their turn.
            std::lock_guard<platform::SpinFlag> guard(lock);
            FisheyeSet& f = *fisheye_;
            const I420Layout layout(pictureWidth, pictureHeight);
            const bool present = picture && !layout.empty() && pictureBytes == layout.size();
            if (present && index == 0) {
                if (fisheyeMode == 1 && f.slot1Dewarp)
                    DrawView(*f.slot1Dewarp, f.slot1DewarpContext, *this, progress[1].serial, progress[1].drawnMs);
                else if (fisheyeMode == 0 && f.zoom)
                    DrawView(*f.zoom, f.slot1PlainContext, *this, progress[0].serial, progress[0].drawnMs);
            } else if (present && index == 1 && f.slot2Dewarp) {
                // Slot 2 has a single view and shows it in either mode.
                DrawView(*f.slot2Dewarp, f.slot2Context, *this, progress[0].serial, progress[0].drawnMs);
            }
        }
        platform::SleepMs(kFisheyeRedrawMs);
    }
    std::lock_guard<platform::SpinFlag> guard(lock);
    viewThreadStop[index] = 0;
    FisheyeSet& f = *fisheye_;
    // The context is destroyed even when its view was never made or cannot be released.
    auto release = [](GlxWindowContext& context, std::shared_ptr<FisheyeView> view) {
        if (context.valid() && view && context.MakeCurrent())
            view->ReleaseGl();
        context.Destroy();
    };
    if (index == 0) {
        // As in DestroyFisheyeRenderer, the window gets its procedure back before the view behind
        // it is stopped.
        RestorePlace(1);
        if (f.slot1Dewarp)
            f.slot1Dewarp->Stop();
        release(f.slot1PlainContext, f.zoom);
        release(f.slot1DewarpContext, f.slot1Dewarp);
        f.zoom.reset();
        f.slot1Dewarp.reset();
    } else {
        RestorePlace(2);
        if (f.slot2Dewarp)
            f.slot2Dewarp->Stop();
        release(f.slot2Context, f.slot2Dewarp);
        f.slot2Dewarp.reset();
    }
    // With the slot empty, CreateFisheyeRenderer starts no new thread for it until a window is set
    // again.
    slots[index] = 0;
}

void PlayWindow::StopViewThreads() {
    if (!fisheye_)
        return;
    for (int index = 0; index < 2; ++index) {
        lock.Lock();
        if (fisheye_->viewThreads[index].joinable())
            viewThreadStop[index] = 1;
        // The handle is moved out under the lock and joined without it, since the ending thread
        // needs the lock to clean up. The emptied handle makes a second call harmless.
        std::thread thread = std::move(fisheye_->viewThreads[index]);
        lock.Unlock();
        if (thread.joinable())
            thread.join();
        lock.Lock();
        // Cleared after the join, so a thread started later does not stop at once.
        viewThreadStop[index] = 0;
        viewThreadStarted[index] = 0;
        lock.Unlock();
    }
}

void PlayWindow::DetachFisheyeControl() {
    if (!fisheye_ || !fisheye_->control)
        return;
    RestorePlace(4);
    // The control is shared and may outlive the play window; whoever checks owner under this mutex
    // finds null instead of a destroyed object.
    std::lock_guard<std::mutex> guard(fisheye_->control->mutex);
    fisheye_->control->owner = nullptr;
}

// Without a fisheye set the request is dropped and the mode is not remembered. Slot 2 is not
// touched, as its view is the same in both modes.
void PlayWindow::SetFisheyeMode(int mode) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    if (mode == fisheyeMode || !fisheye_)
        return;
    fisheyeMode = mode;
    SubclassMainForMode();
    SubclassSlot1ForMode();
}

int PlayWindow::FisheyeSnapshot(const char* path) {
    // A path that does not fit would name another file if cut: it is refused.
    if (!path || strnlen(path, kSnapshotPathSize) >= kSnapshotPathSize)
        return -1;
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        std::memcpy(fisheyeSnapshotPath, path, std::strlen(path) + 1);
        fisheyeSnapshotRequest = 1;
    }
    for (int poll = 0; poll < kSnapshotPolls; ++poll) {
        // The sleep is outside the lock, because DrawFisheye can serve the request only when the
        // lock is free. The wait is at most about kSnapshotPolls times kSnapshotPollMs.
        platform::SleepMs(kSnapshotPollMs);
        std::lock_guard<platform::SpinFlag> guard(lock);
        if (!fisheyeSnapshotRequest)
            return 0;
    }
    return -1;
}

void PlayWindow::FisheyePreset(int x, int y) {
    // The shared pointer keeps the view alive through the sleep, even if the renderer is destroyed
    // meanwhile. The caller is blocked for those 200 ms.
    std::shared_ptr<FisheyeCircleView> circle = circleView();
    if (!circle)
        return;
    circle->BeginPreset(x, y);
    platform::SleepMs(200);
    circle->EndPreset();
}

// The stop flags are set and the renderer destroyed under one hold of the lock, which is then
// released so the threads can finish and be joined.
void PlayWindow::StopFisheye() {
    lock.Lock();
    renderThreadStop = 1;
    renderThreadStarted = 0;
    for (int index = 0; index < 2; ++index) {
        viewThreadStop[index] = 1;
        viewThreadStarted[index] = 0;
    }
    attached = 0;
    DestroyRenderer();
    lock.Unlock();
    StopRenderThread();
    StopViewThreads();
    std::lock_guard<platform::SpinFlag> guard(lock);
    // Reset only after the joins; earlier, a running render thread could miss the stop.
    renderThreadStop = 0;
    fisheye = 0;
}

// This and the getters below return shared ownership, so a caller may use the view after the lock
// is released. Null means there is no such view now.
std::shared_ptr<FisheyeCircleView> PlayWindow::circleView() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return fisheye_ ? fisheye_->circle : nullptr;
}

std::shared_ptr<FisheyeDewarpView> PlayWindow::mainDewarpView() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return fisheye_ ? fisheye_->mainDewarp : nullptr;
}

std::shared_ptr<FisheyeZoomView> PlayWindow::zoomView() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return fisheye_ ? fisheye_->zoom : nullptr;
}

// Slots count from 1 here, so slot 1 is the window in slots[0]; any number but 1 and 2 gives null.
std::shared_ptr<FisheyeDewarpView> PlayWindow::slotDewarpView(int slot) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    if (!fisheye_)
        return nullptr;
    return slot == 1 ? fisheye_->slot1Dewarp : slot == 2 ? fisheye_->slot2Dewarp : nullptr;
}

} // namespace vandrel
