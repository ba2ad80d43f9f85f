// The exported play interface: argument checks and dispatch to the handle.
#include "Vandrel.h"
#include "VandrelTesting.h"

#include "LibraryState.h"
#include "PlayHandle.h"

#include <memory>

using vandrel::LibraryState;
using vandrel::PlayHandle;

namespace {

PlayHandle* Handle(void* handle) { return static_cast<PlayHandle*>(handle); }

// No exception may leave the library; a failure inside is reported as -1.
template <class Fn>
int Guarded(Fn fn) {
    try {
        return fn();
    } catch (...) {
        return -1;
    }
}

// An export's hold on its handle: while it lasts, a close of the handle waits. A handle that is not
// open, or whose close has begun, is not entered, and the export gives -1 without touching it.
class EnteredHandle {
public:
    explicit EnteredHandle(void* handle)
        : handle_(handle && LibraryState::Instance().EnterHandle(handle) ? static_cast<PlayHandle*>(handle)
                                                                          : nullptr) {}
    ~EnteredHandle() { Leave(); }
    EnteredHandle(const EnteredHandle&) = delete;
    EnteredHandle& operator=(const EnteredHandle&) = delete;

    void Leave() {
        if (handle_)
            LibraryState::Instance().LeaveHandle(handle_);
        handle_ = nullptr;
    }
    PlayHandle* get() const { return handle_; }

private:
    PlayHandle* handle_;
};

// fn(handle) runs while the call holds the handle; -1 for a null or unknown handle.
template <class Fn>
int WithHandle(void* handle, Fn fn) {
    EnteredHandle entered(handle);
    if (!entered.get())
        return -1;
    return Guarded([&] { return fn(*entered.get()); });
}

} // namespace

extern "C" {

PLAYAPI_API int PLAYAPI_Initialize(void) {
    const void* caller = __builtin_return_address(0);
    return Guarded([&] { return LibraryState::Instance().Initialize(caller); });
}

PLAYAPI_API int PLAYAPI_UnInitialize(void) { return LibraryState::Instance().UnInitialize(); }

PLAYAPI_API int PLAYAPI_OpenPlayHandle(void** handle) {
    // Without somewhere to put it the handle would leak and the caller could never close it.
    if (!handle)
        return -1;
    return Guarded([&] {
        auto made = std::make_unique<PlayHandle>(LibraryState::Instance().queueCapacity());
        LibraryState::Instance().AddHandle(made.get());
        *handle = made.release();
        return 0;
    });
}

PLAYAPI_API int PLAYAPI_ClosePlayHandle(void* handle) {
    // A feed or any other call that entered the handle before its close began finishes first; a
    // close made from the caller's callback does not wait for that callback (it holds no entry).
    if (!handle || !LibraryState::Instance().WithdrawHandle(handle))
        return -1;
    delete Handle(handle);
    return 0;
}

PLAYAPI_API int PLAYAPI_OpenStream(void* handle) {
    return WithHandle(handle, [](PlayHandle& h) { return h.OpenStream(); });
}

PLAYAPI_API int PLAYAPI_CloseStream(void* handle) {
    return WithHandle(handle, [](PlayHandle& h) { return h.CloseStream(); });
}

PLAYAPI_API int PLAYAPI_InputStreamData(void* handle, const unsigned char* packet, unsigned int length) {
    PlayHandle::ReplayCall due;
    const int result =
        WithHandle(handle, [&](PlayHandle& h) { return h.InputStreamData(packet, length, &due); });
    // Inside the call still, but no longer holding the handle: the callback may close it.
    if (due.callback)
        due.callback(0, due.seconds, due.user);
    return result;
}

PLAYAPI_API int PLAYAPI_AddPlayWnd(void* handle, HWND window, PreviewResultCallback callback, void* context,
                                   void* user) {
    return WithHandle(handle,
                      [&](PlayHandle& h) { return h.core().AddWindow(window, callback, user, context, 0, nullptr); });
}

PLAYAPI_API int PLAYAPI_RemovePlayWnd(void* handle, HWND window) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.core().RemoveWindow(window); });
}

PLAYAPI_API int PLAYAPI_SetReplayMark(void* handle, ReplayTimeCallback callback, int replay, void* user) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.SetReplayMark(callback, replay, user); });
}

PLAYAPI_API int PLAYAPI_OneFrameReplay(void* handle, int direction) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.core().OneFrameReplay(direction); });
}

PLAYAPI_API int PLAYAPI_PosOneFrameReplay(void* handle, int percent) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.core().PosOneFrameReplay(percent); });
}

PLAYAPI_API int PLAYAPI_Snapshot(void* handle, const char* path, SnapshotCallback callback, void* user) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.core().RequestSnapshot(path, callback, user); });
}

PLAYAPI_API int PLAYAPI_SetAudioPlayState(void* handle, int on) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.SetAudioPlayState(on); });
}

PLAYAPI_API int PLAYAPI_GetOutVolume(void* handle, unsigned long* volume) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.GetOutVolume(volume); });
}

PLAYAPI_API int PLAYAPI_SetOutVolume(void* handle, unsigned long volume) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.SetOutVolume(volume); });
}

PLAYAPI_API int PLAYAPI_SuspendPlay(void* handle, int suspend) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.core().Suspend(suspend); });
}

PLAYAPI_API int PLAYAPI_StartPlayFile(void* handle, const char* path) {
    return WithHandle(handle, [&](PlayHandle& h) { return h.StartPlayFile(path); });
}

PLAYAPI_API int PLAYAPI_StopPlayFile(void* handle) {
    return WithHandle(handle, [](PlayHandle& h) { return h.StopPlayFile(); });
}

PLAYAPI_API int PLAYAPI_PlayFishEye(void* handle, HWND mainWindow, HWND slot1, HWND slot2, HWND slot3, HWND slot4,
                                    HWND slot5, HWND slot6, HWND slot7, HWND slot8, HWND slot9) {
    const HWND slots[PLAYAPI_FISHEYE_SLOTS] = {slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9};
    return WithHandle(handle, [&](PlayHandle& h) {
        return h.core().AddWindow(mainWindow, nullptr, nullptr, nullptr, 1, slots);
    });
}

} // extern "C"

bool vandrel::FiguresOfWindow(HWND window, WindowFigures* figures) {
    if (!figures)
        return false;
    *figures = WindowFigures();
    return PlayHandle::FindWindowFigures(window, figures);
}

void vandrel::SetInputHookForTesting(void (*hook)(void* handle)) { PlayHandle::SetInputHookForTesting(hook); }
