#pragma once
#include <cstdint>

// The calls Ostrel makes of the decoding and display library, kept in a translation unit of its
// own because Vandrel's header names some callback shapes that Ostrel's header names
// differently. Callbacks pass as plain function addresses of the shapes Vandrel documents.
class PlayLibrary {
public:
    static int Initialize();
    static int UnInitialize();

    // PLAYAPI_OpenPlayHandle, then PLAYAPI_OpenStream on it; null when no handle was made.
    static void* CreatePlayHandle();
    // PLAYAPI_CloseStream, then PLAYAPI_ClosePlayHandle; a null handle is ignored.
    static void DestroyPlayHandle(void* playHandle);

    static int InputStreamData(void* playHandle, const unsigned char* packet, unsigned int length);
    static int AddPlayWnd(void* playHandle, uintptr_t window, void* previewCallback, void* context,
                          void* user);
    static int RemovePlayWnd(void* playHandle, uintptr_t window);
    static int SetReplayMark(void* playHandle, void* replayCallback, int replay, void* user);
    static int OneFrameReplay(void* playHandle, int direction);
    static int PosOneFrameReplay(void* playHandle, int position);
    static int Snapshot(void* playHandle, const char* path, void* snapshotCallback, void* user);
    static int SetAudioPlayState(void* playHandle, int on);
    static int GetOutVolume(void* playHandle, unsigned long* volume);
    static int SetOutVolume(void* playHandle, unsigned long volume);
    static int SuspendPlay(void* playHandle, int suspend);
    static int PlayFishEye(void* playHandle, uintptr_t view1, uintptr_t view2, uintptr_t view3,
                           uintptr_t view4);
};
