/*
 * Carries results from the request callbacks to the GUI thread. A callback checks its result and
 * posts either a copy of the data or a failure to the page window, or sends a text number to the
 * notifier window. Data replies all go through PostReply, which places a small header in front of
 * the bytes; ParamReplyOf steps back to that header to tell the page what it received. The
 * notifier has to be created before result texts can appear.
 */
#include "ParamMessages.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/WindowClass.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

const UINT WM_GETPARAM_VALUE = ::RegisterWindowMessage(L"WM_GETPARAM_VALUE");
const UINT WM_PARAM_FAILED = ::RegisterWindowMessage(L"NORRIM_PARAM_FAILED");

namespace {

const UINT kShowResultText = ::RegisterWindowMessage(L"NORRIM_SHOW_RESULT_TEXT");
// Atomic because callback threads read it while the GUI thread sets and clears it; 0 means there
// is no notifier and texts are dropped.
std::atomic<HWND> g_notifier{0};

// Each buffer carries its kind in a header before the bytes that lParam points to.
struct alignas(std::max_align_t) ReplyHeader {
    // Sits in front of the bytes at a fixed distance; the struct's alignment keeps the bytes after
    // it aligned for ordinary types too.
    ParamReplyKind kind;
    int type;
};

// Steps back from the bytes to the start of the allocation, so it may only be given pointers that
// came from NewReply.
void FreeReply(void* bytes) { std::free(static_cast<char*>(bytes) - sizeof(ReplyHeader)); }

// A zero-filled buffer of length bytes and one zero byte more after its header; null when out of
// memory.
uint8_t* NewReply(ParamReplyKind kind, int type, size_t length) {
    // Even a length of 0 gives a real buffer, so a completion or empty body still has a non-null
    // lParam with a readable header.
    auto* block = static_cast<char*>(std::calloc(sizeof(ReplyHeader) + length + 1, 1));
    if (!block) return nullptr;
    new (block) ReplyHeader{kind, type};
    return reinterpret_cast<uint8_t*>(block + sizeof(ReplyHeader));
}

// Copies dataLength bytes (at most postedLength) into a buffer of postedLength and posts it.
bool PostReply(HWND page, ParamReplyKind kind, int type, const void* data, size_t dataLength, size_t postedLength,
               WPARAM wParam) {
    // Null data is accepted with a dataLength of 0, which completions and empty bodies use.
    if (!::IsWindow(page) || (dataLength && !data)) return false;
    uint8_t* copy = NewReply(kind, type, postedLength);
    if (!copy) return false;
    // The rest of the buffer is already zero. With 10 bytes of data and a postedLength of 16, 10
    // are copied and 6 stay zero; with 20 bytes of data, only the first 16 are copied.
    if (dataLength) std::memcpy(copy, data, std::min(dataLength, postedLength));
    // The message owns the copy from here: it is freed after delivery or with the message.
    return ::PostMessageOwning(page, WM_GETPARAM_VALUE, wParam, copy, FreeReply);
}

// The notifier: a hidden window whose only job is to show result texts on the GUI thread.
class NotifierWnd : public CWnd {
protected:
    LRESULT OnShowText(WPARAM textId, LPARAM) {
        AfxMessageBox(GetLangText(int(textId)), MB_OK);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifierWnd, CWnd)
    ON_REGISTERED_MESSAGE(kShowResultText, OnShowText)
END_MESSAGE_MAP()

NotifierWnd* g_notifierObject = nullptr;

// The body of an Ext reply: length - 8 bytes after the header, empty for 8 bytes or fewer.
void PostExtReplyBody(HWND page, ParamRequestKind failureKind, int error, const char* data, int length) {
    // The error is passed on as it came, so it is 0 when only the length or the data pointer was
    // unusable.
    if (error != 0 || length < 0 || (length > 0 && !data)) {
        PostParamFailure(page, failureKind, error);
        return;
    }
    // A reply of 20 bytes gives a body of 12, taken from offset 8; one of exactly 8 gives an empty
    // body.
    if (length <= 8)
        PostCommandReply(page, nullptr, 0);
    else
        PostCommandReply(page, data + 8, size_t(length - 8));
}

}  // namespace

ParamReply ParamReplyOf(LPARAM data) {
    // The header is freed together with the bytes, so the kind must be read before the message
    // handler returns.
    if (!data) return {};
    const auto* header = reinterpret_cast<const ReplyHeader*>(reinterpret_cast<const char*>(data) - sizeof(ReplyHeader));
    return ParamReply{header->kind, header->type};
}

bool PostParamBlock(HWND page, int type, const void* data, size_t length) {
    return PostReply(page, ParamReplyKind::Block, type, data, length, length, WPARAM(length));
}

bool PostParamReply(HWND page, const void* data, size_t length) { return PostParamBlock(page, 0, data, length); }

bool PostCommandReply(HWND page, const void* data, size_t length) {
    return PostReply(page, ParamReplyKind::CommandBody, 0, data, length, length, WPARAM(length));
}

bool PostParamReplyPadded(HWND page, const void* data, size_t dataLength, size_t postedLength) {
    if (postedLength == 0) return false;
    return PostReply(page, ParamReplyKind::CommandBody, 0, data, dataLength, postedLength, WPARAM(postedLength));
}

bool PostParamCompletion(HWND page) { return PostReply(page, ParamReplyKind::SetResult, 0, nullptr, 0, 0, 0); }

bool PostTypedXmlReply(HWND page, const char* text) {
    if (!text) return false;
    const size_t n = std::strlen(text);
    // wParam is a fixed mark here, not the text's length: the reader finds the end by the zero
    // byte that NewReply leaves after the copy.
    return PostReply(page, ParamReplyKind::TypedXml, 0, text, n, n, kTypedXmlReplyLength);
}

bool PostParamFailure(HWND page, ParamRequestKind kind, int error) {
    return ::IsWindow(page) && ::PostMessage(page, WM_PARAM_FAILED, WPARAM(kind), LPARAM(error));
}

void NotifyParamResultText(int textId) {
    // Loaded once, so the test and the post use the same handle even if Destroy clears it in
    // between.
    const HWND notifier = g_notifier.load();
    if (notifier) ::PostMessage(notifier, kShowResultText, WPARAM(textId), 0);
}

void CALLBACK OnGetParamResult(int error, char* data, int length, int type, void* user) {
    const HWND page = HWND(user);
    if (!::IsWindow(page)) return;
    if (error == 0 && length >= 0 && (data || length == 0))
        PostParamBlock(page, type, data, size_t(length));
    else
        PostParamFailure(page, kBlockRead, error);
}

void CALLBACK OnSetParamResult(int error, int, void*) {
    NotifyParamResultText(error == 0 ? kTextSaveSucceeded : kTextSaveFailed);
}

void CALLBACK OnExtGetParamResult(int error, char* data, int length, void* user) {
    const HWND page = HWND(user);
    if (::IsWindow(page)) PostExtReplyBody(page, kCommandRead, error, data, length);
}

// Differs from OnExtGetParamResult only in the request kind reported on failure, which decides the
// text the page shows.
void CALLBACK OnExtParamResult(int error, char* data, int length, void* user) {
    const HWND page = HWND(user);
    if (::IsWindow(page)) PostExtReplyBody(page, kDeviceCommand, error, data, length);
}

void CALLBACK OnExtSetParamResult(int error, void* user) {
    const HWND page = HWND(user);
    if (!::IsWindow(page)) return;
    if (error == 0)
        PostParamCompletion(page);
    else
        PostParamFailure(page, kCommandSet, error);
}

// A failed exchange ends silently here; a page that must hear of it uses OnSmartControlAnswer.
void CALLBACK OnSmartControlResult(int result, const char* reply, const void* user) {
    const HWND page = HWND(reinterpret_cast<uintptr_t>(user));
    if (result != 0 || !reply || !::IsWindow(page)) return;
    PostTypedXmlReply(page, reply);
}

void CALLBACK OnSmartControlAnswer(int result, const char* reply, const void* user) {
    const HWND page = HWND(reinterpret_cast<uintptr_t>(user));
    // A text that could not be posted also falls through to the failure, which then carries a
    // result of 0.
    if (result == 0 && reply && PostTypedXmlReply(page, reply)) return;
    PostParamFailure(page, kSmartControl, result);
}

bool ParamResultNotifier::Create() {
    // A second call keeps the existing window and reports success.
    if (g_notifier.load()) return true;
    WNDCLASS wc{};
    wc.lpszClassName = L"NorrimResultNotifier";
    wc.hInstance = AfxGetInstanceHandle();
    if (!AfxRegisterClass(&wc)) return false;
    auto* w = new NotifierWnd;
    if (!w->CreateEx(0, L"NorrimResultNotifier", L"", WS_POPUP, 0, 0, 1, 1, 0, nullptr)) {
        delete w;
        return false;
    }
    g_notifierObject = w;
    // Set last, so that other threads see the handle only once the window exists.
    g_notifier = w->m_hWnd;
    return true;
}

HWND ParamResultNotifier::Window() { return g_notifier.load(); }

void ParamResultNotifier::Destroy() {
    // Cleared before the window goes, so that later results are dropped instead of being posted to
    // it.
    g_notifier = 0;
    delete g_notifierObject;
    g_notifierObject = nullptr;
}
