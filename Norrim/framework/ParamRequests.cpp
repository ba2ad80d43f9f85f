/*
 * Turns a page's requests into Ostrel calls. Each sender first checks the device id and the data,
 * then shows the wait cursor for the length of the call and passes the user value through for the
 * callback. The plain senders choose a standard callback from ParamMessages and share the code of
 * their With variants, so a check added to a With variant covers both.
 */
#include "ParamRequests.h"

#include "DeviceIdBuffer.h"
#include "ParamMessages.h"

#include "typedxml/TextConversions.h"

#include "Ostrel/Ostrel.h"

#include "platform/mfc/Cursor.h"

#include <vector>

bool RequestParamBlock(HWND page, int type) {
    DeviceIdBuffer id;
    // A type without a known block size is refused before anything is sent.
    if (!id.Valid() || !ParamBlockSize(type)) return false;
    CWaitCursor wait;
    return OSTREL_GetDevParam(&OnGetParamResult, id.Get(), type, reinterpret_cast<void*>(page), 0) != 0;
}

bool SaveParamBlock(const void* block, size_t size, int type, void* user) {
    return SaveParamBlockWith(&OnSetParamResult, block, size, type, user);
}

bool SaveParamBlockWith(SetParamCallback callback, const void* block, size_t size, int type, void* user) {
    DeviceIdBuffer id;
    // Only whole blocks are written. The test for 0 is needed as well: type 7 has no block, so its
    // size is 0 and a size of 0 would otherwise match.
    if (!id.Valid() || !block || size != ParamBlockSize(type) || size == 0) return false;
    CWaitCursor wait;
    // Ostrel copies the block before it returns; the page keeps its own as it was sent.
    return OSTREL_SetDevParam(callback, id.Get(), static_cast<char*>(const_cast<void*>(block)), int(size),
                              type, user, 0) != 0;
}

bool SendCommandRead(HWND page, const ExtRequest& frame, int flag) {
    return SendCommandReadWith(&OnExtGetParamResult, page, frame, flag);
}

bool SendCommandReadWith(ExtGetParamCallback callback, HWND page, const ExtRequest& frame, int flag) {
    DeviceIdBuffer id;
    if (!id.Valid() || !frame.IsValid()) return false;
    CWaitCursor wait;
    // The casts only fit the frame's constant bytes to the call's parameter type. The page handle
    // travels as the user value, from which the callback gets its window back.
    return OSTREL_ExtGetDevParam(callback, id.Get(), const_cast<char*>(reinterpret_cast<const char*>(frame.Bytes())),
                                 frame.Length(), reinterpret_cast<void*>(page), flag) != 0;
}

bool SendDeviceCommand(HWND page, const ExtRequest& frame) { return SendCommandReadWith(&OnExtParamResult, page, frame, 0); }

// Has its own Ostrel call because a set command's callback receives only an error and no reply
// data.
bool SendCommandSet(HWND page, const ExtRequest& frame) {
    DeviceIdBuffer id;
    if (!id.Valid() || !frame.IsValid()) return false;
    CWaitCursor wait;
    return OSTREL_ExtSetDevParam(&OnExtSetParamResult, id.Get(), const_cast<char*>(reinterpret_cast<const char*>(frame.Bytes())),
                                 frame.Length(), reinterpret_cast<void*>(page)) != 0;
}

bool SendTypedXml(HWND page, const TypedXmlRequest& request, size_t bufferSize) {
    return SendTypedXmlWith(&OnSmartControlResult, page, request, bufferSize);
}

bool SendTypedXmlWith(SmartControlCallback callback, HWND page, const TypedXmlRequest& request, size_t bufferSize) {
    // The text names the device itself; an id the other requests could not carry is not sent here
    // either.
    if (!DeviceIdBuffer().Valid()) return false;
    // The request is written into this local buffer first; if CopyTo fails, Ostrel is not called.
    std::vector<char> buffer(bufferSize, 0);
    if (!request.CopyTo(buffer.data(), buffer.size())) return false;
    CWaitCursor wait;
    return OSTREL_SmartControl(callback, buffer.data(), reinterpret_cast<const void*>(page)) != 0;
}
