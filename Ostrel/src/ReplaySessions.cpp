// Playback sessions: a recording kept on a device, replayed into one window through a play
// handle of its own, or written into a file. One session per device channel.
#include <cstdio>

#include "Ostrel/Ostrel.h"
#include "PlayLibrary.h"
#include "SdkContext.h"
#include "StreamTables.h"
#include "WindowInvalidate.h"

// A node found here comes back locked, and the caller must unlock it on every path. The channel is
// compared first, so the id text is looked at only for nodes of that channel.
ReplaySessionNode* FindReplayLocked(const char* devId, int channel) {
    return ReplaySessionTable().FindLocked([&](const ReplaySessionNode& node) {
        return node.channel == channel && SameDevId(node.devId, sizeof node.devId, devId);
    });
}

namespace {

// A result of this value neither starts the display nor ends the session; it is only passed on to
// the caller's callback.
constexpr int kResultNothingToDo = -2;

// Receives the library's answer to IPNC_StartRePlay, with the session node as its user value. Zero
// connects the stream to the window, and an error other than kResultNothingToDo frees the session.
void CALLBACK OnReplayResult(int result, unsigned int seconds, void* user) {
    auto* node = static_cast<ReplaySessionNode*>(user);
    // The answer can come before OSTREL_StartRePlay has stored the replay handle. The wait must
    // precede the lock, because that store is made under the same lock.
    WaitForStoredHandle(node, &ReplaySessionNode::replayHandle);
    node->lock.Lock();
    // Callback and user are copied under the lock, since the node may be released or reused by the
    // time they are used below.
    const ReplayTimeCallback callback = node->callback;
    void* callerUser = node->user;
    void* closedPlayHandle = nullptr;
    // The session may have been stopped before this answer arrived; then only the caller's
    // callback is run.
    if (node->inUse) {
        // A session that only writes a file has no window and gets no play handle.
        if (result == 0 && node->window) {
            node->playHandle = PlayLibrary::CreatePlayHandle();
            PlayLibrary::AddPlayWnd(node->playHandle, node->window, nullptr, nullptr, nullptr);
            PlayLibrary::SetReplayMark(node->playHandle, reinterpret_cast<void*>(callback), 1, callerUser);
            // Data is routed last, so OnStreamData receives a play handle that already has its
            // window and replay mark.
            IPNC_SetReplayVideoDataCallbackFun(node->replayHandle, OnStreamData, node->playHandle, 0);
        } else if (result != 0 && result != kResultNothingToDo) {
            if (node->playHandle) {
                PlayLibrary::RemovePlayWnd(node->playHandle, node->window);
                // The handle is only noted here and destroyed after the unlock, so the session's
                // lock is not held while the library closes it.
                closedPlayHandle = node->playHandle;
            }
            ReplaySessionTable().Release(node);
        }
    }
    node->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(closedPlayHandle);
    // Run with the lock let go, so the callback may itself call an export such as
    // OSTREL_StopRePlay, which locks the same session.
    if (callback) callback(result, seconds, callerUser);
}

} // namespace

extern "C" {

// Returns 1 once the request is accepted or a running session is resumed; whether playback
// succeeds is told later through the callback.
OSTREL_API int OSTREL_CALL OSTREL_StartRePlay(ReplayTimeCallback callback, const char* devId, int channel,
                                              _REPLAYDATE* date, _REPLAY_TIME* time, int value1, int value2,
                                              void* window, char* filePath, void* user) {
    if (!SdkContext::Exists()) return 0;
    // Channel 0 is valid, and either a window or a file path is enough.
    if (!devId || devId[0] == '\0' || channel < 0 || !date || !time || (!window && !filePath)) {
        std::printf("参数不对。\n");
        return 0;
    }
    if (ReplaySessionNode* node = FindReplayLocked(devId, channel)) {
        // A running session is resumed; the new date, time, window and path are not looked at.
        IPNC_PauseRePlay(node->replayHandle, 0, 0);
        PlayLibrary::OneFrameReplay(node->playHandle, 0);
        node->lock.Unlock();
        return 1;
    }
    ReplaySessionNode* node = ReplaySessionTable().Acquire();
    CopyDevId(node->devId, sizeof node->devId, devId);
    node->channel = channel;
    node->callback = callback;
    node->user = user;
    node->window = reinterpret_cast<uintptr_t>(window);
    // The node is filled before the unlock so that another thread finds it complete. It is
    // unlocked before the start call because OnReplayResult needs the lock.
    node->lock.Unlock();
    void* replayHandle =
        IPNC_StartRePlay(OnReplayResult, devId, channel, date, time, value1, value2, filePath, node, 0);
    std::lock_guard<platform::SpinFlag> guard(node->lock);
    if (!replayHandle) {
        // The lock was open during the start call, so the session may have been released meanwhile
        // and must not be released twice.
        if (node->inUse) ReplaySessionTable().Release(node);
        return 0;
    }
    if (node->inUse) node->replayHandle = replayHandle;
    return 1;
}

OSTREL_API int OSTREL_CALL OSTREL_StopRePlay(ResultCallback callback, const char* devId, int channel, void* user) {
    if (!SdkContext::Exists() || !devId || devId[0] == '\0') return 0;
    ReplaySessionNode* node = FindReplayLocked(devId, channel);
    if (!node) return 0;
    if (node->window) {
        if (node->playHandle) PlayLibrary::RemovePlayWnd(node->playHandle, node->window);
        InvalidateWindow(node->window);
    }
    // The stream is stopped before the play handle is destroyed, as OnStreamData was given that
    // handle. The caller's callback goes straight to the library, not through OnReplayResult.
    IPNC_StopRePlay(node->replayHandle, callback, user, 0);
    // Taken out before Release gives the node back, then destroyed outside the lock.
    void* playHandle = node->playHandle;
    ReplaySessionTable().Release(node);
    node->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(playHandle);
    return 1;
}

// The callback and user value are accepted but not used; 1 means that the session was found.
OSTREL_API int OSTREL_CALL OSTREL_SetRePlayRate(ResultCallback, const char* devId, int channel, int rate, void*) {
    if (!SdkContext::Exists() || !devId || devId[0] == '\0') return 0;
    ReplaySessionNode* node = FindReplayLocked(devId, channel);
    if (!node) return 0;
    IPNC_SetRePlayRate(node->replayHandle, rate, 0);
    node->lock.Unlock();
    return 1;
}

// Gives 0 without a context, -1 for an empty id or no session, and otherwise the play library's
// own result.
OSTREL_API int OSTREL_CALL OSTREL_OneFrameRePlay(const char* devId, int channel, int type) {
    if (!SdkContext::Exists()) return 0;
    if (!devId || devId[0] == '\0') return -1;
    ReplaySessionNode* node = FindReplayLocked(devId, channel);
    if (!node) return -1;
    IPNC_PauseRePlay(node->replayHandle, type, 0);
    const int result = PlayLibrary::OneFrameReplay(node->playHandle, type);
    node->lock.Unlock();
    return result;
}

OSTREL_API int OSTREL_CALL OSTREL_PosOneFrameRePlay(const char* devId, int channel, int position) {
    if (!SdkContext::Exists() || !devId || devId[0] == '\0') return 0;
    ReplaySessionNode* node = FindReplayLocked(devId, channel);
    if (!node) return 0;
    // Position -1 passes 0, the value that resumes a session in OSTREL_StartRePlay. Other
    // positions, 0 included, pass 1 and hold the stream while the play handle moves.
    IPNC_PauseRePlay(node->replayHandle, position == -1 ? 0 : 1, 0);
    PlayLibrary::PosOneFrameReplay(node->playHandle, position);
    node->lock.Unlock();
    return 1;
}

}  // extern "C"
