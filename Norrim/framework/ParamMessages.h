#pragma once
// Replies of device parameter requests, from Ostrel's threads to the page that asked.
//
// The callbacks below run on Ostrel's threads: they touch no page and show nothing. A reply is
// copied and posted to the page window (the user value) as WM_GETPARAM_VALUE: wParam the length,
// lParam the copy (never null). The poster says what the copy is (ParamReplyOf): a parameter block
// of a type, the body of a command's reply (of any length, 0 included), a typed XML text (a
// zero-terminated text, wParam 33) or the completion of a command that sets (length 0). A page
// routes on that, never on the length. The copy belongs to the message: the page's handler reads
// it (copying what it keeps) and it is freed after the handler returns, or with the message when
// the page is gone before delivery. A failed read or command is posted to the page as
// WM_PARAM_FAILED (wParam the request kind, lParam the error), whose handler shows the page's
// failure text on the GUI thread (CParamPage: 300731 for reads, 300733 for commands that set and
// for the device commands of the security and system pages); save results go to the one
// GUI-thread notifier, which shows 300732 (saved) or 300733 (save failed). The library thread
// never waits and never touches a widget.
#include "platform/mfc/WindowApi.h"

#include <cstddef>

// The number of the registered message "WM_GETPARAM_VALUE" (the same in every library).
extern const UINT WM_GETPARAM_VALUE;
constexpr WPARAM kTypedXmlReplyLength = 33;
// The number of the registered message "NORRIM_PARAM_FAILED": a request of the page failed.
extern const UINT WM_PARAM_FAILED;

// The kinds of request whose failure WM_PARAM_FAILED reports (its wParam).
enum ParamRequestKind : int {
    kBlockRead = 1,     // OSTREL_GetDevParam
    kCommandRead = 2,   // OSTREL_ExtGetDevParam, a read of the video pages and the IP cameras
    kCommandSet = 3,    // OSTREL_ExtSetDevParam
    kDeviceCommand = 4, // OSTREL_ExtGetDevParam through OnExtParamResult: fails as a setting does
    kSmartControl = 5,  // OSTREL_SmartControl through OnSmartControlAnswer: no reply text came
};

// What a WM_GETPARAM_VALUE buffer holds, as its poster said.
enum class ParamReplyKind : int {
    None = 0,         // no buffer of these functions
    Block = 1,        // a parameter block; ParamReply::type its code (0: the page's own type)
    CommandBody = 2,  // the body of a command's reply, after its 8-byte header
    TypedXml = 3,     // a zero-terminated typed XML text
    SetResult = 4,    // a command that sets was carried out; no data
};

struct ParamReply {
    ParamReplyKind kind = ParamReplyKind::None;
    int type = 0;
};

// The kind of a WM_GETPARAM_VALUE lParam; None for null. Only for buffers posted by the functions
// below (all of them are).
ParamReply ParamReplyOf(LPARAM data);

constexpr int kTextReadFailed = 300731;
constexpr int kTextSaveSucceeded = 300732;
constexpr int kTextSaveFailed = 300733;

// Every poster copies its bytes (and a zero byte after them, so a buffer is always safe to read as
// a text) and returns false (nothing kept) when the page is gone. Every WM_GETPARAM_VALUE buffer
// comes from these functions.
// A block of the type (0: whichever type the receiving page edits).
bool PostParamBlock(HWND page, int type, const void* data, size_t length);
// A block of the page's own type: PostParamBlock(page, 0, ...).
bool PostParamReply(HWND page, const void* data, size_t length);
// The body of a command's reply; length 0 is an empty body, not a completion.
bool PostCommandReply(HWND page, const void* data, size_t length);
// A command's reply body of postedLength bytes of which only the first dataLength come from data
// (at most postedLength of them); the rest are zero. For replies that a page tells apart by a
// length other than the data's: nothing past dataLength is read.
bool PostParamReplyPadded(HWND page, const void* data, size_t dataLength, size_t postedLength);
// The completion of a command that sets (length 0).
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
// 8 bytes or shorter), or the failure (kCommandRead: 300731).
void CALLBACK OnExtGetParamResult(int error, char* data, int length, void* user);
// A device command of the security and system pages: the body as above, or the failure
// (kDeviceCommand: 300733).
void CALLBACK OnExtParamResult(int error, char* data, int length, void* user);
// A command write: posts the completion, or the failure (kCommandSet).
void CALLBACK OnExtSetParamResult(int error, void* user);
// A typed XML exchange: posts the reply text when there is one.
void CALLBACK OnSmartControlResult(int result, const char* reply, const void* user);
// A typed XML exchange whose every outcome the page hears: the reply text, or the failure
// (kSmartControl) when there is none.
void CALLBACK OnSmartControlAnswer(int result, const char* reply, const void* user);

// The window on the GUI thread that shows result texts. Made by Norrim's first export on the GUI
// thread; before that (or without a GUI) the texts are dropped.
class ParamResultNotifier {
public:
    static bool Create();
    static HWND Window();
    static void Destroy();
};
