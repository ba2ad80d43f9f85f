#pragma once
// The two roads of an alarm-host request and the way back of its reply.
//
// Transport 1 hands the request text to OSTREL_SmartControl; transport 0 opens one IO-param client
// of Halvik per request and sends it to the alarm server as a 0xA106 message. Either way the reply
// arrives on a library thread, where the callback touches nothing but the page's window handle: it
// copies the reply and posts the copy as WM_GETPARAM_VALUE (transport 1: wParam 0 and a
// zero-terminated text; transport 0: wParam the length and the bytes with a zero behind them). The
// copy belongs to the message: it is freed after the page's handler returns, or with the message
// when the page is gone before delivery.
//
// A page numbers its requests, and the callback's user value carries the number beside the window
// (ReplyRoute), so the copy tells the page which request it answers (ReplyRequestOf): a page whose
// requests overlap can close the right client and drop the answer to a request it gave up.
//
// Requests that do not fit the road (text over 2047 bytes on transport 1, over 1023 on transport
// 0, device id or host over 63 bytes) are not sent and no client is opened; the log names the
// command and the size, never the text (it may hold passwords).
#include "CZeltaraApp.h"

#include "Halvik/Halvik.h"

#include "platform/mfc/WindowApi.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The number of the registered message "WM_GETPARAM_VALUE" (the same in every library).
extern const UINT WM_GETPARAM_VALUE;

constexpr size_t kSmartControlBuffer = 2048;
constexpr size_t kIOParamBuffer = 1024;
constexpr size_t kIOParamIdBuffer = 64;
// A reply is handled as text of at most this many bytes; a longer one is dropped whole.
constexpr size_t kReplyLimit = 1023;

// The user value of both callbacks: the page window and the page's number for the request (1 to
// 2^31 - 1; 0 for none). A tagged value has bit 63 set, the number in bits 32 to 62 and the window
// in bits 0 to 31; any other value is a bare window, whose replies carry number 0. Windows whose
// id does not fit 32 bits travel bare.
constexpr uint32_t kLastRequestNumber = 0x7FFFFFFF;
struct ReplyRoute {
    HWND page = 0;
    uint32_t request = 0;
};
uint64_t EncodeReplyRoute(HWND page, uint32_t request);
ReplyRoute DecodeReplyRoute(uint64_t user);

// The number of the request that a WM_GETPARAM_VALUE copy answers (0 when untold); block is the
// message's lParam, which these callbacks alone post.
uint32_t ReplyRequestOf(const void* block);

// Transport 1: false when the request was not handed over (too long, or the platform refused it).
bool SendBySmartControl(HWND page, uint32_t requestNumber, const std::string& request);
// Transport 0: the handle of the client opened for the request, 0 when none was opened.
unsigned long SendByIOParam(HWND page, uint32_t requestNumber, const std::string& request,
                            const ZeltaraModuleState& state);

void CALLBACK OnSmartControlReply(int result, const char* reply, const void* user);
void CALLBACK OnIOParamReply(char* data, int length, unsigned long user);

// The command element's name in a request text, for the log ("GetTel"); empty when none is found.
std::string RequestCommandName(const std::string& request);
