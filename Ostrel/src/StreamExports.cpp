// Live, playback, talk and P2P streams, local recording, snapshots, record disks, volume and
// fisheye views. Streams are not served yet: every request is refused with the value that
// means "not issued", and no callback comes.
#include "Ostrel/Ostrel.h"

extern "C" {

// No argument is read, so the texts, callback and user value are neither copied nor kept, and the
// caller may free or reuse them once the call returns. The 0 is the final answer: code that waits
// for the result callback after it would wait forever.
OSTREL_API int OSTREL_CALL OSTREL_StartPreView(PreviewResultCallback, char*, int, int, void*, char*,
                                               char*, void*) {
    return 0;
}
// This 0 is a return value, where TalkSessions.cpp uses 1 for an issued request. The result handed
// to a ResultCallback runs the other way, with 0 for success, so the two must not be mixed up.
OSTREL_API int OSTREL_CALL OSTREL_StopPreView(ResultCallback, char*, int, void*, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_SuspendPreView(const char*, int, int) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_ClosePreView(ResultCallback, char*, int, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_SwitchVideo(char*, int, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_SwitchVoiceState(ResultCallback, const char*, int, int, void*) {
    return 0;
}

// The date and time pointers are not dereferenced, so no range is checked and null is as good as a
// filled record.
OSTREL_API int OSTREL_CALL OSTREL_StartRePlay(ReplayTimeCallback, const char*, int, _REPLAYDATE*,
                                              _REPLAY_TIME*, int, int, void*, char*, void*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_StopRePlay(ResultCallback, const char*, int, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_SetRePlayRate(ResultCallback, const char*, int, int, void*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_OneFrameRePlay(const char*, int, int) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_PosOneFrameRePlay(const char*, int, int) { return 0; }

OSTREL_API int OSTREL_CALL OSTREL_StartTalk(ResultCallback, const char*, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_StopTalk(ResultCallback, const char*, void*) { return 0; }

// The answer is a handle rather than a number, so refusal is null here. The P2P calls below ignore
// the handle they get, null included.
OSTREL_API void* OSTREL_CALL OSTREL_RequestP2PStream(P2PStreamCallback, char*, int, int, char*,
                                                     char*, void*) {
    return nullptr;
}
OSTREL_API int OSTREL_CALL OSTREL_CloseP2PStream(void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_PlayP2PStream(P2PPlayCallback, void*, void*, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_StopP2PPlay(void*, void*) { return 0; }

OSTREL_API int OSTREL_CALL OSTREL_Snapshot(SnapshotCallback, void*, void*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_StartRecord(const char*, int, int, const char*, const char*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_StopRecord(const char*, int, int) { return 0; }
// The record stays as the caller left it; only the 0 tells that nothing was read into it.
OSTREL_API int OSTREL_CALL OSTREL_ReadDiskConfigInfo(_RECORDDISKINFO*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_WriteDiskConfigInfo(_RECORDDISKINFO*) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_SetOutVolume(const char*, int, int, unsigned long, int) {
    return 0;
}
// Nothing is stored through the volume pointer, so a caller that ignores the 0 reads back its own
// earlier value.
OSTREL_API int OSTREL_CALL OSTREL_GetOutVolume(const char*, int, int, unsigned long*, int) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_PlayFishEye(ResultCallback, char*, int, int, void*, void*, void*,
                                              void*, void*, void*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_P2pPlayFishEye(ResultCallback, char*, int, int, void*, void*,
                                                 void*, void*, void*, void*) {
    return 0;
}

}  // extern "C"
