/*
 * Keeps a real child window on its element's rectangle: each layout runs the base pass, then moves
 * and repaints the control.
 */
#include "zvUICtrlAnchor.h"

int zvUICtrlAnchor::UpdateWindowPos() {
    const HWND host = GetHostWnd();
    if (!host || !::IsWindow(child_) || ::GetParent(child_) != host) return 0;
    RECT r{};
    // The sum stops before the root, so the root's own offset is left out.
    GetRectInAncestor(Root(), &r);
    ::SetWindowPos(child_, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
    ::InvalidateRect(child_, nullptr, FALSE);
    return 1;
}

void zvUICtrlAnchor::LayoutChildren() {
    zvUIElem::LayoutChildren();
    UpdateWindowPos();
}

int zvUICtrlAnchor::Invalidate(HDC dc, const POINT* origin) {
    const int result = zvUIElem::Invalidate(dc, origin);
    if (::IsWindow(child_)) ::InvalidateRect(child_, nullptr, TRUE);
    return result;
}
