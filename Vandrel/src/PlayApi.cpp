// The exported play interface: argument checks and dispatch to the handle.
#include "Vandrel.h"

#include "LibraryState.h"
#include "PlayHandle.h"

#include <new>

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
        *handle = new PlayHandle(LibraryState::Instance().queueCapacity());
        return 0;
    });
}

PLAYAPI_API int PLAYAPI_ClosePlayHandle(void* handle) {
    if (!handle)
        return -1;
    delete Handle(handle);
    return 0;
}

PLAYAPI_API int PLAYAPI_OpenStream(void* handle) {
    if (!handle)
        return -1;
    return Handle(handle)->OpenStream();
}

PLAYAPI_API int PLAYAPI_CloseStream(void* handle) {
    if (!handle)
        return -1;
    return Guarded([&] { return Handle(handle)->CloseStream(); });
}

PLAYAPI_API int PLAYAPI_InputStreamData(void* handle, const unsigned char* packet, unsigned int length) {
    if (!handle)
        return -1;
    return Guarded([&] { return Handle(handle)->InputStreamData(packet, length); });
}

PLAYAPI_API int PLAYAPI_AddPlayWnd(void* handle, HWND window, PreviewResultCallback callback, void* context,
                                   void* user) {
    if (!handle)
        return -1;
    return Guarded([&] { return Handle(handle)->core().AddWindow(window, callback, user, context, 0, nullptr); });
}

PLAYAPI_API int PLAYAPI_RemovePlayWnd(void* handle, HWND window) {
    if (!handle)
        return -1;
    return Handle(handle)->core().RemoveWindow(window);
}

PLAYAPI_API int PLAYAPI_SetReplayMark(void* handle, ReplayTimeCallback callback, int replay, void* user) {
    if (!handle)
        return -1;
    return Handle(handle)->SetReplayMark(callback, replay, user);
}

PLAYAPI_API int PLAYAPI_OneFrameReplay(void* handle, int direction) {
    if (!handle)
        return -1;
    return Handle(handle)->core().OneFrameReplay(direction);
}

PLAYAPI_API int PLAYAPI_PosOneFrameReplay(void* handle, int percent) {
    if (!handle)
        return -1;
    return Handle(handle)->core().PosOneFrameReplay(percent);
}

PLAYAPI_API int PLAYAPI_Snapshot(void* handle, const char* path, SnapshotCallback callback, void* user) {
    if (!handle)
        return -1;
    return Handle(handle)->core().RequestSnapshot(path, callback, user);
}

PLAYAPI_API int PLAYAPI_SetAudioPlayState(void* handle, int on) {
    if (!handle)
        return -1;
    return Handle(handle)->SetAudioPlayState(on);
}

PLAYAPI_API int PLAYAPI_GetOutVolume(void* handle, unsigned long* volume) {
    if (!handle)
        return -1;
    return Handle(handle)->GetOutVolume(volume);
}

PLAYAPI_API int PLAYAPI_SetOutVolume(void* handle, unsigned long volume) {
    if (!handle)
        return -1;
    return Handle(handle)->SetOutVolume(volume);
}

PLAYAPI_API int PLAYAPI_SuspendPlay(void* handle, int suspend) {
    if (!handle)
        return -1;
    return Handle(handle)->core().Suspend(suspend);
}

PLAYAPI_API int PLAYAPI_StartPlayFile(void* handle, const char* path) {
    if (!handle)
        return -1;
    return Guarded([&] { return Handle(handle)->StartPlayFile(path); });
}

PLAYAPI_API int PLAYAPI_StopPlayFile(void* handle) {
    if (!handle)
        return -1;
    return Handle(handle)->StopPlayFile();
}

PLAYAPI_API int PLAYAPI_PlayFishEye(void* handle, HWND mainWindow, HWND slot1, HWND slot2, HWND slot3, HWND slot4,
                                    HWND slot5, HWND slot6, HWND slot7, HWND slot8, HWND slot9) {
    if (!handle)
        return -1;
    const HWND slots[PLAYAPI_FISHEYE_SLOTS] = {slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9};
    return Guarded([&] { return Handle(handle)->core().AddWindow(mainWindow, nullptr, nullptr, nullptr, 1, slots); });
}

} // extern "C"

bool vandrel::FiguresOfWindow(HWND window, WindowFigures* figures) {
    if (!figures)
        return false;
    *figures = WindowFigures();
    return PlayHandle::FindWindowFigures(window, figures);
}
