// Start and stop of the library, and the exports that only keep the interface whole.
#include "Ostrel/Ostrel.h"
#include "Pembrook/Pembrook.h"
#include "PlayLibrary.h"
#include "RecordFileLibrary.h"
#include "SdkContext.h"
#include "StreamLog.h"

extern "C" {

// Brings up the context, the player, the record-file library and then Pembrook, and takes them
// down again in UnInit, which does nothing without a context. The remaining exports store the
// connection-state callback or return fixed values.
OSTREL_API int OSTREL_CALL OSTREL_Init() {
    SdkContext::Create();
    PlayLibrary::Initialize();
    RecordFileLibrary::InitDiskRecordInfo();
    const int started = IPNC_Init(nullptr, 0);
    // When Pembrook does not start, the record-file library and the player are shut down again in
    // reverse order, and the caller gets the 0.
    if (started == 0) {
        RecordFileLibrary::UnInitDiskRecordInfo();
        PlayLibrary::UnInitialize();
    }
    StreamLog::Setup();
    return started;
}

OSTREL_API int OSTREL_CALL OSTREL_UnInit() {
    if (!SdkContext::Exists()) return 0;
    RecordFileLibrary::UnInitDiskRecordInfo();
    PlayLibrary::UnInitialize();
    IPNC_UInt(0);
    // The context goes last, after the record-file library, the player and Pembrook have been shut
    // down.
    SdkContext::Destroy();
    return 1;
}

OSTREL_API void OSTREL_CALL OSTREL_SetRegServerConnStateCallback(ConnStateCallback callback,
                                                                 void* user) {
    SdkContext::SetConnStateCallback(callback, user);
}

// The six exports below do nothing and never look at their arguments.
OSTREL_API int OSTREL_CALL OSTREL_FishEyeMouseEvent(void*, void*, int, int, int) { return 0; }
OSTREL_API int OSTREL_CALL OSTREL_P2pFishEyeMouseEvent(void*, void*, void*, int, int, int) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_StopPlayFishEye(ResultCallback, char*, int, int, void*, void*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_StopP2pPlayFishEye(ResultCallback, void*, void*, void*) {
    return 0;
}
OSTREL_API int OSTREL_CALL OSTREL_GetUserPassword(PasswordCallback, char*, void*) { return 0; }
OSTREL_API void* OSTREL_CALL OSTREL_StartRecordAudio(char*, int) { return nullptr; }

}  // extern "C"
