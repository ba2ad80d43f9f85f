/*
 * Finds mouse hover and leave by polling the cursor. A mouse move starts two timers, OnTimer hands
 * their ticks to HoverCheck and LeaveCheck, and these stop their timer and post the message that
 * ends the wait. hoverActive_ and leaveActive_ stay set until the handlers here receive that
 * message, so a derived handler has to call them or no new wait starts. The code also registers
 * the window class and sends each window the shared font.
 */
#include "zvWndBase.h"

#include "zvUIMangr.h"

#include "platform/mfc/WindowClass.h"

BEGIN_MESSAGE_MAP(zvWndBase, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHoverMessage)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
END_MESSAGE_MAP()

BOOL zvWndBase::PreCreateWindow(CREATESTRUCT& cs) {
    // A failed registration leaves this false, so the next window creation tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hbrBackground = GetUIManager()->GetBackgroundBrush();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kClassName;
        // Both dialog libraries register the class; the first registration serves both.
        if (!AfxRegisterClass(&wc)) return FALSE;
        registered = true;
    }
    if (!cs.lpszClass) cs.lpszClass = kClassName;
    return CWnd::PreCreateWindow(cs);
}

int zvWndBase::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetUIManager()->GetSharedFont()), FALSE);
    return 0;
}

void zvWndBase::OnTimer(UINT_PTR id) {
    if (id == kHoverTimer) HoverCheck();
    if (id == kLeaveTimer) LeaveCheck();
    CWnd::OnTimer(id);
}

void zvWndBase::OnDestroy() {
    KillTimer(kHoverTimer);
    KillTimer(kLeaveTimer);
    CWnd::OnDestroy();
}

void zvWndBase::OnMouseMove(UINT flags, CPoint point) {
    if (trackingEnabled_) {
        // After a hover restPoint_ still holds the place, so a move message at that same point
        // starts no second wait.
        if (!hoverActive_ && (point.x != restPoint_.x || point.y != restPoint_.y)) {
            hoverStart_ = hoverCount_ = kHoverTimeMs / 100;
            SetTimer(kHoverTimer, 100);
            hoverActive_ = 1;
        }
        if (!leaveActive_) {
            SetTimer(kLeaveTimer, 100);
            leaveActive_ = 1;
        }
    }
    CWnd::OnMouseMove(flags, point);
}

LRESULT zvWndBase::OnMouseHoverMessage(WPARAM, LPARAM) {
    hoverActive_ = 0;
    return 0;
}

LRESULT zvWndBase::OnMouseLeaveMessage(WPARAM, LPARAM) {
    leaveActive_ = 0;
    return 0;
}

void zvWndBase::HoverCheck() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // Over another window, a child included, the wait ends with wParam 0 instead of 1.
    if (::WindowFromPoint(cursor) != m_hWnd) {
        KillTimer(kHoverTimer);
        ScreenToClient(&cursor);
        PostMessage(WM_MOUSEHOVER, 0, MAKELPARAM(cursor.x, cursor.y));
        return;
    }
    ScreenToClient(&cursor);
    // From a start count of 10, the first tick notes the place (n = 10), n = 9 to 2 only wait, and
    // the tenth tick (n = 1) posts the hover.
    const int n = hoverCount_--;
    if (n == hoverStart_) {
        restPoint_ = cursor;
    } else if (cursor.x == restPoint_.x && cursor.y == restPoint_.y) {
        if (n >= 2) return;
        hoverStart_ = hoverCount_ = 0;
        KillTimer(kHoverTimer);
        PostMessage(WM_MOUSEHOVER, 1, MAKELPARAM(restPoint_.x, restPoint_.y));
    } else {
        // The cursor moved: the count starts again from here.
        restPoint_ = cursor;
        // One below the start, because this tick has already noted the new place.
        hoverCount_ = hoverStart_ - 1;
    }
}

void zvWndBase::LeaveCheck() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(cursor) && ::WindowFromPoint(cursor) == m_hWnd) return;
    KillTimer(kLeaveTimer);
    PostMessage(WM_MOUSELEAVE, 0, MAKELPARAM(cursor.x, cursor.y));
}
