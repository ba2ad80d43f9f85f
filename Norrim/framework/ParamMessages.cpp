#include "ParamMessages.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/WindowClass.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

const UINT WM_GETPARAM_VALUE = ::RegisterWindowMessage(L"WM_GETPARAM_VALUE");
const UINT WM_PARAM_FAILED = ::RegisterWindowMessage(L"NORRIM_PARAM_FAILED");

namespace {

const UINT kShowResultText = ::RegisterWindowMessage(L"NORRIM_SHOW_RESULT_TEXT");
std::atomic<HWND> g_notifier{0};

void FreeReply(void* buffer) { std::free(buffer); }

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

}  // namespace

bool PostParamReply(HWND page, const void* data, size_t length) {
    if (!::IsWindow(page)) return false;
    void* copy = nullptr;
    if (length) {
        if (!data) return false;
        // One zero byte more than the data: a handler that takes the buffer for a text (wParam 33)
        // finds its end within the buffer whatever the data are.
        copy = std::malloc(length + 1);
        if (!copy) return false;
        std::memcpy(copy, data, length);
        static_cast<char*>(copy)[length] = 0;
    }
    // The message owns the copy from here: it is freed after delivery or with the message.
    return ::PostMessageOwning(page, WM_GETPARAM_VALUE, WPARAM(length), copy, FreeReply);
}

bool PostParamCompletion(HWND page) { return ::IsWindow(page) && ::PostMessage(page, WM_GETPARAM_VALUE, 0, 0); }

bool PostTypedXmlReply(HWND page, const char* text) {
    if (!text || !::IsWindow(page)) return false;
    const size_t n = std::strlen(text) + 1;
    void* copy = std::malloc(n);
    if (!copy) return false;
    std::memcpy(copy, text, n);
    return ::PostMessageOwning(page, WM_GETPARAM_VALUE, kTypedXmlReplyLength, copy, FreeReply);
}

bool PostParamFailure(HWND page, ParamRequestKind kind, int error) {
    return ::IsWindow(page) && ::PostMessage(page, WM_PARAM_FAILED, WPARAM(kind), LPARAM(error));
}

void NotifyParamResultText(int textId) {
    const HWND notifier = g_notifier.load();
    if (notifier) ::PostMessage(notifier, kShowResultText, WPARAM(textId), 0);
}

void CALLBACK OnGetParamResult(int error, char* data, int length, int, void* user) {
    const HWND page = HWND(user);
    if (!::IsWindow(page)) return;
    if (error == 0 && length >= 0 && (data || length == 0))
        PostParamReply(page, data, size_t(length));
    else
        PostParamFailure(page, kBlockRead, error);
}

void CALLBACK OnSetParamResult(int error, int, void*) {
    NotifyParamResultText(error == 0 ? kTextSaveSucceeded : kTextSaveFailed);
}

void CALLBACK OnExtGetParamResult(int error, char* data, int length, void* user) {
    const HWND page = HWND(user);
    if (!::IsWindow(page)) return;
    if (error != 0 || length < 0 || (length > 0 && !data)) {
        PostParamFailure(page, kCommandRead, error);
        return;
    }
    if (length <= 8)
        PostParamReply(page, nullptr, 0);
    else
        PostParamReply(page, data + 8, size_t(length - 8));
}

void CALLBACK OnExtSetParamResult(int error, void* user) {
    const HWND page = HWND(user);
    if (!::IsWindow(page)) return;
    if (error == 0)
        PostParamCompletion(page);
    else
        PostParamFailure(page, kCommandSet, error);
}

void CALLBACK OnSmartControlResult(int result, const char* reply, const void* user) {
    const HWND page = HWND(reinterpret_cast<uintptr_t>(user));
    if (result != 0 || !reply || !::IsWindow(page)) return;
    PostTypedXmlReply(page, reply);
}

bool ParamResultNotifier::Create() {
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
    g_notifier = w->m_hWnd;
    return true;
}

HWND ParamResultNotifier::Window() { return g_notifier.load(); }

void ParamResultNotifier::Destroy() {
    g_notifier = 0;
    delete g_notifierObject;
    g_notifierObject = nullptr;
}
