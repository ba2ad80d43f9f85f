#include "AlarmHostTransport.h"

#include "typedxml/TextConversions.h"

#include "Ostrel/Ostrel.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcTransport, "zeltara.transport", QtInfoMsg)

const UINT WM_GETPARAM_VALUE = ::RegisterWindowMessage(L"WM_GETPARAM_VALUE");

namespace {

void FreeReply(void* block) { std::free(block); }

// Posts length bytes and a zero behind them; the message owns the copy from here on.
void PostReplyCopy(HWND page, WPARAM wParam, const char* data, size_t length) {
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return;
    if (length) std::memcpy(copy, data, length);
    copy[length] = 0;
    ::PostMessageOwning(page, WM_GETPARAM_VALUE, wParam, copy, FreeReply);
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

bool SendBySmartControl(HWND page, const std::string& request) {
    if (request.size() > kSmartControlBuffer - 1) {
        LogRefused("request too long", request, request.size());
        return false;
    }
    char buffer[kSmartControlBuffer] = {};
    std::memcpy(buffer, request.data(), request.size());
    return OSTREL_SmartControl(OnSmartControlReply, buffer, reinterpret_cast<const void*>(page)) == 1;
}

unsigned long SendByIOParam(HWND page, const std::string& request, const ZeltaraModuleState& state) {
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
    const unsigned long client = GSM_OpenIOParamClient();
    if (client) GSM_SetIOParamCallBack(client, OnIOParamReply, static_cast<unsigned long>(page));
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
    const HWND page = reinterpret_cast<HWND>(user);
    if (!::IsWindow(page) || result != 0 || !reply) return;
    PostReplyCopy(page, 0, reply, std::strlen(reply));
}

void CALLBACK OnIOParamReply(char* data, int length, unsigned long user) {
    const HWND page = static_cast<HWND>(user);
    if (!::IsWindow(page) || length < 0 || (length > 0 && !data)) return;
    PostReplyCopy(page, WPARAM(length), data, size_t(length));
}
