// Local recording of live and P2P streams, snapshots, the record-disk settings, output volume
// and fisheye views of a shown stream.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "LiveStreams.h"
#include "Ostrel/Ostrel.h"
#include "P2PSessions.h"
#include "PlayLibrary.h"
#include "RecordFileLibrary.h"
#include "SdkContext.h"
#include "StreamTables.h"
#include "platform/TextCodec.h"

// Starts and stops recording of live and P2P streams and reaches the player for snapshots, volume
// and fisheye views. StartRecord uses an open live stream, else a P2P session, else it opens a
// stream without a window, whose recording begins in LiveStreams::OnStreamOpened. StopRecord also
// closes a stream or session that no window shows any more. The volume and window helpers find a
// stream and run the caller's function while its lock is held, so the play handle stays with the
// node meanwhile. File names come from the record-file library, through callbacks for recordings
// and directly for snapshots.
TalkSessionNode* FindTalkLocked(const char* devId);

namespace {

constexpr size_t kSnapshotPathCapacity = 260;

// The exports take the kind as a plain int, so these numbers are part of the interface. Talk
// volume is looked up by device alone, replay volume by device and channel, live volume by the
// stream selector as well.
enum VolumeKind { kTalkVolume = 0, kLiveVolume = 1, kReplayVolume = 2 };

int FirstConfigField() {
    _RECORDDISKINFO info;
    RecordFileLibrary::ReadConfig(&info);  // its failure leaves the defaults
    return info.nRecordValue;
}

// Pembrook asks for each record file's name on its delivery thread. The name is written only
// when it fits the buffer whole, terminator included.
void CALLBACK OnRecordFileName(char* buffer, int capacity, void* user) {
    auto* node = static_cast<LiveStreamNode*>(user);
    if (!buffer || capacity <= 0) return;
    // The lock keeps the node from being released while its name is made. Whoever starts a
    // recording still holds it when calling IPNC_StartVideoRecord, so the first request may wait
    // here until they unlock. A node already released leaves the buffer untouched.
    std::lock_guard<platform::SpinFlag> guard(node->lock);
    if (!node->inUse) return;
    RecordFileLibrary::CreateFileName(node->devId, node->channel, RecordFileLibrary::kRecordFile, buffer,
                                      static_cast<size_t>(capacity));
}

void CALLBACK OnP2PRecordFileName(char* buffer, int capacity, void* user) {
    auto* session = static_cast<P2PSessionNode*>(user);
    if (!buffer || capacity <= 0) return;
    std::lock_guard<platform::SpinFlag> guard(session->lock);
    if (!session->inUse) return;
    if (RecordFileLibrary::CreateFileName(session->devId, session->channel, RecordFileLibrary::kRecordFile, buffer,
                                          static_cast<size_t>(capacity))) {
        std::printf("录像回调结束_%s_%d\n", buffer, session->channel);
    }
}

ReplaySessionNode* FindReplayWindowLocked(uintptr_t window) {
    ReplaySessionNode* found = nullptr;
    ReplaySessionTable().ForEach([&](ReplaySessionNode& node) {
        if (!node.inUse) return true;
        node.lock.Lock();
        if (node.inUse && node.window == window) {
            found = &node;
            return false;
        }
        node.lock.Unlock();
        return true;
    });
    return found;
}

// Runs f(playHandle) under the lock of the stream that volume kind names; -1 when none.
template <typename F>
int WithVolumeTarget(const char* devId, int streamSelector, int channel, int kind, F f) {
    // -1 stands for a missing stream and for an unknown kind alike, whereas the value from f is
    // passed through. Each case unlocks its node only after f returns.
    switch (kind) {
    case kTalkVolume:
        if (TalkSessionNode* node = FindTalkLocked(devId)) {
            const int result = f(node->playHandle);
            node->lock.Unlock();
            return result;
        }
        return -1;
    case kLiveVolume:
        if (LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, CommandOfSelector(streamSelector))) {
            const int result = f(node->playHandle);
            node->lock.Unlock();
            return result;
        }
        return -1;
    case kReplayVolume:
        if (ReplaySessionNode* node = FindReplayLocked(devId, channel)) {
            const int result = f(node->playHandle);
            node->lock.Unlock();
            return result;
        }
        return -1;
    default:
        return -1;
    }
}

// Only the first view window is required; the other three are not checked and reach the player as
// given. Channel and selector count from 0, so 0 passes and -1 fails.
bool FishEyeArguments(const char* devId, int streamSelector, int channel, void* shownWindow, void* view1) {
    return devId && devId[0] != '\0' && shownWindow && view1 && channel >= 0 && streamSelector >= 0;
}

// Runs f(device id, channel, play handle) under the lock of the stream that shows the window:
// a live stream, else a playback session, else a P2P session. first is false when none does.
template <typename F>
std::pair<bool, int> WithWindowStream(uintptr_t window, F f) {
    // The first stream found wins and later kinds are not searched. The flag is kept apart from
    // the result because f may itself return 0, as the first pass in OSTREL_Snapshot does.
    if (LiveStreamNode* node = LiveStreams::FindWindowLocked(window)) {
        const int result = f(node->devId, node->channel, node->playHandle);
        node->lock.Unlock();
        return {true, result};
    }
    if (ReplaySessionNode* replay = FindReplayWindowLocked(window)) {
        const int result = f(replay->devId, replay->channel, replay->playHandle);
        replay->lock.Unlock();
        return {true, result};
    }
    if (P2PSessionNode* session = P2PSessions::FindWindowLocked(window)) {
        const int result = f(session->devId, session->channel, session->playHandle);
        session->lock.Unlock();
        return {true, result};
    }
    return {false, 0};
}

} // namespace

// The stream opened for recording only starts here, under the node's lock that its open
// callback holds.
void LiveStreams::StartRecordLocked(LiveStreamNode* node) {
    // The record value is read afresh, because the node does not keep the one that StartRecord
    // read before the open. The node travels as the user pointer for OnRecordFileName.
    IPNC_StartVideoRecord(node->streamHandle, FirstConfigField(), OnRecordFileName, node, 0);
}

void P2PSessions::StartRecordLocked(P2PSessionNode* session, int recordValue) {
    IPNC_StartVideoRecord(session->p2pHandle, recordValue, OnP2PRecordFileName, session, 0);
}

extern "C" {

// Returns 1 when recording was started or when Pembrook accepted the open request. In the second
// case a later open failure removes the node, and with no window registered there is no callback
// to tell.
OSTREL_API int OSTREL_CALL OSTREL_StartRecord(const char* devId, int channel, int streamSelector, const char*,
                                              const char*) {
    if (!SdkContext::Exists()) return 0;
    std::printf("开始录像_%d\n", channel);
    if (!devId || devId[0] == '\0') {
        std::printf("参数不对。\n");
        return 0;
    }
    const uint32_t command = CommandOfSelector(streamSelector);
    // The record-file library is asked before any of our locks is taken.
    const int recordValue = FirstConfigField();
    // A stream or session that is still opening has nothing to record yet: the start is refused
    // (the caller may try again) rather than reported as running.
    if (LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, command)) {
        int result = 0;
        // A second start while the state is kOpeningForRecording or kRecordingLocally gives 0, so
        // one stream is not recorded twice.
        if (node->recordState == kNotRecording && node->opened && node->streamHandle) {
            node->recordState = kRecordingLocally;
            IPNC_StartVideoRecord(node->streamHandle, recordValue, OnRecordFileName, node, 0);
            result = 1;
        }
        node->lock.Unlock();
        return result;
    }
    if (P2PSessionNode* session = P2PSessions::FindLocked(devId, channel, streamSelector)) {
        int result = 0;
        if (!session->recording && session->p2pHandle) {
            session->recording = 1;
            P2PSessions::StartRecordLocked(session, recordValue);
            result = 1;
        }
        session->lock.Unlock();
        return result;
    }
    // kOpeningForRecording tells OnStreamOpened to begin recording instead of looking for windows
    // to play.
    LiveStreamNode* node = LiveStreams::Register(devId, channel, command, kOpeningForRecording);
    node->lock.Unlock();
    void* streamHandle = IPNC_OpenStream(&LiveStreams::OnStreamOpened, devId, channel, streamSelector, node, 0);
    std::lock_guard<platform::SpinFlag> guard(node->lock);
    // The node was unlocked during the call and may have been released or taken for another key;
    // in that case neither the handle nor the release below may touch it.
    const bool stillOurs = node->inUse && node->channel == channel && node->command == command &&
                           SameDevId(node->devId, sizeof node->devId, devId);
    if (!streamHandle) {
        if (stillOurs) LiveStreams::ReleaseLocked(node);
        return 0;
    }
    if (stillOurs) node->streamHandle = streamHandle;
    return 1;
}

OSTREL_API int OSTREL_CALL OSTREL_StopRecord(const char* devId, int channel, int streamSelector) {
    if (!SdkContext::Exists()) return 0;
    if (!devId || devId[0] == '\0') {
        std::printf("参数不对。\n");
        return 0;
    }
    if (LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, CommandOfSelector(streamSelector))) {
        if (node->recordState != kNotRecording) {
            IPNC_StopVideoRecord(node->streamHandle, 0);
            node->recordState = kNotRecording;
            void* playHandle = nullptr;
            // A stream that still has windows goes on for preview only. Without any, recording was
            // all that kept it open, so it is closed here and its play handle destroyed after the
            // unlock.
            if (!AnyWindow(node->windows)) {
                IPNC_SetVideoDataCallbackFun(node->streamHandle, nullptr, nullptr, 0);
                IPNC_CloseStream(node->streamHandle, 0);
                playHandle = node->playHandle;
                LiveStreams::ReleaseLocked(node);
            }
            node->lock.Unlock();
            PlayLibrary::DestroyPlayHandle(playHandle);
            return 1;
        }
        node->lock.Unlock();
    }
    // A live stream that is not recorded does not end the search: a P2P session of the same
    // device, channel and selector may be the one recording.
    if (P2PSessionNode* session = P2PSessions::FindLocked(devId, channel, streamSelector)) {
        if (session->recording) {
            IPNC_StopVideoRecord(session->p2pHandle, 0);
            session->recording = 0;
            const bool reset = !AnyWindow(session->windows);
            session->lock.Unlock();
            // Reset takes the session's lock itself, so it is called after the unlock. recording
            // is already 0, which keeps the reset from stopping the recording a second time.
            if (reset) P2PSessions::Reset(session);
            return 1;
        }
        session->lock.Unlock();
    }
    return 0;
}

OSTREL_API int OSTREL_CALL OSTREL_Snapshot(SnapshotCallback callback, void* window, void* user) {
    if (!SdkContext::Exists() || !window) return 0;
    const uintptr_t windowId = reinterpret_cast<uintptr_t>(window);
    char devId[32] = {};
    int channel = 0;
    if (!WithWindowStream(windowId, [&](const char* id, int streamChannel, void*) {
            // The array starts zeroed and at most 31 bytes are copied, so the copy ends in a zero
            // byte: an id of 40 characters gives its first 31, one of 10 gives all 10.
            std::memcpy(devId, id, std::min(sizeof devId - 1, std::strlen(id)));
            channel = streamChannel;
            return 0;
        }).first) {
        return 0;
    }
    // The name is asked without any lock of ours; the stream is looked up again to queue it.
    char path[kSnapshotPathCapacity];
    if (!RecordFileLibrary::CreateFileName(devId, channel, RecordFileLibrary::kPicture, path, sizeof path)) return 0;
    const auto queued = WithWindowStream(windowId, [&](const char*, int, void* playHandle) {
        // A snapshot still pending on the handle refuses this one; the caller hears of it.
        return playHandle ? PlayLibrary::Snapshot(playHandle, path, reinterpret_cast<void*>(callback), user) : -1;
    });
    // 1 needs both a stream that shows the window now and 0 from the player. A window closed
    // during the naming leaves first false, and a stream without a play handle gives -1; both end
    // as 0.
    return queued.first && queued.second == 0 ? 1 : 0;
}

OSTREL_API int OSTREL_CALL OSTREL_ReadDiskConfigInfo(_RECORDDISKINFO* info) {
    if (!SdkContext::Exists() || !info) return 0;
    std::printf("开始获取磁盘信息。\n");
    // 0 means failure here, and a nonzero result goes back to the caller unchanged.
    const int result = RecordFileLibrary::ReadConfigInto(info);
    if (result == 0) {
        std::printf("获取磁盘信息失败。\n");
        return 0;
    }
    std::printf("%s\n", platform::BoundedField(info->szDrives[0], sizeof info->szDrives[0]).c_str());
    return result;
}

OSTREL_API int OSTREL_CALL OSTREL_WriteDiskConfigInfo(_RECORDDISKINFO* info) {
    if (!SdkContext::Exists() || !info) return 0;
    return RecordFileLibrary::WriteConfig(*info);
}

OSTREL_API int OSTREL_CALL OSTREL_SetOutVolume(const char* devId, int streamSelector, int channel,
                                               unsigned long volume, int kind) {
    if (!SdkContext::Exists()) return 0;
    // Without a context the export returns 0, but with no matching stream it returns -1.
    return WithVolumeTarget(devId, streamSelector, channel, kind,
                            [&](void* playHandle) { return PlayLibrary::SetOutVolume(playHandle, volume); });
}

OSTREL_API int OSTREL_CALL OSTREL_GetOutVolume(const char* devId, int streamSelector, int channel,
                                               unsigned long* volume, int kind) {
    if (!SdkContext::Exists()) return 0;
    return WithVolumeTarget(devId, streamSelector, channel, kind,
                            [&](void* playHandle) { return PlayLibrary::GetOutVolume(playHandle, volume); });
}

// Works on a live stream only, and only if shownWindow is already one of its windows; otherwise it
// returns 0. The callback and the last pointer are ignored.
OSTREL_API int OSTREL_CALL OSTREL_PlayFishEye(ResultCallback, char* devId, int streamSelector, int channel,
                                              void* shownWindow, void* viewWindow1, void* viewWindow2,
                                              void* viewWindow3, void* viewWindow4, void*) {
    if (!SdkContext::Exists()) return 0;
    if (!FishEyeArguments(devId, streamSelector, channel, shownWindow, viewWindow1)) return 0;
    LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, CommandOfSelector(streamSelector));
    if (!node) return 0;
    PreviewWindowNode* entry = FindWindowEntry(node->windows, reinterpret_cast<uintptr_t>(shownWindow));
    int result = 0;
    if (entry) {
        // Finding the entry was all that was needed, so its lock goes at once, while the node's
        // stays held as long as the play handle is used. The player's 0 becomes 1 for the caller.
        entry->lock.Unlock();
        result = PlayLibrary::PlayFishEye(node->playHandle, reinterpret_cast<uintptr_t>(viewWindow1),
                                          reinterpret_cast<uintptr_t>(viewWindow2),
                                          reinterpret_cast<uintptr_t>(viewWindow3),
                                          reinterpret_cast<uintptr_t>(viewWindow4)) == 0;
    }
    node->lock.Unlock();
    return result;
}

// Finds its stream by the plain selector, where the live export turns it into a command first. The
// session stays locked until the player has answered.
OSTREL_API int OSTREL_CALL OSTREL_P2pPlayFishEye(ResultCallback, char* devId, int streamSelector, int channel,
                                                 void* shownWindow, void* viewWindow1, void* viewWindow2,
                                                 void* viewWindow3, void* viewWindow4, void*) {
    if (!SdkContext::Exists()) return 0;
    if (!FishEyeArguments(devId, streamSelector, channel, shownWindow, viewWindow1)) return 0;
    P2PSessionNode* session = P2PSessions::FindLocked(devId, channel, streamSelector);
    if (!session) return 0;
    PreviewWindowNode* entry = FindWindowEntry(session->windows, reinterpret_cast<uintptr_t>(shownWindow));
    int result = 0;
    if (entry) {
        entry->lock.Unlock();
        result = PlayLibrary::PlayFishEye(session->playHandle, reinterpret_cast<uintptr_t>(viewWindow1),
                                          reinterpret_cast<uintptr_t>(viewWindow2),
                                          reinterpret_cast<uintptr_t>(viewWindow3),
                                          reinterpret_cast<uintptr_t>(viewWindow4)) == 0;
    }
    session->lock.Unlock();
    return result;
}

}  // extern "C"
