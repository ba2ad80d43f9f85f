/*
 * Sends camera commands and turns their replies into posted messages or result texts, with the
 * page's window handle as the callback's user value.
 */
#include "IpcCommands.h"

#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"

#include <cstring>

const UINT WM_DECODECHPARASET = ::RegisterWindowMessage(L"WM_DECODECHPARASET");
const UINT WM_IPCDOMAINPORTSET = ::RegisterWindowMessage(L"WM_IPCDOMAINPORTSET");

bool SendIpcCommand(HWND page, const IpcChannelRecord& record, int operation, ExtGetParamCallback callback) {
    return SendCommandReadWith(callback ? callback : &OnExtGetParamResult, page, IpcCommandFrame(record, operation), 0);
}

void CALLBACK OnIpcNetworkWriteResult(int error, char* data, int length, void* user) {
    const HWND page = HWND(user);
    // The page may have been closed before the reply came.
    if (!::IsWindow(page)) return;
    // The length is checked before the subtraction below, which would otherwise wrap to a huge
    // size_t.
    if (error != 0 || length < int(ExtRequest::kHeaderSize) || !data) {
        PostParamFailure(page, kCommandRead, error);
        return;
    }
    const size_t body = size_t(length) - ExtRequest::kHeaderSize;
    PostParamReplyPadded(page, data + ExtRequest::kHeaderSize, body, body + 1);
}

void CALLBACK OnIpcResultText(int error, char*, int, void* user) {
    if (::IsWindow(HWND(user))) NotifyParamResultText(error == 0 ? kTextSaveSucceeded : kTextSaveFailed);
}

bool ReadIpcRecord(const uint8_t* data, size_t length, IpcChannelRecord* record) {
    // Only an exact length is copied; on false the caller's record stays unchanged.
    if (!data || length != sizeof(IpcChannelRecord) || !record) return false;
    std::memcpy(record, data, sizeof *record);
    return true;
}
