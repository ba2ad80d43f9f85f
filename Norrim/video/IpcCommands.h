#pragma once
// What the IP-camera pages share: the two registered messages that carry a camera chosen in the
// search list to the binding pane, the 0x9F02 request, and the callbacks of its replies. The
// callbacks run on Ostrel's threads: they touch no page and show nothing there; replies are
// posted to the page and result texts go to the GUI thread's notifier.
#include "IpcChannelRecord.h"

#include "Ostrel/OstrelCallbacks.h"

#include "platform/mfc/WindowApi.h"

// Sent (synchronously) by the search pane to the set-up dialog, and by the dialog to the binding
// pane: lParam points to a 508-byte IpcChannelRecord that lives for the call only.
extern const UINT WM_DECODECHPARASET;
extern const UINT WM_IPCDOMAINPORTSET;

// The camera record with the operation, as a 0x9F02 frame, to the device of the open dialog; the
// reply goes to page through the callback (OnExtGetParamResult unless another is given). False
// when nothing was sent.
bool SendIpcCommand(HWND page, const IpcChannelRecord& record, int operation, ExtGetParamCallback callback = nullptr);

// A network write: posts the reply's 508-byte body as a 509-byte reply (the extra zero byte tells
// the network pane that it answers a write), reading nothing past the reply; a failure shows the
// read failure text on the page.
void CALLBACK OnIpcNetworkWriteResult(int error, char* data, int length, void* user);
// A command whose reply only counts by its result (device action, stream write): 300732 or 300733,
// while the page is there.
void CALLBACK OnIpcResultText(int error, char* data, int length, void* user);
// The record of a search reply body: the 508 bytes, or false for a body of another length.
bool ReadIpcRecord(const uint8_t* data, size_t length, IpcChannelRecord* record);
