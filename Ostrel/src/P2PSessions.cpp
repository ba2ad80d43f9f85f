// P2P sessions: streams a device sends to the client directly. Pembrook connects one session of a
// device at a time; a further session of that device waits on a thread of its own.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "DevStateLog.h"
#include "Ostrel/Ostrel.h"
#include "P2PSessions.h"
#include "PlayLibrary.h"
#include "SdkContext.h"
#include "StreamTables.h"

namespace {

constexpr uint32_t kWaitPollMs = 200;

bool IsKey(const P2PSessionNode& session, const char* devId, int channel, int streamSelector) {
    return session.inUse && session.channel == channel && session.streamSelector == streamSelector &&
           SameDevId(session.devId, sizeof session.devId, devId);
}

struct DeviceSessions {
    bool connected = false;  // some session of the device has its P2P handle
    bool other = false;      // some other session of the device is in the table
};

DeviceSessions LookAtDevice(const char* devId, const P2PSessionNode* self) {
    DeviceSessions seen;
    P2PSessionTable().ForEach([&](P2PSessionNode& session) {
        if (&session == self || !session.inUse) return true;
        std::lock_guard<platform::SpinFlag> guard(session.lock);
        if (session.inUse && SameDevId(session.devId, sizeof session.devId, devId)) {
            seen.other = true;
            if (session.p2pHandle) seen.connected = true;
        }
        return true;
    });
    return seen;
}

void CALLBACK OnP2PStream(void* p2pHandle, void* user);

uintptr_t NewRequestTicket() {
    static std::atomic<uintptr_t> next{1};
    uintptr_t ticket = next.fetch_add(1);
    if (ticket == 0) ticket = next.fetch_add(1);
    return ticket;
}

int Request(uintptr_t ticket, const char* devId, int channel, int streamSelector, const char* text1,
            const char* text2) {
    return IPNC_RequestP2PStream(OnP2PStream, devId, channel, streamSelector, text1, text2,
                                 reinterpret_cast<void*>(ticket), 0);
}

// A handle that no session wants any more (its session was closed before it connected, and its
// node may serve another request now) is closed on a thread of its own, not inside Pembrook's
// callback.
void CloseOrphanHandle(void* p2pHandle) {
    std::thread([p2pHandle] {
        IPNC_SetP2pVideoDataCallbackFun(p2pHandle, nullptr, nullptr, 0);
        IPNC_CloseP2PStream(p2pHandle, 0);
    }).detach();
}

// What a waiting session asks for, copied from its node before its thread starts: the caller
// may close the session, and a new request reuse the node, before that thread first runs.
struct WaitingRequest {
    char devId[32];
    char text1[32];
    char text2[32];
    int channel;
    int streamSelector;
    P2PStreamCallback callback;
    void* user;
    uintptr_t ticket;
};

WaitingRequest CopyRequestLocked(const P2PSessionNode& session) {
    WaitingRequest copy;
    std::memcpy(copy.devId, session.devId, sizeof copy.devId);
    std::memcpy(copy.text1, session.text1, sizeof copy.text1);
    std::memcpy(copy.text2, session.text2, sizeof copy.text2);
    copy.channel = session.channel;
    copy.streamSelector = session.streamSelector;
    copy.callback = session.callback;
    copy.user = session.user;
    copy.ticket = session.request;
    return copy;
}

void P2PWaitThread(P2PSessionNode* session, WaitingRequest copy) {
    const char* devId = copy.devId;
    const int channel = copy.channel;
    const int streamSelector = copy.streamSelector;
    const P2PStreamCallback callback = copy.callback;
    void* const user = copy.user;
    // The caller may close the session while it waits, and its node may then serve a new request:
    // only a node that still holds this request is requested or reset.
    const auto stillOurs = [&] {
        std::lock_guard<platform::SpinFlag> guard(session->lock);
        return session->inUse && !session->p2pHandle && !session->closing && session->request == copy.ticket;
    };
    for (;;) {
        platform::SleepMs(kWaitPollMs);
        const DeviceSessions seen = LookAtDevice(devId, session);
        if (seen.connected) {
            // A closed session would have its handle closed at once and its caller not told.
            if (!stillOurs()) return;
            if (Request(copy.ticket, devId, channel, streamSelector, copy.text1, copy.text2) != 0) return;
        } else if (seen.other) {
            continue;
        }
        P2PSessions::ResetRequest(session, copy.ticket);
        if (callback) callback(nullptr, user);
        return;
    }
}

void CALLBACK OnP2PStream(void* p2pHandle, void* user) {
    const auto ticket = reinterpret_cast<uintptr_t>(user);
    P2PSessionNode* session =
        P2PSessionTable().FindLocked([ticket](const P2PSessionNode& node) { return node.request == ticket; });
    if (!session) {
        // The request's session was closed before it connected and its slot freed at once.
        if (p2pHandle) CloseOrphanHandle(p2pHandle);
        return;
    }
    if (session->closing) {
        // Pembrook's last callback for a closed handle: the slot is free from now on.
        if (p2pHandle)
            CloseOrphanHandle(p2pHandle);
        else
            P2PSessionTable().Release(session);
        session->lock.Unlock();
        return;
    }
    P2PStreamCallback callback = session->callback;
    void* callerUser = session->user;
    if (!session->Wanted()) {
        // Nobody waits for this session: a handle is taken only to be closed, and the slot goes
        // with Pembrook's last callback; a failure frees it at once.
        session->p2pHandle = p2pHandle;
        void* playHandle = P2PSessions::ResetHeld(session);
        session->lock.Unlock();
        PlayLibrary::DestroyPlayHandle(playHandle);
        return;
    }
    if (p2pHandle) {
        session->p2pHandle = p2pHandle;
        session->lock.Unlock();
        if (callback) callback(session, callerUser);
        return;
    }
    void* playHandle = P2PSessions::ResetHeld(session);
    session->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(playHandle);
    if (callback) callback(nullptr, callerUser);
}

} // namespace

P2PSessionNode* P2PSessions::FindLocked(const char* devId, int channel, int streamSelector) {
    return P2PSessionTable().FindLocked(
        [&](const P2PSessionNode& session) { return IsKey(session, devId, channel, streamSelector); });
}

P2PSessionNode* P2PSessions::FindWindowLocked(uintptr_t window) {
    P2PSessionNode* found = nullptr;
    P2PSessionTable().ForEach([&](P2PSessionNode& session) {
        if (!session.inUse) return true;
        session.lock.Lock();
        if (session.inUse) {
            if (PreviewWindowNode* entry = FindWindowEntry(session.windows, window)) {
                entry->lock.Unlock();
                found = &session;
                return false;
            }
        }
        session.lock.Unlock();
        return true;
    });
    return found;
}

void P2PSessions::Reset(P2PSessionNode* session) {
    session->lock.Lock();
    void* playHandle = ResetHeld(session);
    session->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(playHandle);
}

bool P2PSessions::ResetRequest(P2PSessionNode* session, uintptr_t ticket) {
    session->lock.Lock();
    if (!session->inUse || session->closing || session->request != ticket) {
        session->lock.Unlock();
        return false;
    }
    void* playHandle = ResetHeld(session);
    session->lock.Unlock();
    PlayLibrary::DestroyPlayHandle(playHandle);
    return true;
}

void* P2PSessions::ResetHeld(P2PSessionNode* session) {
    // Already closed and waiting for Pembrook's last callback: a second close changes nothing.
    if (session->closing || !session->inUse) return nullptr;
    session->windows.ForEach([&](PreviewWindowNode& entry) {
        std::lock_guard<platform::SpinFlag> entryGuard(entry.lock);
        if (entry.inUse) DetachWindowEntry(session->playHandle, entry);
        return true;
    });
    const bool hadHandle = session->p2pHandle != nullptr;
    if (hadHandle) {
        if (session->recording) IPNC_StopVideoRecord(session->p2pHandle, 0);
        IPNC_SetP2pVideoDataCallbackFun(session->p2pHandle, nullptr, nullptr, 0);
        IPNC_CloseP2PStream(session->p2pHandle, 0);
    }
    void* playHandle = session->playHandle;
    // With a handle the slot stays held, under its ticket, until Pembrook's last callback frees
    // it; without one it is free at once, and a late answer to its request finds no session.
    const uintptr_t request = session->request;
    session->ResetSession();
    if (hadHandle) {
        session->request = request;
        session->closing = 1;
    } else {
        session->inUse = false;
    }
    return playHandle;
}

int P2PSessions::SwitchVoiceState(ResultCallback callback, const char* devId, int channel, int on, void* user) {
    P2PSessionNode* found = nullptr;
    P2PSessionTable().ForEach([&](P2PSessionNode& session) {
        if (!session.inUse) return true;
        session.lock.Lock();
        if (session.inUse && session.channel == channel && SameDevId(session.devId, sizeof session.devId, devId)) {
            found = &session;
            return false;
        }
        session.lock.Unlock();
        return true;
    });
    if (!found) return 0;
    const int result = IPNC_SwitchVoiceState(found->p2pHandle, callback, on, user, 0);
    PlayLibrary::SetAudioPlayState(found->playHandle, on);
    found->lock.Unlock();
    return result;
}

extern "C" {

OSTREL_API void* OSTREL_CALL OSTREL_RequestP2PStream(P2PStreamCallback callback, char* devId, int channel,
                                                     int streamSelector, char* text1, char* text2, void* user) {
    if (!SdkContext::Exists()) return nullptr;
    if (!devId || devId[0] == '\0') {
        std::printf("参数不对。\n");
        return nullptr;
    }
    if (P2PSessionNode* existing = P2PSessions::FindLocked(devId, channel, streamSelector)) {
        const bool connected = existing->p2pHandle != nullptr;
        existing->lock.Unlock();
        if (!connected) return nullptr;
        if (callback) callback(existing, user);
        return existing;
    }
    P2PSessionNode* session = P2PSessionTable().Acquire();
    CopyDevId(session->devId, sizeof session->devId, devId);
    session->channel = channel;
    session->streamSelector = streamSelector;
    CopyDevId(session->text1, sizeof session->text1, text1);
    CopyDevId(session->text2, sizeof session->text2, text2);
    session->callback = callback;
    session->user = user;
    session->request = NewRequestTicket();
    const WaitingRequest copy = CopyRequestLocked(*session);
    session->lock.Unlock();

    const DeviceSessions seen = LookAtDevice(devId, session);
    if (!seen.connected && seen.other) {
        std::thread(P2PWaitThread, session, copy).detach();
    } else if (Request(copy.ticket, devId, channel, streamSelector, text1, text2) == 0) {
        P2PSessions::ResetRequest(session, copy.ticket);
        return nullptr;
    }
    OSTREL_DEVSTATE_LOG("P2P预览", "开始P2P预览", DevStateLog::DeviceIdText(devId), std::to_string(channel),
                        std::to_string(streamSelector), DevStateLog::Hex(session));
    return session;
}

OSTREL_API int OSTREL_CALL OSTREL_CloseP2PStream(void* session) {
    if (!SdkContext::Exists() || !session) return 0;
    P2PSessions::Reset(static_cast<P2PSessionNode*>(session));
    return 1;
}

OSTREL_API int OSTREL_CALL OSTREL_PlayP2PStream(P2PPlayCallback callback, void* sessionHandle, void* window,
                                                void* user) {
    if (!SdkContext::Exists()) return 0;
    if (!sessionHandle || !window) {
        std::printf("参数不对。\n");
        return 0;
    }
    OSTREL_DEVSTATE_LOG("P2P播放", "开始P2P播放", DevStateLog::Hex(sessionHandle), DevStateLog::Hex(window),
                        DevStateLog::Hex(reinterpret_cast<void*>(callback)));
    auto* session = static_cast<P2PSessionNode*>(sessionHandle);
    const uintptr_t windowId = reinterpret_cast<uintptr_t>(window);
    session->lock.Lock();
    if (!session->p2pHandle) {
        session->lock.Unlock();
        return 0;
    }
    if (PreviewWindowNode* entry = FindWindowEntry(session->windows, windowId)) {
        entry->lock.Unlock();
        session->lock.Unlock();
        if (callback) callback(0, 0, user);
        return 1;
    }
    if (!session->playHandle) {
        session->playHandle = PlayLibrary::CreatePlayHandle();
        if (session->playHandle &&
            IPNC_SetP2pVideoDataCallbackFun(session->p2pHandle, OnStreamData, session->playHandle, 0) != 0) {
            session->routed = 1;
        }
    }
    if (!session->playHandle) {
        session->lock.Unlock();
        return 0;
    }
    // The first-picture notice has the preview shape; its session argument carries the session.
    // Both shapes pass (int, word, pointer) the same way: the session is a long for the caller and
    // a pointer for the player, of one size here.
    static_assert(sizeof(long) == sizeof(void*), "the session travels as a long");
    auto previewCallback = reinterpret_cast<PreviewResultCallback>(reinterpret_cast<void (*)()>(callback));
    AddWindowNode(session->windows, previewCallback, user, windowId, 1);
    PlayLibrary::AddPlayWnd(session->playHandle, windowId, reinterpret_cast<void*>(previewCallback), session, user);
    session->lock.Unlock();
    return 1;
}

OSTREL_API int OSTREL_CALL OSTREL_StopP2PPlay(void* sessionHandle, void* window) {
    if (!SdkContext::Exists()) return 0;
    if (!sessionHandle || !window) {
        std::printf("参数不对。\n");
        return 0;
    }
    OSTREL_DEVSTATE_LOG("P2P播放", "停止P2P播放", DevStateLog::Hex(sessionHandle), DevStateLog::Hex(window));
    auto* session = static_cast<P2PSessionNode*>(sessionHandle);
    bool resetNeeded = false;
    {
        std::lock_guard<platform::SpinFlag> guard(session->lock);
        if (PreviewWindowNode* entry = FindWindowEntry(session->windows, reinterpret_cast<uintptr_t>(window))) {
            DetachWindowEntry(session->playHandle, *entry);
            entry->lock.Unlock();
        }
        resetNeeded = !session->recording && !AnyWindow(session->windows);
    }
    if (resetNeeded) P2PSessions::Reset(session);
    return 1;
}

}  // extern "C"
