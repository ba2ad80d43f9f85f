#pragma once
#include <cstdint>

#include "StreamTables.h"

// The P2P table's operations shared with the live exports and local recording.
class P2PSessions {
public:
    // The in-use session of the key, locked; null when none.
    static P2PSessionNode* FindLocked(const char* devId, int channel, int streamSelector);
    // The first session whose window list holds the window, locked.
    static P2PSessionNode* FindWindowLocked(uintptr_t window);
    // Closes the session's windows, recording and P2P stream (the caller holds no lock). A session
    // already closed and waiting for Pembrook's last callback is left as it is.
    static void Reset(P2PSessionNode* session);
    // Resets the session only while it still holds the request of that ticket; true when it did.
    static bool ResetRequest(P2PSessionNode* session, uintptr_t ticket);
    // Reset's work with the session's lock held; returns the play handle the caller closes once
    // the lock is let go.
    static void* ResetHeld(P2PSessionNode* session);
    static int SwitchVoiceState(ResultCallback callback, const char* devId, int channel, int on, void* user);
    // Starts Pembrook's recording of the session with the first setting of the disk configuration.
    static void StartRecordLocked(P2PSessionNode* session, int recordValue);
};
