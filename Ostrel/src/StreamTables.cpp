/*
 * Holds the four process-wide session tables and the helpers that work on their nodes. Each table
 * is built on first use and reached by reference. The window helpers work on the list inside a
 * live or P2P node and rely on the entry flags: an entry comes out of a search or a registration
 * locked, and is filled or cleared before it is unlocked.
 */
#include "StreamTables.h"

#include "PlayLibrary.h"
#include "WindowInvalidate.h"

// The tables live until the process ends; nodes may be reached from library threads to the end.
SessionTable<LiveStreamNode>& LiveStreamTable() {
    static auto* table = new SessionTable<LiveStreamNode>();
    return *table;
}
SessionTable<ReplaySessionNode>& ReplaySessionTable() {
    static auto* table = new SessionTable<ReplaySessionNode>();
    return *table;
}
SessionTable<TalkSessionNode>& TalkSessionTable() {
    static auto* table = new SessionTable<TalkSessionNode>();
    return *table;
}
SessionTable<P2PSessionNode>& P2PSessionTable() {
    static auto* table = new SessionTable<P2PSessionNode>();
    return *table;
}

// Clearing first keeps the last byte zero, as strncpy adds no terminator when it cuts an id. A
// null id leaves the field empty, which SameDevId never matches.
void CopyDevId(char* field, size_t size, const char* devId) {
    std::memset(field, 0, size);
    if (devId) std::strncpy(field, devId, size - 1);
}

// The length test rejects ids that were cut: a 17-byte field matches ids of up to 16 bytes, and a
// 17-byte id fails even when its first 16 agree.
bool SameDevId(const char* field, size_t size, const char* devId) {
    return devId && field[0] != '\0' && std::strncmp(field, devId, size - 1) == 0 &&
           std::strlen(devId) <= size - 1;
}

void CALLBACK OnStreamData(void*, unsigned char* data, unsigned int length, void* playHandle, int) {
    PlayLibrary::InputStreamData(playHandle, data, length);
}

// The window leaves the play handle before the repaint, so no later picture covers it. Release
// zeroes the window and so comes last; it does not unlock the entry.
void DetachWindowEntry(void* playHandle, PreviewWindowNode& entry) {
    if (playHandle && entry.attached) PlayLibrary::RemovePlayWnd(playHandle, entry.window);
    InvalidateWindow(entry.window);
    WindowList::Release(&entry);
}

bool AnyWindow(WindowList& windows) {
    bool any = false;
    windows.ForEach([&](PreviewWindowNode& entry) {
        std::lock_guard<platform::SpinFlag> guard(entry.lock);
        any = entry.inUse && entry.window != 0;
        return !any;
    });
    return any;
}

PreviewWindowNode* FindWindowEntry(WindowList& windows, uintptr_t window) {
    PreviewWindowNode* found = nullptr;
    windows.ForEach([&](PreviewWindowNode& entry) {
        entry.lock.Lock();
        if (entry.inUse && entry.window == window) {
            // The entry stays locked on this path, so the caller must unlock it; the flag has no
            // time-out.
            found = &entry;
            return false;
        }
        entry.lock.Unlock();
        return true;
    });
    return found;
}

void AddWindowNode(WindowList& windows, PreviewResultCallback callback, void* user, uintptr_t window,
                   int attached) {
    // Duplicates are not looked for: a window added twice gets two entries, and FindWindowEntry
    // returns the first.
    PreviewWindowNode* entry = windows.Acquire();
    entry->callback = callback;
    entry->user = user;
    entry->window = window;
    entry->attached = attached;
    entry->lock.Unlock();
}
