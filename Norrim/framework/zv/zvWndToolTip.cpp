/*
 * Shows one tooltip at a time and paints it. SetText keeps texts by element, while Show takes a
 * text and a screen rectangle, measures the text, lets Placement choose a spot and puts the popup
 * there without activating it. Through g_current, showing one tooltip hides the one shown before.
 * Relay and the auto-hide timer take it down again through Hide, and Relay uses the cursor
 * position that Show stored to tell real movement from repeated move messages. CreateWindowOnce
 * has to come before Show, which does nothing without a window.
 */
#include "zvWndToolTip.h"

#include "zvPaintDC.h"
#include "zvUIMangr.h"

#include <algorithm>

namespace {

// The tooltip last shown, of this library.
zvWndToolTip* g_current = nullptr;

// Both corners are tested against half-open edges, so a rectangle whose right or bottom equals
// that of the work area does not fit.
bool Fits(const RECT& r, const RECT& work) {
    auto inside = [&](LONG x, LONG y) { return x >= work.left && x < work.right && y >= work.top && y < work.bottom; };
    return inside(r.left, r.top) && inside(r.right, r.bottom);
}

// Tries a candidate as it is, then pulled inside the left (top) edge, then inside the right
// (bottom) edge.
bool TryWithCorrections(RECT r, const RECT& work, bool horizontal, RECT* out) {
    if (Fits(r, work)) {
        *out = r;
        return true;
    }
    if (horizontal) {
        if (r.left < work.left) {
            const LONG d = work.left + 1 - r.left;
            r.left += d;
            r.right += d;
            if (Fits(r, work)) {
                *out = r;
                return true;
            }
        }
        if (r.right > work.right) {
            // Puts the right edge one pixel inside, as Fits demands: with work.right 1000 and
            // r.right 1030, d is 31 and the edge lands on 999.
            const LONG d = r.right - (work.right - 1);
            r.left -= d;
            r.right -= d;
            if (Fits(r, work)) {
                *out = r;
                return true;
            }
        }
    } else {
        if (r.top < work.top) {
            const LONG d = work.top + 1 - r.top;
            r.top += d;
            r.bottom += d;
            if (Fits(r, work)) {
                *out = r;
                return true;
            }
        }
        if (r.bottom > work.bottom) {
            const LONG d = r.bottom - (work.bottom - 1);
            r.top -= d;
            r.bottom -= d;
            if (Fits(r, work)) {
                *out = r;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(zvWndToolTip, zvWndBase)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

zvWndToolTip::zvWndToolTip() { trackingEnabled_ = 0; }

zvWndToolTip::~zvWndToolTip() {
    if (g_current == this) g_current = nullptr;
    // Destroyed here, while the object is still a zvWndToolTip, so that WM_DESTROY reaches this
    // class's OnDestroy.
    if (m_hWnd) DestroyWindow();
}

BOOL zvWndToolTip::CreateWindowOnce() {
    if (m_hWnd) return TRUE;
    // No class name is passed, so PreCreateWindow fills in the toolkit's. The 1 x 1 size lasts
    // until Show sets the real one.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, L"", WS_POPUP, 0, 0, 1, 1, 0, nullptr);
}

// The element serves only as a key and is not dereferenced; its entry lasts until a null or empty
// text removes it.
void zvWndToolTip::SetText(zvUIElem* element, const wchar_t* text) {
    if (!text || !*text)
        texts_.erase(element);
    else
        texts_[element] = text;
}

const std::wstring* zvWndToolTip::TextOf(zvUIElem* element) const {
    auto it = texts_.find(element);
    return it == texts_.end() ? nullptr : &it->second;
}

SIZE zvWndToolTip::MeasureText(const wchar_t* text) {
    if (!text || !*text || !m_hWnd) return SIZE{0, 0};
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, GetUIManager()->GetSharedFont());
    // The screen width is the limit at which lines wrap; DT_CALCRECT then fits r to the text
    // without drawing.
    RECT r{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_WORD_ELLIPSIS);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return SIZE{r.right - r.left + 6, r.bottom - r.top + 6};
}

// Tries below, above, right and left of a, the box around element and cursor, so that a tooltip
// put there covers neither. Each side first needs room for the full height or width; corrections
// then slide the tooltip only along that side. An element (100, 100, 200, 120) with a 32 x 32
// cursor at (150, 110) gives a = (100, 100, 200, 142), so an 80 x 20 tooltip goes to (150, 142,
// 230, 162) if that fits.
RECT zvWndToolTip::Placement(int w, int h, const RECT& element, POINT cursor, SIZE cursorSize, const RECT& work) {
    const RECT cursorRect{cursor.x, cursor.y, cursor.x + cursorSize.cx, cursor.y + cursorSize.cy};
    const RECT a{std::min(element.left, cursorRect.left), std::min(element.top, cursorRect.top),
                 std::max(element.right, cursorRect.right), std::max(element.bottom, cursorRect.bottom)};
    RECT out{};
    if (a.bottom + h <= work.bottom &&
        TryWithCorrections(RECT{cursor.x, a.bottom, cursor.x + w, a.bottom + h}, work, true, &out))
        return out;
    if (a.top - h >= work.top && TryWithCorrections(RECT{cursor.x, a.top - h, cursor.x + w, a.top}, work, true, &out))
        return out;
    if (a.right + w <= work.right &&
        TryWithCorrections(RECT{a.right, cursor.y, a.right + w, cursor.y + h}, work, false, &out))
        return out;
    if (a.left - w >= work.left && TryWithCorrections(RECT{a.left - w, cursor.y, a.left, cursor.y + h}, work, false, &out))
        return out;
    // When no side fits, the tooltip is placed at the origin in its full size, and Show still
    // displays it.
    return RECT{0, 0, w, h};
}

int zvWndToolTip::Show(const wchar_t* text, const RECT* anchor) {
    if (!m_hWnd) return 0;
    if (g_current && g_current != this && g_current->m_hWnd) {
        g_current->KillTimer(kAutoHideTimer);
        g_current->autoHideTimer_ = 0;
        g_current->ShowWindow(SW_HIDE);
    }
    g_current = this;
    // Hidden before the text is checked, so a call with an empty text or no anchor also takes the
    // tooltip down.
    Hide();
    text_ = text ? text : L"";
    if (text_.empty() || !anchor) return 0;
    const SIZE size = MeasureText(text_.c_str());
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const RECT work{0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
    const RECT place = Placement(size.cx, size.cy, *anchor, cursor,
                                 SIZE{::GetSystemMetrics(SM_CXCURSOR), ::GetSystemMetrics(SM_CYCURSOR)}, work);
    if (place.right <= place.left || place.bottom <= place.top) return 0;
    // Windows can send WM_MOUSEMOVE to a window although the cursor stands still, for instance
    // when windows change under it; Relay compares with this point and ignores such messages.
    shownPoint_ = cursor;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOSENDCHANGING);
    autoHideTimer_ = SetTimer(kAutoHideTimer, 5000);
    Invalidate(FALSE);
    return 1;
}

void zvWndToolTip::Hide() {
    if (!m_hWnd) return;
    KillTimer(kAutoHideTimer);
    autoHideTimer_ = 0;
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void zvWndToolTip::Relay(const MSG* msg) {
    // The range ends at WM_MBUTTONUP, so wheel messages leave the tooltip up.
    if (!msg || msg->message < WM_MOUSEMOVE || msg->message > WM_MBUTTONUP || !m_hWnd) return;
    if (msg->message == WM_LBUTTONDBLCLK || msg->message == WM_RBUTTONDBLCLK) return;
    if (msg->message == WM_MOUSEMOVE) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        if (cursor.x == shownPoint_.x && cursor.y == shownPoint_.y) return;
    }
    Hide();
}

void zvWndToolTip::OnTimer(UINT_PTR id) {
    if (id == kAutoHideTimer) {
        Hide();
        return;
    }
    zvWndBase::OnTimer(id);
}

void zvWndToolTip::OnDestroy() {
    KillTimer(kAutoHideTimer);
    zvWndBase::OnDestroy();
}

void zvWndToolTip::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HDC target = dc.m_hDC;
    zvPaintDC(&target).FillGradient(&client, RGB(254, 254, 254), RGB(229, 229, 240), 270);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);
    HGDIOBJ old = ::SelectObject(target, GetUIManager()->GetSharedFont());
    ::SetBkMode(target, TRANSPARENT);
    ::SetTextColor(target, RGB(0, 0, 0));
    RECT measured = client;
    ::DrawText(target, text_.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_WORD_ELLIPSIS);
    // In a window sized by MeasureText, dx and dy are both 3, half of the 6 pixels added there,
    // which centres the text.
    const int dx = (client.Width() - (measured.right - measured.left)) / 2;
    const int dy = (client.Height() - (measured.bottom - measured.top)) / 2;
    RECT box = measured;
    if (dx > 0) {
        if (dy > 0) {
            box.left += dx;
            box.right += dx;
            box.top += dy;
            box.bottom += dy;
        }
    } else if (dy > 0) {
        // No width to spare but some height: the text wraps inside the client area less 2 pixels
        // on each side.
        box = RECT{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    }
    ::DrawText(target, text_.c_str(), -1, &box, DT_WORDBREAK | DT_WORD_ELLIPSIS);
    ::SelectObject(target, old);
}
