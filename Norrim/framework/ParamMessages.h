#pragma once
// Replies of device parameter requests, from Ostrel's threads to the page that asked.
//
// The callbacks below run on Ostrel's threads: they touch no page and show nothing. A reply is
// copied and posted to the page window (the user value) as WM_GETPARAM_VALUE: wParam the length,
// lParam the copy; wParam 0 with a null lParam reports a command completed without data; wParam 33
// marks a typed XML reply (a zero-terminated text). The copy belongs to the message: the page's
// handler reads it (copying what it keeps) and it is freed after the handler returns, or with the
// message when the page is gone before delivery. A failed read or command is posted to the page
// as WM_PARAM_FAILED (wParam the request kind, lParam the error), whose handler shows the page's
// failure text on the GUI thread (CParamPage: 300731 for reads, 300733 for commands that set);
// save results go to the one GUI-thread notifier, which shows 300732 (saved) or 300733 (save
// failed). The library thread never waits and never touches a widget.
#include "platform/mfc/WindowApi.h"

#include <cstddef>

// The number of the registered message "WM_GETPARAM_VALUE" (the same in every library).
extern const UINT WM_GETPARAM_VALUE;
constexpr WPARAM kTypedXmlReplyLength = 33;
// The number of the registered message "NORRIM_PARAM_FAILED": a request of the page failed.
extern const UINT WM_PARAM_FAILED;

// The kinds of request whose failure WM_PARAM_FAILED reports (its wParam).
enum ParamRequestKind : int {
    kBlockRead = 1,    // OSTREL_GetDevParam
    kCommandRead = 2,  // OSTREL_ExtGetDevParam
    kCommandSet = 3,   // OSTREL_ExtSetDevParam
};

constexpr int kTextReadFailed = 300731;
constexpr int kTextSaveSucceeded = 300732;
constexpr int kTextSaveFailed = 300733;

// Copies length bytes (and a zero byte after them, so a buffer is always safe to read as a text) and
// posts them; false (nothing kept) when the page is gone. Every WM_GETPARAM_VALUE buffer comes from
// these three functions.
bool PostParamReply(HWND page, const void* data, size_t length);
// Posts (0, null).
bool PostParamCompletion(HWND page);
// Copies a typed XML reply with its terminator and posts it with wParam 33.
bool PostTypedXmlReply(HWND page, const char* text);
// Posts WM_PARAM_FAILED to the page; false when it is gone.
bool PostParamFailure(HWND page, ParamRequestKind kind, int error);
// Shows a language text on the GUI thread; from any thread, without waiting.
void NotifyParamResultText(int textId);

// The standard callbacks of the pages (user value: the page window, except OnSetParamResult).
// A block read: posts the block, or the failure (kBlockRead).
void CALLBACK OnGetParamResult(int error, char* data, int length, int type, void* user);
// A block write (user value ignored): shows 300732 or 300733.
void CALLBACK OnSetParamResult(int error, int unused, void* user);
// A command read: posts the body (length - 8 bytes from offset 8; an empty body when the reply is
// 8 bytes or shorter), or the failure (kCommandRead).
void CALLBACK OnExtGetParamResult(int error, char* data, int length, void* user);
// A command write: posts the completion, or the failure (kCommandSet).
void CALLBACK OnExtSetParamResult(int error, void* user);
// A typed XML exchange: posts the reply text when there is one.
void CALLBACK OnSmartControlResult(int result, const char* reply, const void* user);

// The window on the GUI thread that shows result texts. Made by Norrim's first export on the GUI
// thread; before that (or without a GUI) the texts are dropped.
class ParamResultNotifier {
public:
    static bool Create();
    static HWND Window();
    static void Destroy();
};
