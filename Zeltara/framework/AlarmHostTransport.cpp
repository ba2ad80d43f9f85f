/*
 * Carries a page's request to the device or alarm server and brings the reply back to the page's
 * message queue. Both send functions check the sizes, copy the text into fixed zero-filled buffers
 * and pack window and request number into the one integer that the library hands back to the
 * callback. The callbacks unpack it, copy the reply behind a header with the number and post the
 * copy, so no page object is touched off the GUI thread.
 */
#include "AlarmHostTransport.h"

#include "typedxml/TextConversions.h"

#include "Ostrel/Ostrel.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

Q_LOGGING_CATEGORY(lcTransport, "zeltara.transport", QtInfoMsg)

const UINT WM_GETPARAM_VALUE = ::RegisterWindowMessage(L"WM_GETPARAM_VALUE");

namespace {

// The route travels by value in an unsigned long on one road and in a pointer on the other, so
// both must keep all 64 bits.
static_assert(sizeof(unsigned long) == sizeof(uint64_t) && sizeof(const void*) == sizeof(uint64_t),
              "a callback's user value holds a route");
constexpr uint64_t kTagged = uint64_t(1) << 63;
constexpr uint32_t kRequestMask = kLastRequestNumber;

// Each copy carries the number of its request in a header before the bytes that lParam points to.
struct alignas(std::max_align_t) ReplyHeader {
    uint32_t request;
};

// The message knows only the address behind the header, so the start of the allocation lies one
// header size before it.
void FreeReply(void* bytes) { std::free(static_cast<char*>(bytes) - sizeof(ReplyHeader)); }

// Posts length bytes and a zero behind them; the message owns the copy from here on.
void PostReplyCopy(const ReplyRoute& route, WPARAM wParam, const char* data, size_t length) {
    auto* block = static_cast<char*>(std::malloc(sizeof(ReplyHeader) + length + 1));
    // Without memory the reply is lost silently; on transport 0 the request's client then stays
    // open until the page drops the read or is destroyed.
    if (!block) return;
    new (block) ReplyHeader{route.request};
    char* copy = block + sizeof(ReplyHeader);
    if (length) std::memcpy(copy, data, length);
    copy[length] = 0;
    ::PostMessageOwning(route.page, WM_GETPARAM_VALUE, wParam, copy, FreeReply);
}

void LogRefused(const char* why, const std::string& request, size_t size) {
    qCWarning(lcTransport, "%s not sent: %s, %zu bytes", RequestCommandName(request).c_str(), why, size);
}

}  // namespace

std::string RequestCommandName(const std::string& request) {
    // <Root>[<DevId>...</DevId>]<Host><Command>
    size_t at = request.find("<Host>");
    if (at == std::string::npos) return std::string();
    at += 6;
    if (at >= request.size() || request[at] != '<') return std::string();
    const size_t end = request.find_first_of("/> ", at + 1);
    return end == std::string::npos ? std::string() : request.substr(at + 1, end - at - 1);
}

uint64_t EncodeReplyRoute(HWND page, uint32_t request) {
    if (request == 0 || request > kRequestMask || uint64_t(page) > UINT32_MAX) return uint64_t(page);
    // Window 0x1234 with request 5 gives 0x8000000500001234.
    return kTagged | uint64_t(request) << 32 | uint64_t(page);
}

ReplyRoute DecodeReplyRoute(uint64_t user) {
    if (!(user & kTagged)) return ReplyRoute{HWND(user), 0};
    // The shift brings the tag down to bit 31, and the mask removes it: 0x80000005 becomes 5.
    return ReplyRoute{HWND(user & UINT32_MAX), uint32_t(user >> 32) & kRequestMask};
}

uint32_t ReplyRequestOf(const void* block) {
    return block ? reinterpret_cast<const ReplyHeader*>(static_cast<const char*>(block) - sizeof(ReplyHeader))->request : 0;
}

bool SendBySmartControl(HWND page, uint32_t requestNumber, const std::string& request) {
    if (request.size() > kSmartControlBuffer - 1) {
        LogRefused("request too long", request, request.size());
        return false;
    }
    char buffer[kSmartControlBuffer] = {};
    std::memcpy(buffer, request.data(), request.size());
    const void* route = reinterpret_cast<const void*>(EncodeReplyRoute(page, requestNumber));
    return OSTREL_SmartControl(OnSmartControlReply, buffer, route) == 1;
}

unsigned long SendByIOParam(HWND page, uint32_t requestNumber, const std::string& request,
                            const ZeltaraModuleState& state) {
    const std::string deviceId = WideToAnsi(state.deviceId).GetString();
    const std::string host = WideToAnsi(state.serverHost).GetString();
    if (request.size() > kIOParamBuffer - 1) {
        LogRefused("request too long", request, request.size());
        return 0;
    }
    if (deviceId.size() > kIOParamIdBuffer - 1 || host.size() > kIOParamIdBuffer - 1) {
        LogRefused("device id or host too long", request, std::max(deviceId.size(), host.size()));
        return 0;
    }
    // Opened only after every size check has passed, so a refused request leaves no client to
    // close.
    const unsigned long client = GSM_OpenIOParamClient();
    // The callback is set before the request goes out, so a quick reply already finds it.
    if (client) GSM_SetIOParamCallBack(client, OnIOParamReply, EncodeReplyRoute(page, requestNumber));
    char idBuffer[kIOParamIdBuffer] = {};
    char hostBuffer[kIOParamIdBuffer] = {};
    char requestBuffer[kIOParamBuffer] = {};
    _tagUserInfo user{};
    std::memcpy(idBuffer, deviceId.data(), deviceId.size());
    std::memcpy(hostBuffer, host.data(), host.size());
    std::memcpy(requestBuffer, request.data(), request.size());
    GSM_SendRequestParamData(client, &user, idBuffer, hostBuffer, state.serverPort, requestBuffer, int(request.size()));
    return client;
}

void CALLBACK OnSmartControlReply(int result, const char* reply, const void* user) {
    const ReplyRoute route = DecodeReplyRoute(reinterpret_cast<uint64_t>(user));
    // A page that closes after this check is still covered: the posted message owns its copy and
    // frees it.
    if (!::IsWindow(route.page) || result != 0 || !reply) return;
    PostReplyCopy(route, 0, reply, std::strlen(reply));
}

void CALLBACK OnIOParamReply(char* data, int length, unsigned long user) {
    const ReplyRoute route = DecodeReplyRoute(user);
    if (!::IsWindow(route.page) || length < 0 || (length > 0 && !data)) return;
    PostReplyCopy(route, WPARAM(length), data, size_t(length));
}
