// Live streams: one Pembrook stream and one play handle per (device id, channel, stream command),
// shown in any number of the caller's windows.
#include <cstdio>
#include <string>
#include <vector>

#include "DevStateLog.h"
#include "LiveStreams.h"
#include "Ostrel/Ostrel.h"
#include "P2PSessions.h"
#include "PlayLibrary.h"
#include "SdkContext.h"
#include "StreamTables.h"

namespace {

// Opens, shares and closes Pembrook live streams. StartPreView either adds a window to an opened
// stream or registers a node and asks Pembrook to open one; OnStreamOpened then attaches the
// waiting windows, starts a pending recording or reports the failure. The lookups hand back a node
// with its lock held, and the caller must unlock it. A node is unlocked before IPNC_OpenStream,
// whose callback locks it, and is checked against its key afterwards. When a stream closes, its
// data callback is cleared first, and its play handle is destroyed only after the node is
// unlocked.
bool IsKey(const LiveStreamNode& node, const char* devId, int channel, uint32_t command) {
    return node.inUse && node.channel == channel && node.command == command &&
           SameDevId(node.devId, sizeof node.devId, devId);
}

// The waiting windows of a stream that failed to open, told after every lock is released.
struct FailedWindow {
    PreviewResultCallback callback;
    void* user;
};

} // namespace

LiveStreamNode* LiveStreams::FindLocked(const char* devId, int channel, uint32_t command) {
    return LiveStreamTable().FindLocked(
        [&](const LiveStreamNode& node) { return IsKey(node, devId, channel, command); });
}

LiveStreamNode* LiveStreams::FindAnyCommandLocked(const char* devId, int channel) {
    // The command is left out of the match, so with a main and a sub stream open on one channel
    // the caller gets whichever is found first and must read node->command to tell them apart.
    return LiveStreamTable().FindLocked([&](const LiveStreamNode& node) {
        return node.channel == channel && SameDevId(node.devId, sizeof node.devId, devId);
    });
}

LiveStreamNode* LiveStreams::FindWindowLocked(uintptr_t window) {
    LiveStreamNode* found = nullptr;
    LiveStreamTable().ForEach([&](LiveStreamNode& node) {
        // inUse is read before locking to skip free slots cheaply, and again under the lock
        // because the node may have been released in between.
        if (!node.inUse) return true;
        node.lock.Lock();
        if (node.inUse) {
            if (PreviewWindowNode* entry = FindWindowEntry(node.windows, window)) {
                entry->lock.Unlock();
                found = &node;
                return false;
            }
        }
        node.lock.Unlock();
        return true;
    });
    return found;
}

// Does not look for an existing node of the key, so callers search with FindLocked first. They
// must unlock the new node before opening the stream, since OnStreamOpened locks it.
LiveStreamNode* LiveStreams::Register(const char* devId, int channel, uint32_t command, int recordState) {
    LiveStreamNode* node = LiveStreamTable().Acquire();
    CopyDevId(node->devId, sizeof node->devId, devId);
    node->channel = channel;
    node->command = command;
    node->recordState = recordState;
    return node;
}

// Callers copy playHandle out of the node before calling this. It closes neither the stream nor
// the play handle; both remain the caller's work.
void LiveStreams::ReleaseLocked(LiveStreamNode* node) {
    node->windows.ForEach([](PreviewWindowNode& entry) {
        std::lock_guard<platform::SpinFlag> guard(entry.lock);
        if (entry.inUse) WindowList::Release(&entry);
        return true;
    });
    LiveStreamTable().Release(node);
}

// Null comes back both when no stream shows the window and when its stream has other windows left
// and stays open.
void* LiveStreams::ReleasePreviewWindow(uintptr_t window) {
    LiveStreamNode* node = FindWindowLocked(window);
    if (!node) return nullptr;
    if (PreviewWindowNode* entry = FindWindowEntry(node->windows, window)) {
        DetachWindowEntry(node->playHandle, *entry);
        entry->lock.Unlock();
    }
    void* playHandle = nullptr;
    if (!AnyWindow(node->windows)) {
        // The stream closes even while it is recorded; the recording ends with it.
        IPNC_SetVideoDataCallbackFun(node->streamHandle, nullptr, nullptr, 0);
        IPNC_CloseStream(node->streamHandle, 0);
        playHandle = node->playHandle;
        ReleaseLocked(node);
    }
    node->lock.Unlock();
    return playHandle;
}

void CALLBACK LiveStreams::OnStreamOpened(int result, const char* devId, int streamSelector, int channel,
                                          void* streamHandle, void*) {
    // The node is found by key rather than through the user pointer, because the slot passed at
    // open may have been released or reused by now.
    LiveStreamNode* node = FindLocked(devId, channel, CommandOfSelector(streamSelector));
    if (!node) return;
    if (result == 0) {
        node->opened = 1;
        if (!node->streamHandle) node->streamHandle = streamHandle;
        // StartRecord registered this stream without a window, so no play handle is made here;
        // StartPreView makes one when the first window joins.
        if (node->recordState == kOpeningForRecording) {
            node->recordState = kRecordingLocally;
            StartRecordLocked(node);
        } else {
            if (!node->playHandle) node->playHandle = PlayLibrary::CreatePlayHandle();
            void* playHandle = node->playHandle;
            node->windows.ForEach([&](PreviewWindowNode& entry) {
                std::lock_guard<platform::SpinFlag> guard(entry.lock);
                // StartPreView left its first window with attached at 0 because there was nothing
                // to play yet. Setting it to 1 keeps a repeated callback from adding the window to
                // the player twice.
                if (entry.inUse && entry.window && !entry.attached) {
                    entry.attached = 1;
                    PlayLibrary::AddPlayWnd(playHandle, entry.window, reinterpret_cast<void*>(entry.callback),
                                            node, entry.user);
                }
                return true;
            });
            IPNC_SetVideoDataCallbackFun(node->streamHandle, OnStreamData, playHandle, 0);
        }
        node->lock.Unlock();
        return;
    }
    // Callbacks and user values are copied out before their entries are released, then called at
    // the very end with -1 and no stream, so a callback can use these exports again without
    // meeting a lock held here.
    std::vector<FailedWindow> failed;
    node->windows.ForEach([&](PreviewWindowNode& entry) {
        std::lock_guard<platform::SpinFlag> guard(entry.lock);
        if (entry.inUse) {
            if (entry.callback) failed.push_back({entry.callback, entry.user});
            WindowList::Release(&entry);
        }
        return true;
    });
    void* playHandle = node->playHandle;
    ReleaseLocked(node);
    node->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(playHandle);
    for (const FailedWindow& window : failed) window.callback(-1, nullptr, window.user);
}

extern "C" {

// Returns 1 when the window is already shown, was added to an opened stream, or the open request
// was accepted. In the last case the outcome follows through the callback, -1 on failure.
OSTREL_API int OSTREL_CALL OSTREL_StartPreView(PreviewResultCallback callback, char* devId, int streamSelector,
                                               int channel, void* window, char*, char*, void* user) {
    if (!SdkContext::Exists()) return 0;
    OSTREL_DEVSTATE_LOG("预览", "开始预览", DevStateLog::DeviceIdText(devId), std::to_string(channel),
                        std::to_string(streamSelector));
    const uintptr_t windowId = reinterpret_cast<uintptr_t>(window);
    if (!devId || devId[0] == '\0' || !window || channel < 0 || streamSelector < 0) {
        std::printf("参数不对。\n");
        return 0;
    }
    const uint32_t command = CommandOfSelector(streamSelector);

    if (LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, command)) {
        PreviewWindowNode* entry = FindWindowEntry(node->windows, windowId);
        if (entry) entry->lock.Unlock();
        node->lock.Unlock();
        if (entry) {
            if (callback) callback(0, node, user);
            return 1;
        }
    }

    // A window shows one stream at a time, so it leaves its old one first. If that stream closes
    // with it, the play handle is kept and destroyed at the end, when no node is locked.
    void* leftPlayHandle = LiveStreams::ReleasePreviewWindow(windowId);
    int result = 0;
    if (LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, command)) {
        if (node->opened) {
            if (!node->playHandle) node->playHandle = PlayLibrary::CreatePlayHandle();
            if (node->playHandle) {
                AddWindowNode(node->windows, callback, user, windowId, 1);
                PlayLibrary::AddPlayWnd(node->playHandle, windowId, reinterpret_cast<void*>(callback), node, user);
                IPNC_SetVideoDataCallbackFun(node->streamHandle, OnStreamData, node->playHandle, 0);
                result = 1;
            }
        }
        // A stream still opening takes no further window: the caller asks again later.
        node->lock.Unlock();
    } else {
        LiveStreamNode* fresh = LiveStreams::Register(devId, channel, command, kNotRecording);
        AddWindowNode(fresh->windows, callback, user, windowId, 0);
        // Unlocked for the call, as OnStreamOpened may need this lock before IPNC_OpenStream
        // returns.
        fresh->lock.Unlock();
        void* streamHandle =
            IPNC_OpenStream(&LiveStreams::OnStreamOpened, devId, channel, streamSelector, fresh, 0);
        fresh->lock.Lock();
        // While unlocked, the node may have been released and its slot given to another key, so
        // only a node still in use under this key is changed. If OnStreamOpened has already
        // reported a failure, for example, the node is free and the handle is not stored.
        const bool stillOurs = fresh->inUse && fresh->channel == channel && fresh->command == command &&
                               SameDevId(fresh->devId, sizeof fresh->devId, devId);
        if (streamHandle) {
            if (stillOurs) {
                fresh->streamHandle = streamHandle;
                if (!fresh->playHandle) fresh->playHandle = PlayLibrary::CreatePlayHandle();
            }
            result = 1;
        } else {
            std::printf("打开流失败。%d\n", channel);
            if (stillOurs) LiveStreams::ReleaseLocked(fresh);
        }
        fresh->lock.Unlock();
    }
    PlayLibrary::DestroyPlayHandle(leftPlayHandle);
    return result;
}

OSTREL_API int OSTREL_CALL OSTREL_StopPreView(ResultCallback callback, char* devId, int channel, void* window,
                                              void* user) {
    if (!SdkContext::Exists()) return 0;
    OSTREL_DEVSTATE_LOG("预览", "停止预览", DevStateLog::DeviceIdText(devId), std::to_string(channel));
    const uintptr_t windowId = reinterpret_cast<uintptr_t>(window);
    bool found = false;
    void* closedPlayHandle = nullptr;
    LiveStreamTable().ForEach([&](LiveStreamNode& node) {
        if (!node.inUse) return true;
        std::lock_guard<platform::SpinFlag> guard(node.lock);
        if (!node.inUse || node.channel != channel || !SameDevId(node.devId, sizeof node.devId, devId)) return true;
        node.windows.ForEach([&](PreviewWindowNode& entry) {
            std::lock_guard<platform::SpinFlag> entryGuard(entry.lock);
            if (entry.inUse && entry.window == windowId) {
                DetachWindowEntry(node.playHandle, entry);
                found = true;
            }
            return true;
        });
        // The walk goes on until a stream has the window: with a main and a sub stream open and
        // the window on the second, the first is passed over with found still false.
        if (!found) return true;
        // A recorded stream stays open without windows; StopRecord closes it later if it finds no
        // window left.
        if (!AnyWindow(node.windows) && node.recordState == kNotRecording) {
            IPNC_SetVideoDataCallbackFun(node.streamHandle, nullptr, nullptr, 0);
            IPNC_CloseStream(node.streamHandle, 0);
            closedPlayHandle = node.playHandle;
            LiveStreams::ReleaseLocked(&node);
        }
        return false;
    });
    PlayLibrary::DestroyPlayHandle(closedPlayHandle);
    if (callback) callback(found ? 0 : -1, user);
    return found ? 1 : 0;
}

OSTREL_API int OSTREL_CALL OSTREL_SuspendPreView(const char* devId, int channel, int pause) {
    if (!SdkContext::Exists()) return 0;
    bool found = false;
    LiveStreamTable().ForEach([&](LiveStreamNode& node) {
        if (!node.inUse) return true;
        std::lock_guard<platform::SpinFlag> guard(node.lock);
        if (!node.inUse || !SameDevId(node.devId, sizeof node.devId, devId)) return true;
        // A negative channel means every channel of the device. With channel -1 this filter never
        // rejects and the walk continues after each match; with channel 2 it ends at the first
        // stream of channel 2.
        if (channel >= 0 && node.channel != channel) return true;
        PlayLibrary::SuspendPlay(node.playHandle, pause);
        found = true;
        return channel < 0;
    });
    return found ? 1 : 0;
}

// Unlike StopPreView, this closes each stream of the channel whatever its command, its windows or
// its recording state.
OSTREL_API int OSTREL_CALL OSTREL_ClosePreView(ResultCallback callback, char* devId, int channel, void* user) {
    if (!SdkContext::Exists()) return 0;
    OSTREL_DEVSTATE_LOG("预览", "关闭预览", DevStateLog::DeviceIdText(devId), std::to_string(channel));
    bool found = false;
    std::vector<void*> closedPlayHandles;
    LiveStreamTable().ForEach([&](LiveStreamNode& node) {
        if (!node.inUse) return true;
        std::lock_guard<platform::SpinFlag> guard(node.lock);
        if (!node.inUse || node.channel != channel || !SameDevId(node.devId, sizeof node.devId, devId)) return true;
        if (node.recordState > kNotRecording) {
            IPNC_StopVideoRecord(node.streamHandle, 0);
            node.recordState = kNotRecording;
        }
        IPNC_SetVideoDataCallbackFun(node.streamHandle, nullptr, nullptr, 0);
        IPNC_CloseStream(node.streamHandle, 0);
        node.windows.ForEach([&](PreviewWindowNode& entry) {
            std::lock_guard<platform::SpinFlag> entryGuard(entry.lock);
            if (entry.inUse) DetachWindowEntry(node.playHandle, entry);
            return true;
        });
        closedPlayHandles.push_back(node.playHandle);
        LiveStreams::ReleaseLocked(&node);
        found = true;
        return true;
    });
    for (void* playHandle : closedPlayHandles) PlayLibrary::DestroyPlayHandle(playHandle);
    if (callback) callback(found ? 0 : -1, user);
    OSTREL_DEVSTATE_LOG("预览", "关闭预览返回", DevStateLog::DeviceIdText(devId), std::to_string(channel));
    return found ? 1 : 0;
}

OSTREL_API int OSTREL_CALL OSTREL_SwitchVideo(char* devId, int channel, void* window) {
    if (!SdkContext::Exists()) return 0;
    LiveStreamNode* current = LiveStreams::FindAnyCommandLocked(devId, channel);
    if (!current) return 0;
    const uint32_t command = current->command;
    current->lock.Unlock();
    const uint32_t other = command == kMainStreamCommand ? kSubStreamCommand : kMainStreamCommand;
    // If the other stream is already open, the window moves to it: it is taken off and started
    // again with selector 1 when the current stream is the main one, else 0. Otherwise Pembrook is
    // asked to switch the open stream itself.
    if (LiveStreamNode* otherNode = LiveStreams::FindLocked(devId, channel, other)) {
        otherNode->lock.Unlock();
        if (!OSTREL_StopPreView(nullptr, devId, channel, window, nullptr)) return 0;
        return OSTREL_StartPreView(nullptr, devId, command == kMainStreamCommand ? 1 : 0, channel, window, nullptr,
                                   nullptr, nullptr);
    }
    LiveStreamNode* node = LiveStreams::FindLocked(devId, channel, command);
    if (!node) return 0;
    const int result = IPNC_SwitchVideo(node->streamHandle, 0);
    node->lock.Unlock();
    return result;
}

OSTREL_API int OSTREL_CALL OSTREL_SwitchVoiceState(ResultCallback callback, const char* devId, int channel, int on,
                                                   void* user) {
    if (!SdkContext::Exists()) return 0;
    // Live streams are tried before P2P sessions. The player's audio state is set whatever
    // Pembrook answers, while the return value is Pembrook's alone.
    if (LiveStreamNode* node = LiveStreams::FindAnyCommandLocked(devId, channel)) {
        const int result = IPNC_SwitchVoiceState(node->streamHandle, callback, on, user, 0);
        PlayLibrary::SetAudioPlayState(node->playHandle, on);
        node->lock.Unlock();
        return result;
    }
    return P2PSessions::SwitchVoiceState(callback, devId, channel, on, user);
}

}  // extern "C"
