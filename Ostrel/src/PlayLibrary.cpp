/*
 * Forwards play handle work to the PLAYAPI_ functions of Vandrel, or answers with fixed values
 * when OSTREL_WITH_VANDREL is not defined. A handle starts in CreatePlayHandle, is passed to the
 * feeding, window, replay and sound calls, and ends in DestroyPlayHandle. Windows arrive as
 * integers and callbacks as plain addresses, and are cast back here just before the call. The
 * compiler therefore cannot check a callback's shape, and a wrong one shows only when it is
 * called. The two halves must keep the same set of functions, or one of the builds fails to link.
 */
#include "PlayLibrary.h"

#include <atomic>
#include <cstdio>

#ifdef OSTREL_WITH_VANDREL
#include "Vandrel/Vandrel.h"

int PlayLibrary::Initialize() { return PLAYAPI_Initialize(); }
int PlayLibrary::UnInitialize() { return PLAYAPI_UnInitialize(); }

void* PlayLibrary::CreatePlayHandle() {
    void* handle = nullptr;
    // Both tests must pass before the stream is opened: a zero result with no handle filled in
    // counts as a failure too.
    if (PLAYAPI_OpenPlayHandle(&handle) != 0 || !handle) return nullptr;
    std::printf("生成播放句柄完成。\n");
    std::printf("打开播放流。\n");
    PLAYAPI_OpenStream(handle);
    std::printf("打开播放流完成。\n");
    return handle;
}

void PlayLibrary::DestroyPlayHandle(void* playHandle) {
    // Returning before the counter lets callers pass a handle they may never have had, as
    // OnReplayResult does after a result that closed nothing.
    if (!playHandle) return;
    // Handles close on callers' and Pembrook's threads alike.
    static std::atomic<int> closeCount{0};
    // The increment and the read are one atomic step, so two threads closing at once get different
    // numbers, say 1 and 2. The four log lines of a call share its number and can be matched even
    // when they interleave.
    const int count = ++closeCount;
    std::printf("%d:关闭播放Stream。\n", count);
    // The stream closes first because it lives on the handle, the reverse of the order in
    // CreatePlayHandle.
    PLAYAPI_CloseStream(playHandle);
    std::printf("%d:关闭播放Stream返回。\n", count);
    std::printf("%d:关闭播放句柄。\n", count);
    PLAYAPI_ClosePlayHandle(playHandle);
    std::printf("%d:关闭播放句柄返回。\n", count);
}

int PlayLibrary::InputStreamData(void* playHandle, const unsigned char* packet, unsigned int length) {
    return PLAYAPI_InputStreamData(playHandle, packet, length);
}
int PlayLibrary::AddPlayWnd(void* playHandle, uintptr_t window, void* previewCallback, void* context,
                            void* user) {
    // This static_cast compiles only while HWND is an integer type; a pointer type would need
    // reinterpret_cast.
    return PLAYAPI_AddPlayWnd(playHandle, static_cast<HWND>(window),
                              reinterpret_cast<PreviewResultCallback>(previewCallback), context, user);
}
int PlayLibrary::RemovePlayWnd(void* playHandle, uintptr_t window) {
    return PLAYAPI_RemovePlayWnd(playHandle, static_cast<HWND>(window));
}
int PlayLibrary::SetReplayMark(void* playHandle, void* replayCallback, int replay, void* user) {
    return PLAYAPI_SetReplayMark(playHandle, reinterpret_cast<ReplayTimeCallback>(replayCallback), replay, user);
}
int PlayLibrary::OneFrameReplay(void* playHandle, int direction) {
    return PLAYAPI_OneFrameReplay(playHandle, direction);
}
int PlayLibrary::PosOneFrameReplay(void* playHandle, int position) {
    return PLAYAPI_PosOneFrameReplay(playHandle, position);
}
int PlayLibrary::Snapshot(void* playHandle, const char* path, void* snapshotCallback, void* user) {
    return PLAYAPI_Snapshot(playHandle, path, reinterpret_cast<SnapshotCallback>(snapshotCallback), user);
}
int PlayLibrary::SetAudioPlayState(void* playHandle, int on) { return PLAYAPI_SetAudioPlayState(playHandle, on); }
int PlayLibrary::GetOutVolume(void* playHandle, unsigned long* volume) {
    return PLAYAPI_GetOutVolume(playHandle, volume);
}
int PlayLibrary::SetOutVolume(void* playHandle, unsigned long volume) {
    return PLAYAPI_SetOutVolume(playHandle, volume);
}
int PlayLibrary::SuspendPlay(void* playHandle, int suspend) { return PLAYAPI_SuspendPlay(playHandle, suspend); }
// Ten window places follow the handle. The views go to places 1, 2, 3 and 5, and the other six get
// 0.
int PlayLibrary::PlayFishEye(void* playHandle, uintptr_t view1, uintptr_t view2, uintptr_t view3,
                             uintptr_t view4) {
    // The fourth view follows one empty place, as the fisheye layout expects.
    return PLAYAPI_PlayFishEye(playHandle, static_cast<HWND>(view1), static_cast<HWND>(view2),
                               static_cast<HWND>(view3), 0, static_cast<HWND>(view4), 0, 0, 0, 0, 0);
}
#else
// Built without the decoding library: nothing to start and no handle to make.
int PlayLibrary::Initialize() { return 1; }
int PlayLibrary::UnInitialize() { return 1; }
// Callers see the same null as after a failed open, so they need no separate case for this build.
void* PlayLibrary::CreatePlayHandle() { return nullptr; }
void PlayLibrary::DestroyPlayHandle(void*) {}
// From here on the calls that take a play handle report -1 without touching their arguments, so
// GetOutVolume leaves the caller's volume as it was.
int PlayLibrary::InputStreamData(void*, const unsigned char*, unsigned int) { return -1; }
int PlayLibrary::AddPlayWnd(void*, uintptr_t, void*, void*, void*) { return -1; }
int PlayLibrary::RemovePlayWnd(void*, uintptr_t) { return -1; }
int PlayLibrary::SetReplayMark(void*, void*, int, void*) { return -1; }
int PlayLibrary::OneFrameReplay(void*, int) { return -1; }
int PlayLibrary::PosOneFrameReplay(void*, int) { return -1; }
int PlayLibrary::Snapshot(void*, const char*, void*, void*) { return -1; }
int PlayLibrary::SetAudioPlayState(void*, int) { return -1; }
int PlayLibrary::GetOutVolume(void*, unsigned long*) { return -1; }
int PlayLibrary::SetOutVolume(void*, unsigned long) { return -1; }
int PlayLibrary::SuspendPlay(void*, int) { return -1; }
int PlayLibrary::PlayFishEye(void*, uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return -1; }
#endif
