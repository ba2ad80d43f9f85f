#pragma once
// Pembrook's stream calls: live, playback, talk and P2P streams, and local recording of a live
// or P2P stream. Stream data comes one StreamPacket per call on the stream's own delivery
// thread; the packet is valid only during the call.
#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

#ifndef PEMBROOK_API
#define PEMBROOK_API TARSEL_EXPORT
#endif

extern "C" {

// result 0: the stream is open. Comes once, on a thread of Pembrook's.
typedef void(CALLBACK* StreamOpenCallback)(int result, const char* devId, int streamSelector,
                                           int channel, void* streamHandle, void* user);
// One packet of a stream.
typedef void(CALLBACK* StreamDataCallback)(void* streamHandle, unsigned char* data,
                                           unsigned int length, void* user, int reserved);
// Asks for the path of the next record file: a NUL-terminated path of at most capacity bytes,
// terminator included, is written into buffer. A buffer left empty skips the recording.
typedef void(CALLBACK* RecordFileNameCallback)(char* buffer, int capacity, void* user);

// --- Live streams ---------------------------------------------------------------------------
// streamSelector 1 is the sub stream, anything else the main stream. A handle, or null when
// refused; the open result then comes through the callback.
PEMBROOK_API void* IPNC_OpenStream(StreamOpenCallback callback, const char* devId, int channel,
                                   int streamSelector, void* user, int reserved);
PEMBROOK_API int IPNC_CloseStream(void* streamHandle, int reserved);
// A null callback stops delivery. Non-zero when routed.
PEMBROOK_API int IPNC_SetVideoDataCallbackFun(void* streamHandle, StreamDataCallback callback,
                                              void* user, int reserved);
// Toggles the stream between main and sub stream on the device, from the next key frame.
PEMBROOK_API int IPNC_SwitchVideo(void* streamHandle, int reserved);
// Turns the device's sound in a live or P2P stream on or off; the callback comes once.
PEMBROOK_API int IPNC_SwitchVoiceState(void* streamHandle, ResultCallback callback, int on,
                                       void* user, int reserved);

// --- Local recording of a live or P2P stream ------------------------------------------------
// Records every packet into files whose names come from the callback; a new file begins every
// fileMinutes minutes (at a key frame).
PEMBROOK_API int IPNC_StartVideoRecord(void* streamHandle, int fileMinutes,
                                       RecordFileNameCallback callback, void* user, int reserved);
PEMBROOK_API int IPNC_StopVideoRecord(void* streamHandle, int reserved);

// --- Playback of recordings kept on the device ----------------------------------------------
// A handle or null. The callback brings (0, second of day, user) when the replay runs, or an
// error. With filePath the recording is written into that file instead of being delivered.
PEMBROOK_API void* IPNC_StartRePlay(ReplayTimeCallback callback, const char* devId, int channel,
                                    _REPLAYDATE* date, _REPLAY_TIME* time, int value1, int value2,
                                    const char* filePath, void* user, int reserved);
PEMBROOK_API int IPNC_SetReplayVideoDataCallbackFun(void* replayHandle,
                                                    StreamDataCallback callback, void* user,
                                                    int reserved);
// pause non-zero holds the delivery; 0 resumes it.
PEMBROOK_API int IPNC_PauseRePlay(void* replayHandle, int pause, int reserved);
// rate: -2 slowest (a quarter) .. 0 normal .. 2 fastest (four times); others are clamped.
PEMBROOK_API int IPNC_SetRePlayRate(void* replayHandle, int rate, int reserved);
PEMBROOK_API int IPNC_StopRePlay(void* replayHandle, ResultCallback callback, void* user,
                                 int reserved);

// --- Two-way talk ----------------------------------------------------------------------------
PEMBROOK_API void* IPNC_StartTalk(ResultCallback callback, const char* devId, void* user,
                                  int reserved);
PEMBROOK_API int IPNC_SetTalkCallbackInfo(void* talkHandle, StreamDataCallback callback,
                                          void* user, int reserved);
// One talk frame: 00 01 50 00 and up to 160 A-law bytes.
PEMBROOK_API int IPNC_SendTalkData(void* talkHandle, const unsigned char* frame, int length,
                                   int reserved);
PEMBROOK_API int IPNC_StopTalk(void* talkHandle, ResultCallback callback, void* user,
                               int reserved);

// --- P2P streams -----------------------------------------------------------------------------
// Non-zero when requested. The callback brings (P2P handle or null, user) once; after
// IPNC_CloseP2PStream it comes once more with null.
PEMBROOK_API int IPNC_RequestP2PStream(P2PStreamCallback callback, const char* devId,
                                       int channel, int streamSelector, const char* text1,
                                       const char* text2, void* user, int reserved);
PEMBROOK_API int IPNC_CloseP2PStream(void* p2pHandle, int reserved);
PEMBROOK_API int IPNC_SetP2pVideoDataCallbackFun(void* p2pHandle, StreamDataCallback callback,
                                                 void* user, int reserved);

}  // extern "C"
