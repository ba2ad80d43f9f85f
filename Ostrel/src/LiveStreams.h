#pragma once
#include <cstdint>

#include "StreamTables.h"

// The live-stream table's operations shared by the live exports and local recording.
class LiveStreams {
public:
    // The in-use node of the key with its lock held, or null.
    static LiveStreamNode* FindLocked(const char* devId, int channel, uint32_t command);
    static LiveStreamNode* FindAnyCommandLocked(const char* devId, int channel);
    // The first in-use node whose window list holds the window, locked.
    static LiveStreamNode* FindWindowLocked(uintptr_t window);
    // A node of the key, in use and locked.
    static LiveStreamNode* Register(const char* devId, int channel, uint32_t command, int recordState);
    // Clears the node and its window entries; the caller keeps holding its lock.
    static void ReleaseLocked(LiveStreamNode* node);
    // Takes the window off whatever stream shows it; hands back the play handle of a stream that
    // closed because of it, for the caller to close.
    static void* ReleasePreviewWindow(uintptr_t window);

    static void CALLBACK OnStreamOpened(int result, const char* devId, int streamSelector, int channel,
                                        void* streamHandle, void* user);

    // Reads the disk configuration and starts Pembrook's recording of the node's stream.
    static void StartRecordLocked(LiveStreamNode* node);
};
