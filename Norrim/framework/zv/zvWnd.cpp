/*
 * Draws a tree of windowless elements into one window and passes mouse input to it; the window is
 * itself the root element. Two buffers carry the picture: background_ the static part and frame_
 * the finished image. WM_PAINT rebuilds a buffer when it is new or the client size has changed,
 * and otherwise copies frame_. Between paints, ZVM_REDRAWELEM redraws one element on top of its
 * patch of background_, so a ZVM_ERASEELEM that refreshes this patch has to be handled before it.
 */
#include "zvWnd.h"

#include "zvUIMangr.h"
#include "zvWndToolTip.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The two halves are read as signed 16-bit numbers, so a low word of 0xFFFE gives x = -2 and an
// element partly outside the window keeps its place.
POINT OriginOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes a buffer at least the client size, never smaller than it was; true when made anew.
bool GrowBuffer(zvWndDC& buffer, HDC reference, const CRect& client) {
    if (!buffer.IsEmpty() && buffer.Width() >= client.Width() && buffer.Height() >= client.Height()) return false;
    // Each side grows on its own: a buffer of 800 x 600 and a client of 1000 x 500 give 1000 x
    // 600. The new buffer does not take over the old picture, so the caller has to draw again.
    const int w = std::max(client.Width(), buffer.Width());
    const int h = std::max(client.Height(), buffer.Height());
    buffer.Release();
    buffer.Create(reference, w, h);
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(zvWnd, zvWndBase)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_MESSAGE(ZVM_REDRAWELEM, OnRedrawElementMessage)
    ON_MESSAGE(ZVM_ERASEELEM, OnEraseElementMessage)
    ON_WM_NCHITTEST()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_NCMOUSEMOVE()
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHoverMessage)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
END_MESSAGE_MAP()

zvWnd::zvWnd() : zvUIElem(-1, nullptr, 0, nullptr), backgroundColour_(GetUIManager()->GetBackgroundColor()) {}

zvWnd::~zvWnd() {
    // The window goes before the tree it draws.
    if (m_hWnd) DestroyWindow();
}

void zvWnd::DrawBackground(HDC dc, int x, int y) {
    CRect client;
    GetClientRect(&client);
    client.OffsetRect(x, y);
    CDC::FromHandle(dc)->FillSolidRect(&client, backgroundColour_);
    zvUIElem::DrawBackground(dc, x, y);
}

int zvWnd::FilterMouse(POINT*) { return 1; }
int zvWnd::CreateControls() { return 1; }

// Makes the window the root of the tree, with a design size of 800 x 600. CreateChildren comes
// last so that the children find these values set.
void zvWnd::BuildUI() {
    id_ = 0;
    parent_ = nullptr;
    visible_ = 1;
    anchorFlags_ = 15;
    designRect_ = rect_ = RECT{0, 0, 800, 600};
    CreateChildren();
}

int zvWnd::OnDraw(CPaintDC* dc) {
    CRect client;
    GetClientRect(&client);
    // A minimised window has an empty client area and needs no buffers.
    if (client.IsRectEmpty() || !dc) return 0;
    const CRect paint(dc->m_ps.rcPaint);
    // GrowBuffer has to run first, since it may replace the buffer. The size comparison catches a
    // shrunken client, where the buffer is kept but its picture no longer fits.
    if (GrowBuffer(background_, dc->m_hDC, client) || !SameRect(background_.renderedFor, client)) {
        zvUIElem::Root()->DrawBackground(background_, 0, 0);
        DrawFrame(CDC::FromHandle(background_), &client);
        background_.renderedFor = client;
    }
    const bool made = GrowBuffer(frame_, dc->m_hDC, client);
    // Nothing was resized, so frame_ is current, as RedrawElement keeps it up to date, and copying
    // the invalid rectangle is enough.
    if (!made && SameRect(frame_.renderedFor, client)) {
        ::BitBlt(dc->m_hDC, paint.left, paint.top, paint.Width(), paint.Height(), frame_, paint.left, paint.top, SRCCOPY);
        return 1;
    }
    // The full picture is drawn from the plain colour up, not from background_, which serves the
    // redrawing of single elements.
    CDC::FromHandle(frame_)->FillSolidRect(&client, backgroundColour_);
    zvUIElem::Draw(frame_, 0, 0);
    DrawFrame(CDC::FromHandle(frame_), &client);
    ::BitBlt(dc->m_hDC, 0, 0, client.Width(), client.Height(), frame_, 0, 0, SRCCOPY);
    // Recorded after drawing, so that the next paint of the same size takes the short way above.
    frame_.renderedFor = client;
    return 1;
}

void zvWnd::DrawFrame(CDC*, const RECT*) {}

// Composes the element off screen: its patch of background_, then the element at (0, 0), then one
// copy to frame_ and one to the window. No half-drawn state is visible, and a later WM_PAINT finds
// the same picture in frame_. The origin is in client coordinates.
int zvWnd::RedrawElement(zvUIElem* element, const POINT* origin) {
    if (!element || !origin) return 0;
    const int w = element->Width();
    const int h = element->Height();
    HDC window = ::GetDC(m_hWnd);
    zvMemDC scratch(window, w, h);
    ::BitBlt(scratch, 0, 0, w, h, background_.GetDC(), origin->x, origin->y, SRCCOPY);
    element->Draw(scratch, 0, 0);
    ::BitBlt(frame_.GetDC(), origin->x, origin->y, w, h, scratch, 0, 0, SRCCOPY);
    ::BitBlt(window, origin->x, origin->y, w, h, scratch, 0, 0, SRCCOPY);
    scratch.Release();
    return ::ReleaseDC(m_hWnd, window);
}

// Changes background_ and nothing else; the window shows the result once the element is redrawn.
int zvWnd::RefreshBackground(zvUIElem* element, const POINT* origin) {
    if (!element || !origin) return 0;
    const int w = element->Width();
    const int h = element->Height();
    HDC window = ::GetDC(m_hWnd);
    zvMemDC scratch(window, w, h);
    CDC::FromHandle(scratch)->FillSolidRect(0, 0, w, h, backgroundColour_);
    element->DrawBackground(scratch, 0, 0);
    ::BitBlt(background_.GetDC(), origin->x, origin->y, w, h, scratch, 0, 0, SRCCOPY);
    scratch.Release();
    return ::ReleaseDC(m_hWnd, window);
}

void zvWnd::ApplyWindowRegion() {}

int zvWnd::NcHitTest(const POINT*) { return -2; }

BOOL zvWnd::PreTranslateMessage(MSG* msg) {
    GetUIManager()->GetToolTip()->Relay(msg);
    return CWnd::PreTranslateMessage(msg);
}

// Follows the hovered links down from the root and returns the window itself when nothing is
// hovered. The last test in the loop stops at a list that names its own element, which would
// otherwise loop for ever.
zvUIElem* zvWnd::DeepestHovered() {
    zvUIElem* e = this;
    while (e->GetChildList() && e->GetChildList()->hovered && e->GetChildList()->hovered != e)
        e = e->GetChildList()->hovered;
    return e;
}

int zvWnd::OnCreate(LPCREATESTRUCT cs) {
    if (zvWndBase::OnCreate(cs) == -1) return -1;
    // A zero from CreateControls makes window creation fail, before any elements are built.
    if (!CreateControls()) return -1;
    BuildUI();
    return 0;
}

void zvWnd::OnDestroy() { zvWndBase::OnDestroy(); }

void zvWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    zvUIElem::Layout(cx, cy, designRect_.right - designRect_.left, designRect_.bottom - designRect_.top, 1);
    // A window region does not follow the window's size, so it is set again each time; the version
    // here does nothing and zvWindow overrides it.
    ApplyWindowRegion();
}

void zvWnd::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

// wParam carries the element's plain pointer, so the element must still exist when the message is
// handled.
LRESULT zvWnd::OnRedrawElementMessage(WPARAM wParam, LPARAM lParam) {
    const POINT origin = OriginOf(lParam);
    RedrawElement(reinterpret_cast<zvUIElem*>(wParam), &origin);
    return 0;
}

LRESULT zvWnd::OnEraseElementMessage(WPARAM wParam, LPARAM lParam) {
    const POINT origin = OriginOf(lParam);
    RefreshBackground(reinterpret_cast<zvUIElem*>(wParam), &origin);
    return 0;
}

LRESULT zvWnd::OnNcHitTest(CPoint point) {
    ScreenToClient(&point);
    const int code = NcHitTest(&point);
    // Default() passes on the original message with its screen coordinates; converting the local
    // point does not affect it.
    return code == -2 ? Default() : code;
}

void zvWnd::OnKillFocus(CWnd* next) {
    int handled = 0;
    zvUIElem::ResetMouseState(&handled);
    CWnd::OnKillFocus(next);
}

void zvWnd::OnLButtonDown(UINT flags, CPoint point) {
    POINT p = point;
    // FilterMouse works on a copy: the elements get the adjusted point, the base class the
    // original one.
    FilterMouse(&p);
    int handled = 0;
    zvUIElem::OnLButtonDown(&p, &handled);
    CWnd::OnLButtonDown(flags, point);
    // Taking the focus on a press ensures that a later switch to another window brings
    // WM_KILLFOCUS, where the mouse state is reset.
    SetFocus();
}

void zvWnd::OnLButtonUp(UINT flags, CPoint point) {
    POINT p = point;
    FilterMouse(&p);
    int handled = 0;
    zvUIElem::OnLButtonUp(&p, &handled);
    CWnd::OnLButtonUp(flags, point);
}

void zvWnd::OnLButtonDblClk(UINT flags, CPoint point) {
    POINT p = point;
    FilterMouse(&p);
    if (visible_ && children_) {
        if (zvUIElem* child = ChildFromPoint(&p)) {
            // The child gets the point in its own coordinates, directly from here and not through
            // the root's own handler.
            const POINT q = ToChild(&p, child);
            int handled = 0;
            child->OnLButtonDblClk(&q, &handled);
        }
        // The list is tested again because the handler above may have changed the tree. No press
        // is left pending, even when the double click hit no child.
        if (children_) children_->pressed = nullptr;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void zvWnd::OnMouseMove(UINT flags, CPoint point) {
    POINT p = point;
    FilterMouse(&p);
    int handled = 0;
    zvUIElem::OnMouseMove(&p, &handled);
    zvWndBase::OnMouseMove(flags, point);
}

void zvWnd::OnNcMouseMove(UINT hitTest, CPoint point) {
    // Caption areas count as non-client although they lie inside the drawn picture, so moving onto
    // one must end hovering. While this window has the capture, that is left out.
    if (::GetCapture() != m_hWnd) PostMessage(WM_MOUSELEAVE);
    CWnd::OnNcMouseMove(hitTest, point);
}

LRESULT zvWnd::OnMouseHoverMessage(WPARAM wParam, LPARAM) {
    if (wParam == 1) {
        zvUIElem* element = DeepestHovered();
        zvWndToolTip* tooltip = GetUIManager()->GetToolTip();
        // The window itself stands for "nothing hovered" and gets no tooltip.
        const std::wstring* text = element != this ? tooltip->TextOf(element) : nullptr;
        if (text) {
            RECT r{};
            // The rectangle goes from the element to the root and then to the screen, since the
            // tooltip is a window of its own.
            element->GetRectInAncestor(this, &r);
            CRect screen(r);
            ClientToScreen(&screen);
            tooltip->Show(text->c_str(), &screen);
        }
    }
    // A hover request is used up by its message, so the flag is cleared whether or not a tooltip
    // was shown.
    hoverActive_ = 0;
    return 0;
}

LRESULT zvWnd::OnMouseLeaveMessage(WPARAM, LPARAM) {
    POINT p{};
    ::GetCursorPos(&p);
    // The message carries no position, so the cursor is asked for it.
    ScreenToClient(&p);
    FilterMouse(&p);
    // While an element is pressed the hover state is kept, so dragging off the window does not end
    // it.
    if (visible_ && children_ && !children_->pressed && children_->hovered) {
        zvUIElem* hovered = children_->hovered;
        const POINT q = ToChild(&p, hovered);
        int handled = 0;
        hovered->OnMouseLeave(&q, &handled);
        children_->hovered = nullptr;
    }
    leaveActive_ = 0;
    return 0;
}
