/*
 * Implements the window base class that ties an object to a window handle and routes the window's
 * messages. The link has two sides, m_hWnd here and wnd in the WindowHost, which creation,
 * subclassing and destruction must keep in step. WindowProc offers a message to OnWndMsg, which
 * lets the child control concerned answer first, then searches the message maps from the most
 * derived class to the base; what nobody takes goes to DefWindowProc. The default handlers at the
 * end reach it through Default(). Modal loops run a nested Qt event loop that EndModalLoop stops.
 */
#include "platform/mfc/CWnd.h"

#include "WindowHost.h"
#include "platform/mfc/WindowClass.h"

#include <QEventLoop>

#include <algorithm>

using namespace mfc_internal;

namespace {

bool IsCommandLike(UINT message) {
    return message == WM_COMMAND || message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_COMMAND ||
           message == WM_REFLECT_BASE + WM_NOTIFY;
}

bool Matches(const MessageMapEntry& e, UINT message, UINT code, UINT id) {
    // The entry points to a variable because the number of a registered message is known only at
    // run time; a zero there matches nothing.
    if (e.message == kRegisteredMessageEntry)
        return e.registeredMessage && *e.registeredMessage != 0 && *e.registeredMessage == message;
    if (e.message == kAnyCtlColorMessage) return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    if (e.message == kAnyReflectedCtlColorMessage)
        return message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC;
    if (e.message != message) return false;
    if (IsCommandLike(message)) return e.code == code && id >= e.idFirst && id <= e.idLast;
    return true;
}

// The first entry of the maps, from the most derived class, that takes the message.
bool RunMaps(CWnd* self, const MessageMap* map, UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam,
             LRESULT* result) {
    // The chain ends at a map without a base function, and each table ends at an entry with a null
    // handler; a table without that last entry would be read past its end.
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->handler; ++e) {
            if (!Matches(*e, message, code, id)) continue;
            LRESULT r = 0;
            // A handler that returns false declines the message, and the search goes on with later
            // entries and then the base classes. r starts at 0 for each try, so a declined attempt
            // leaves nothing behind in the result.
            if (e->handler(self, wParam, lParam, &r)) {
                *result = r;
                return true;
            }
        }
    }
    return false;
}

// The default window class of objects that name none.
LPCTSTR DefaultClassName() {
    static bool registered = false;
    static const wchar_t* const name = L"AfxWnd";
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = name;
        wc.hInstance = AfxGetInstanceHandle();
        // GetClassInfo covers a name that is registered already. If both calls fail the flag stays
        // false, and the next call tries again.
        registered = ::RegisterClass(&wc) || ::GetClassInfo(AfxGetInstanceHandle(), name, &wc);
    }
    return name;
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // The derived parts are gone by now, so virtual calls on this object reach CWnd's own
    // versions. A class that must handle its window's last messages itself has to destroy the
    // window in its own destructor or earlier.
    const HWND h = m_hWnd;
    if (!h) return;
    // The window never outlives its object. Destroying it may delete its host, so the host is looked
    // up by handle each time (handles are never reused), never kept across the call.
    if (WindowHost* host = HostFromHandle(h); host && host->wnd == this) ::DestroyWindow(h);
    // A window already on its way out (the object deleted by one of its own handlers) keeps its host
    // a little longer: it must no longer reach this object.
    if (WindowHost* host = HostFromHandle(h); host && host->wnd == this) host->wnd = nullptr;
    m_hWnd = 0;
}

CWnd* CWnd::FromHandle(HWND window) {
    WindowHost* host = HostFromHandle(window);
    return host ? host->Object() : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND window) { return FromHandle(window); }

const MSG* CWnd::CurrentMessage() { return CurrentMessageOnThread(); }

const ::MessageMap* CWnd::GetThisMessageMap() {
    // The root of the chain: no base and only the closing entry, so a search that gets here finds
    // nothing and RunMaps returns false.
    static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const MessageMap map = {nullptr, &entries[0]};
    return &map;
}

const ::MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// --- Creation -----------------------------------------------------------------------------------------

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // Edges become a position and a size: left 10 and right 110 give a width of 100. The id
    // travels in the menu parameter.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : 0,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    // An object that already has a window refuses a second one.
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = LONG(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // An override may change the fields or cancel the creation, so from here on the values are
    // read from cs and not from the arguments.
    if (!PreCreateWindow(cs)) return FALSE;
    const std::wstring name = cs.lpszClass ? cs.lpszClass : DefaultClassName();
    const HWND h = CreateWindowHost(cs.dwExStyle, name, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                    cs.hwndParent, UINT(reinterpret_cast<uintptr_t>(cs.hMenu)), cs.lpCreateParams,
                                    this);
    if (!h) {
        // Cleared so that the object can try again; the check at the top refuses while a handle is
        // set.
        m_hWnd = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

BOOL CWnd::SubclassWindow(HWND window) {
    WindowHost* host = HostFromHandle(window);
    if (!host || m_hWnd || host->wnd == this) return FALSE;
    // The object serving so far is remembered, so UnsubclassWindow can put it back; nested
    // subclassing is undone last in, first out.
    host->subclassChain.push_back(host->Object());
    host->wnd = this;
    // Set before the hook runs, so an override of PreSubclassWindow can already use the window.
    m_hWnd = window;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, int(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    const HWND h = m_hWnd;
    WindowHost* host = HostFromHandle(h);
    // Only the object now serving the window hands it back. With A in place and B subclassed on
    // top, the chain holds A and wnd is B; unsubclassing B makes wnd A and empties the chain.
    if (host && host->wnd == this) {
        CWnd* previous = host->subclassChain.empty() ? nullptr : host->subclassChain.back();
        if (!host->subclassChain.empty()) host->subclassChain.pop_back();
        host->wnd = previous == host->defaultObject.get() ? nullptr : previous;
    }
    m_hWnd = 0;
    return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// --- Dispatch -------------------------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    // A handled command reports 1 whatever result its handler set. Commands and notifications
    // never come to the reflection below, since OnCommand and OnNotify do their own.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    // Owner drawing, colours and scrolling are the business of the control that asks.
    HWND child = 0;
    if (message == WM_DRAWITEM && lParam) child = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    if (message == WM_MEASUREITEM && lParam)
        child = ::GetDlgItem(m_hWnd, int(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
    // Colour and scroll messages carry the control's handle in lParam. It is zero for the window's
    // own scroll bars, so child stays 0 and the maps below handle them.
    if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_HSCROLL ||
        message == WM_VSCROLL)
        child = HWND(lParam);
    if (child && child != m_hWnd && ReflectChildNotify(child, message, wParam, lParam, &r)) {
        *result = r;
        return TRUE;
    }
    // Code and id are 0 because Matches compares them only for commands and notifications, which
    // never get this far.
    if (RunMaps(this, GetMessageMap(), message, 0, 0, wParam, lParam, &r)) {
        *result = r;
        return TRUE;
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const HWND child = HWND(lParam);
    LRESULT r = 0;
    // Menu and accelerator commands have no child handle and skip this step. The parent check
    // keeps reflection to direct children.
    if (child && child != m_hWnd && ::GetParent(child) == m_hWnd &&
        ReflectChildNotify(child, WM_COMMAND, wParam, lParam, &r))
        return TRUE;
    // The high word is the notification code and the low word the id: 0x000103E9 means code 1 from
    // control 1001. The handler's own result in r is dropped.
    return RunMaps(this, GetMessageMap(), WM_COMMAND, HIWORD(wParam), LOWORD(wParam), wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    if (header->hwndFrom && header->hwndFrom != m_hWnd &&
        ReflectChildNotify(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    return RunMaps(this, GetMessageMap(), WM_NOTIFY, header->code, UINT(header->idFrom), wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT code = 0;
    if (message == WM_COMMAND) code = HIWORD(wParam);
    if (message == WM_NOTIFY && lParam) code = reinterpret_cast<NMHDR*>(lParam)->code;
    LRESULT r = 0;
    // The offset keeps a reflected message apart from the same message sent to the control as a
    // parent. The id is passed as 0, so an entry for a reflected command or notification matches
    // only if its id range includes 0.
    if (!RunMaps(this, GetMessageMap(), WM_REFLECT_BASE + message, code, 0, wParam, lParam, &r)) return FALSE;
    if (result) *result = r;
    return TRUE;
}

BOOL CWnd::ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWnd* control = FromHandlePermanent(child);
    return control ? control->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

LRESULT CWnd::Default() {
    // Takes the message being handled on this thread with the parameters stored for it, so values
    // a handler changed in its own arguments do not reach the default. Outside a message there is
    // nothing to pass on and the result is 0.
    const MSG* m = CurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// --- State ---------------------------------------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return DWORD(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    const DWORD style = GetStyle();
    // Removal comes first, so a bit in both masks ends up set: style 6, remove 2, add 2 gives 6,
    // which is no change and returns FALSE.
    const DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_STYLE, LONG(next));
    if (swpFlags) ::SetWindowPos(m_hWnd, 0, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    const DWORD style = GetExStyle();
    const DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, LONG(next));
    if (swpFlags) ::SetWindowPos(m_hWnd, 0, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return int(::SetWindowLong(m_hWnd, GWL_ID, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestorWindow(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : 0, previous));
}

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
void CWnd::GetWindowText(CString& text) const { text = ::GetWindowTextString(m_hWnd); }

int CWnd::GetWindowText(LPTSTR buffer, int capacity) const {
    return int(::SendMessage(m_hWnd, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int CWnd::GetWindowTextLength() const { return int(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = ::GetWindowTextString(::GetDlgItem(m_hWnd, id));
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) { ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const {
    return UINT(::SendMessage(::GetDlgItem(m_hWnd, id), BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int first, int last, int check) {
    // Both ends are included and every id between them is sent a message, so the buttons need
    // consecutive ids. A check outside the range clears them all.
    for (int id = first; id <= last; ++id) CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

// --- Geometry -------------------------------------------------------------------------------------------------------

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ClientToScreen(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPRECT rect) const {
    POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : 0, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    CRect window;
    GetWindowRect(&window);
    CRect area;
    const HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
    // A window with an owner is centred on the owner, a child in its parent's client area, and a
    // window with neither on the desktop work area. alternateOwner has no effect on a child.
    if (owner && !(GetStyle() & WS_CHILD))
        ::GetWindowRect(owner, &area);
    else if (GetStyle() & WS_CHILD)
        ::GetClientRect(::GetParent(m_hWnd), &area);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // An area from 100 with width 800 and a window of 300 give 100 + 500 / 2 = 350. A window wider
    // than the area gets a negative offset and sticks out equally on both sides.
    const int x = area.left + (area.Width() - window.Width()) / 2;
    const int y = area.top + (area.Height() - window.Height()) / 2;
    ::SetWindowPos(m_hWnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Visibility, input, focus --------------------------------------------------------------------------------------

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

// --- Painting ----------------------------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT rect, CRgn*, UINT flags) {
    // Marking comes before updating, so an immediate update already finds the new area.
    if (flags & 0x0001) ::InvalidateRect(m_hWnd, rect, (flags & 0x0004) != 0);
    if (flags & 0x0100) ::UpdateWindow(m_hWnd);
    return TRUE;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// --- Modal loops ------------------------------------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
    // EndModalLoop can be called before the loop starts, for instance while the window is being
    // set up. Starting the loop then would wait for an end that has already come. The flag is
    // cleared, so the next run works normally.
    if (modalEndedEarly_) {
        modalEndedEarly_ = false;
        return m_nModalResult;
    }
    QEventLoop loop;
    // The loop lives on this stack frame, so the pointer is valid only until this method returns
    // and is cleared below. The object itself must outlive exec, as members are written and read
    // afterwards.
    modalLoop_ = &loop;
    modalRunning_ = true;
    ModalStack().push_back(this);
    loop.exec(QEventLoop::DialogExec);
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    modalRunning_ = false;
    modalLoop_ = nullptr;
    return m_nModalResult;
}

void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    // The result travels in m_nModalResult, so the exit code 0 is not used. exit only asks the
    // loop to stop; the current handler still runs to its end first.
    if (modalRunning_ && modalLoop_)
        static_cast<QEventLoop*>(modalLoop_)->exit(0);
    else
        modalEndedEarly_ = true;
}

// --- Default handlers ---------------------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
// These handlers ignore their arguments and pass on the current message through Default(). An
// override that calls the base version gets the standard behaviour, so leaving that call out
// suppresses it.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return BOOL(Default()); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
// The default answers with a brush handle carried in the LRESULT.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
