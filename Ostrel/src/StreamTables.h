#pragma once
// The four session tables of Ostrel and their nodes. Nodes are never freed; a released node is
// cleared whole and reused by the next registration of its table.
#include <cstdint>
#include <cstring>

#include "Ostrel/OstrelCallbacks.h"
#include "Pembrook/PembrookStreams.h"
#include "SessionTable.h"
#include "platform/Tick.h"

// One window that shows a live or P2P stream.
struct PreviewWindowNode : SessionNodeBase {
    PreviewResultCallback callback = nullptr;
    void* user = nullptr;
    int attached = 0;  // registered with the play handle
    uintptr_t window = 0;

    void ResetSession() {
        callback = nullptr;
        user = nullptr;
        attached = 0;
        window = 0;
    }
};
using WindowList = SessionTable<PreviewWindowNode>;

enum StreamCommand : uint32_t { kMainStreamCommand = 0x7000, kSubStreamCommand = 0x7003 };
inline uint32_t CommandOfSelector(int streamSelector) {
    return streamSelector == 1 ? kSubStreamCommand : kMainStreamCommand;
}

enum RecordState : int { kNotRecording = 0, kRecordingLocally = 1, kOpeningForRecording = 2 };

struct LiveStreamNode : SessionNodeBase {
    char devId[32] = {};
    uint32_t command = 0;
    int channel = 0;
    void* streamHandle = nullptr;
    int opened = 0;
    void* playHandle = nullptr;
    WindowList windows;
    int recordState = kNotRecording;

    void ResetSession() {
        std::memset(devId, 0, sizeof devId);
        command = 0;
        channel = 0;
        streamHandle = nullptr;
        opened = 0;
        playHandle = nullptr;
        recordState = kNotRecording;
    }
};

struct ReplaySessionNode : SessionNodeBase {
    char devId[17] = {};
    int channel = 0;
    void* replayHandle = nullptr;
    void* playHandle = nullptr;
    ReplayTimeCallback callback = nullptr;
    void* user = nullptr;
    uintptr_t window = 0;

    void ResetSession() {
        std::memset(devId, 0, sizeof devId);
        channel = 0;
        replayHandle = nullptr;
        playHandle = nullptr;
        callback = nullptr;
        user = nullptr;
        window = 0;
    }
};

struct TalkSessionNode : SessionNodeBase {
    char devId[17] = {};
    void* talkHandle = nullptr;
    void* playHandle = nullptr;
    ResultCallback callback = nullptr;
    void* context = nullptr;
    void* user = nullptr;

    void ResetSession() {
        std::memset(devId, 0, sizeof devId);
        talkHandle = nullptr;
        playHandle = nullptr;
        callback = nullptr;
        context = nullptr;
        user = nullptr;
    }
};

// In use means the slot is held: from registration until Pembrook's last callback for it.
// Pembrook knows a request by its ticket, not by the node: a callback whose ticket the node no
// longer holds belongs to an earlier session of the node and never reaches a later one.
struct P2PSessionNode : SessionNodeBase {
    char devId[32] = {};
    int channel = 0;
    int streamSelector = 0;
    char text1[32] = {};
    char text2[32] = {};
    P2PStreamCallback callback = nullptr;
    void* user = nullptr;
    void* p2pHandle = nullptr;
    int routed = 0;
    void* playHandle = nullptr;
    WindowList windows;
    int recording = 0;
    uintptr_t request = 0;  // ticket of the request Pembrook answers; 0 when none
    int closing = 0;        // the P2P handle is closed; the slot waits for Pembrook's last callback

    bool Wanted() const { return callback || user; }
    void ResetSession() {
        std::memset(devId, 0, sizeof devId);
        channel = 0;
        streamSelector = 0;
        std::memset(text1, 0, sizeof text1);
        std::memset(text2, 0, sizeof text2);
        callback = nullptr;
        user = nullptr;
        p2pHandle = nullptr;
        routed = 0;
        playHandle = nullptr;
        recording = 0;
        request = 0;
        closing = 0;
    }
};

SessionTable<LiveStreamNode>& LiveStreamTable();
SessionTable<ReplaySessionNode>& ReplaySessionTable();
SessionTable<TalkSessionNode>& TalkSessionTable();
SessionTable<P2PSessionNode>& P2PSessionTable();

// The playback session of a device channel, with its flag held, or null.
ReplaySessionNode* FindReplayLocked(const char* devId, int channel);

// Keeps at most size - 1 bytes of the id, as the node fields do.
void CopyDevId(char* field, size_t size, const char* devId);
// Byte comparison of a node's id with a caller's, as far as the field keeps it.
bool SameDevId(const char* field, size_t size, const char* devId);

// The data callback of every stream: hands each packet unchanged to the play handle.
void CALLBACK OnStreamData(void* streamHandle, unsigned char* data, unsigned int length, void* playHandle,
                           int reserved);

// Takes the window off the play handle, invalidates it, clears its entry. The caller holds the
// owning node's lock.
void DetachWindowEntry(void* playHandle, PreviewWindowNode& entry);
// True when an entry of the list holds a window.
bool AnyWindow(WindowList& windows);
// The in-use entry holding the window, locked; null when none.
PreviewWindowNode* FindWindowEntry(WindowList& windows, uintptr_t window);
// Appends (or reuses) an entry for the window.
void AddWindowNode(WindowList& windows, PreviewResultCallback callback, void* user, uintptr_t window,
                   int attached);

// Waits, for a bounded time, until a handle that the caller of a Pembrook call stores after the
// call has returned is there; the completion may come before the call returns.
template <typename Node, typename Field>
void WaitForStoredHandle(Node* node, Field field) {
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<platform::SpinFlag> guard(node->lock);
            if (!node->inUse || node->*field) return;
        }
        platform::SleepMs(2);
    }
}
