#pragma once
// Vandrel: framed audio/video packets in, pictures in caller-registered windows and sound out.
// Every export returns int and takes the play handle first; a null handle gives -1.
#include "platform/WinTypes.h"

#define PLAYAPI_API TARSEL_EXPORT
// The exports were declared with the caller-cleans convention; there is one convention here.
#define PLAYAPI_CALL

#ifdef __cplusplus
extern "C" {
#endif

// Called once per window registration, with result 0, when the first picture is drawn into it.
typedef void(CALLBACK* PreviewResultCallback)(int result, void* context, void* user);
// result is always 0; seconds is the play position as a second of day (may exceed 86400).
typedef void(CALLBACK* ReplayTimeCallback)(int result, unsigned int seconds, void* user);
// result 0 when the JPEG file was written, -1 otherwise; path as given to PLAYAPI_Snapshot.
typedef void(CALLBACK* SnapshotCallback)(int result, const char* path, void* user);

// PLAYAPI_OneFrameReplay directions.
enum {
    PLAYAPI_STEP_LEAVE = 0,
    PLAYAPI_STEP_FORWARD = 1,
    PLAYAPI_STEP_BACK = 2,
};

// Number of extra window slots PLAYAPI_PlayFishEye takes after the main window.
#define PLAYAPI_FISHEYE_SLOTS 9

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_Initialize(void);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_UnInitialize(void);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_OpenPlayHandle(void** handle);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_ClosePlayHandle(void* handle);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_OpenStream(void* handle);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_CloseStream(void* handle);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_InputStreamData(void* handle, const unsigned char* packet,
                                                     unsigned int length);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_AddPlayWnd(void* handle, HWND window,
                                                PreviewResultCallback callback, void* context,
                                                void* user);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_RemovePlayWnd(void* handle, HWND window);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_SetReplayMark(void* handle, ReplayTimeCallback callback,
                                                   int replay, void* user);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_OneFrameReplay(void* handle, int direction);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_PosOneFrameReplay(void* handle, int percent);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_Snapshot(void* handle, const char* path,
                                              SnapshotCallback callback, void* user);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_SetAudioPlayState(void* handle, int on);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_GetOutVolume(void* handle, unsigned long* volume);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_SetOutVolume(void* handle, unsigned long volume);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_SuspendPlay(void* handle, int suspend);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_StartPlayFile(void* handle, const char* path);
PLAYAPI_API int PLAYAPI_CALL PLAYAPI_StopPlayFile(void* handle);

PLAYAPI_API int PLAYAPI_CALL PLAYAPI_PlayFishEye(void* handle, HWND mainWindow, HWND slot1,
                                                 HWND slot2, HWND slot3, HWND slot4, HWND slot5,
                                                 HWND slot6, HWND slot7, HWND slot8, HWND slot9);

#ifdef __cplusplus
}
#endif
