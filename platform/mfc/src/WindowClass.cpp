/*
 * Keeps a process-wide table of window classes under lower-cased names, filled on first use with
 * the built-in control classes and the dialog class. Registering copies the caller's structure and
 * name into the table, and looking up copies the structure back out. AfxRegisterClass chains the
 * two, so a name that exists already counts as success. The other three entry points hold one lock
 * for their whole run; it is not recursive, so AfxRegisterClass calls them without holding it.
 */
#include "platform/mfc/WindowClass.h"

#include "platform/mfc/Gdi.h"
#include "platform/mfc/WinMessages.h"
#include "platform/mfc/WinStyles.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>

namespace {

struct ClassRecord {
    WNDCLASS wc{};
    std::wstring name;
};

std::wstring Key(LPCTSTR name) {
    std::wstring key(name ? name : L"");
    for (wchar_t& c : key) c = wchar_t(std::towlower(wint_t(c)));
    return key;
}

std::mutex g_lock;

// Callers must hold g_lock, since the map has no protection of its own. It is never freed, so it
// stays usable while static objects are destroyed at exit.
std::map<std::wstring, ClassRecord>& Classes() {
    static auto* classes = [] {
        auto* m = new std::map<std::wstring, ClassRecord>();
        auto add = [&](const wchar_t* name, UINT style, HBRUSH brush) {
            ClassRecord r;
            r.name = name;
            r.wc.style = style;
            r.wc.hbrBackground = brush;
            (*m)[Key(name)] = r;
        };
        // The control classes the layer builds in.
        for (const wchar_t* name : {L"BUTTON", L"EDIT", L"STATIC", L"COMBOBOX", L"LISTBOX", L"SysListView32",
                                    L"SysTreeView32", L"SysHeader32", L"SysIPAddress32", L"SysDateTimePick32",
                                    L"msctls_trackbar32", L"msctls_progress32", L"EDIT-MULTILINE"})
            add(name, CS_DBLCLKS, nullptr);
        // Dialogs.
        add(L"#32770", CS_DBLCLKS, GetSysColorBrush(COLOR_BTNFACE));
        return m;
    }();
    return *classes;
}

}  // namespace

BOOL RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName) return FALSE;
    std::lock_guard<std::mutex> guard(g_lock);
    auto& classes = Classes();
    const std::wstring key = Key(windowClass->lpszClassName);
    if (classes.count(key)) return FALSE;
    ClassRecord r;
    r.wc = *windowClass;
    r.name = windowClass->lpszClassName;
    classes[key] = r;
    return TRUE;
}

BOOL UnregisterClass(LPCTSTR name, HINSTANCE) {
    std::lock_guard<std::mutex> guard(g_lock);
    return Classes().erase(Key(name)) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR name, WNDCLASS* out) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto& classes = Classes();
    auto it = classes.find(Key(name));
    if (it == classes.end()) return FALSE;
    if (out) {
        *out = it->second.wc;
        // The stored structure still holds the registrant's name pointer, which may be gone by
        // now. The record's own string stays put in the map until the class is unregistered.
        out->lpszClassName = it->second.name.c_str();
    }
    return TRUE;
}

BOOL AfxRegisterClass(WNDCLASS* windowClass) {
    if (!windowClass) return FALSE;
    WNDCLASS existing{};
    if (GetClassInfo(windowClass->hInstance, windowClass->lpszClassName, &existing)) return TRUE;
    return RegisterClass(windowClass);
}

HINSTANCE AfxGetInstanceHandle() {
    static int instance = 0;
    return &instance;
}
