/*
 * Paints a header control off screen and tracks which item is hot or held down. The mouse handlers
 * keep hotItem_ and buttonDown_ and redraw single items straight on the window; OnPaint derives
 * each item's state from the same two fields and draws them all into a scratch bitmap. Both ways
 * end in DrawItem, which receives the state in itemAction. The mouse leaving is noticed by a timer
 * that polls the cursor and posts WM_MOUSELEAVE.
 */
#include "zvHeaderCtrl.h"

#include "zvMemDC.h"

#include <algorithm>

namespace {

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }
uint32_t Pack(int r, int g, int b) { return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF); }
COLORREF AsColorRef(uint32_t c) { return RGB(Red(c), Green(c), Blue(c)); }

void VerticalGradient(HDC dc, const RECT& r, uint32_t from, uint32_t to) {
    // TRIVERTEX channels are 16 bits wide, so each 8-bit value moves up a byte: 158 becomes
    // 0x9E00.
    TRIVERTEX v[2] = {{r.left, r.top, USHORT(Red(from) << 8), USHORT(Green(from) << 8), USHORT(Blue(from) << 8), 0xFF00},
                      {r.right, r.bottom, USHORT(Red(to) << 8), USHORT(Green(to) << 8), USHORT(Blue(to) << 8), 0xFF00}};
    GRADIENT_RECT g{0, 1};
    ::GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace

BEGIN_MESSAGE_MAP(zvHeaderCtrl, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(HDM_LAYOUT, OnLayout)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void zvHeaderCtrl::SetColors(COLORREF top, COLORREF bottom) {
    topColour_ = Pack(GetRValue(top), GetGValue(top), GetBValue(top));
    bottomColour_ = Pack(GetRValue(bottom), GetGValue(bottom), GetBValue(bottom));
    if (m_hWnd) Invalidate(FALSE);
}

int zvHeaderCtrl::HitTestItem(POINT p) {
    HDHITTESTINFO info{};
    info.pt = p;
    const int item = HitTest(&info);
    if (item < 0) return -1;
    CRect r;
    if (!GetItemRect(item, &r)) return -1;
    // The outer three pixels count as a miss: an item spanning 0 to 100 answers for x from 3 to
    // 96.
    r.DeflateRect(3, 0);
    return r.PtInRect(p) ? item : -1;
}

void zvHeaderCtrl::DrawItemState(HDC dc, int item, int state) {
    CRect r;
    if (!GetItemRect(item, &r)) return;
    // A DC fetched here must go back to the window; a caller's DC is left alone.
    const bool own = dc == nullptr;
    if (own) dc = ::GetDC(m_hWnd);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_HEADER;
    d.hwndItem = m_hWnd;
    d.itemID = UINT(item);
    // DrawItem reads this back as one of the class's own state constants, not as ODA_ flags.
    d.itemAction = UINT(state);
    d.hDC = dc;
    d.rcItem = r;
    DrawItem(&d);
    if (own) ::ReleaseDC(m_hWnd, dc);
}

void zvHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item) return;
    HDC dc = item->hDC;
    const RECT r = item->rcItem;
    const int state = int(item->itemAction);
    uint32_t colour = topColour_;
    // Both states mix the two ends of the gradient per channel. Pressed takes a third of the sum,
    // so 158 and 158 give 105; hot takes half, the plain average.
    if (state == kPressed)
        colour = Pack((Red(topColour_) + Red(bottomColour_)) / 3, (Green(topColour_) + Green(bottomColour_)) / 3,
                      (Blue(topColour_) + Blue(bottomColour_)) / 3);
    else if (state == kHot)
        colour = Pack((Red(topColour_) + Red(bottomColour_)) / 2, (Green(topColour_) + Green(bottomColour_)) / 2,
                      (Blue(topColour_) + Blue(bottomColour_)) / 2);
    VerticalGradient(dc, r, colour, bottomColour_);
    wchar_t text[261] = {};
    HDITEM hd{};
    hd.mask = HDI_TEXT | HDI_FORMAT;
    hd.pszText = text;
    hd.cchTextMax = 260;
    // Without the item's text and format only the gradient is drawn; the frame at the end is
    // skipped too.
    if (!GetItem(int(item->itemID), &hd)) return;
    UINT align = DT_CENTER;
    if ((hd.fmt & HDF_JUSTIFYMASK) == HDF_LEFT) align = DT_LEFT;
    if ((hd.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
    const UINT flags = align | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColour_);
    // DT_CALCRECT shrinks this copy to the size of the text, whose height then centres the line: a
    // 13-pixel text in a 24-pixel item moves down (24 - 13) / 2 = 5. Left and right are set again
    // afterwards, 3 pixels inside the item, because measuring changed them.
    RECT measured = r;
    ::DrawText(dc, text, -1, &measured, flags | DT_CALCRECT);
    const int shift = ((r.bottom - r.top) - (measured.bottom - measured.top)) / 2;
    measured.top += shift;
    measured.bottom += shift;
    measured.left = r.left + 3;
    measured.right = r.right - 3;
    ::DrawText(dc, text, -1, &measured, flags);
    ::RestoreDC(dc, saved);
    CDC::FromHandle(dc)->Draw3dRect(&r, AsColorRef(colour), RGB(0, 0, 0));
}

void zvHeaderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    zvMemDC scratch(dc.m_hDC, client.Width(), client.Height());
    CDC::FromHandle(scratch)->FillSolidRect(&client, AsColorRef(topColour_));
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        const int state = i == hotItem_ ? (buttonDown_ ? kPressed : kHot) : kNormal;
        DrawItemState(scratch, i, state);
    }
    // The strip to the right of the last item belongs to no item, so it gets its own gradient over
    // the flat fill.
    if (count > 0) {
        CRect last;
        GetItemRect(count - 1, &last);
        if (last.right < client.right) VerticalGradient(scratch, RECT{last.right, 0, client.right, client.bottom}, topColour_, bottomColour_);
    }
    ::BitBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), scratch, 0, 0, SRCCOPY);
}

// OnPaint covers the whole client area, so erasing first would only flicker.
BOOL zvHeaderCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT zvHeaderCtrl::OnLayout(WPARAM, LPARAM lParam) {
    // The control has to fill in the layout first, since its height is what gets scaled. If it
    // proposes 20 with a scale of 1 and a minimum of 24, the header becomes 24 high and the area
    // below it starts 4 pixels lower.
    const LRESULT result = Default();
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (layout && layout->pwpos && layout->prc) {
        const int height = std::max(int(layout->pwpos->cy * heightScale_), minimumHeight_);
        layout->prc->top += height - layout->pwpos->cy;
        layout->pwpos->cy = height;
    }
    return result;
}

void zvHeaderCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // Both fields are set before the base class handles the press, so a repaint during that
    // handling shows the item as pressed.
    buttonDown_ = 1;
    hotItem_ = HitTestItem(point);
    CWnd::OnLButtonDown(flags, point);
}

void zvHeaderCtrl::OnMouseMove(UINT flags, CPoint point) {
    const int i = HitTestItem(point);
    // While the button is down the hot item stays put, so dragging across other items redraws none
    // of them.
    if (i == -1 && !buttonDown_ && hotItem_ != -1) {
        DrawItemState(nullptr, hotItem_, kNormal);
        hotItem_ = -1;
    } else if (i != -1 && !buttonDown_ && i != hotItem_) {
        DrawItemState(nullptr, i, kHot);
        if (hotItem_ != -1) DrawItemState(nullptr, hotItem_, kNormal);
        hotItem_ = i;
    }
    // One timer serves the whole stay of the mouse. OnMouseLeaveMessage clears the flag, so the
    // next move starts a new one.
    if (!leaveTimerRunning_) {
        leaveTimerRunning_ = 1;
        SetTimer(kLeaveTimer, 100, &zvHeaderCtrl::LeaveTimerProc);
    }
    CWnd::OnMouseMove(flags, point);
}

void zvHeaderCtrl::OnLButtonUp(UINT flags, CPoint point) {
    const int i = HitTestItem(point);
    // hotItem_ still names the old item here, so it can be set back to normal before the field
    // changes.
    if (buttonDown_ && i != hotItem_) {
        if (i != -1) DrawItemState(nullptr, i, kHot);
        if (hotItem_ != -1) DrawItemState(nullptr, hotItem_, kNormal);
    }
    hotItem_ = i;
    buttonDown_ = 0;
    CWnd::OnLButtonUp(flags, point);
}

LRESULT zvHeaderCtrl::OnMouseLeaveMessage(WPARAM, LPARAM) {
    leaveTimerRunning_ = 0;
    if (!buttonDown_ && hotItem_ != -1) {
        DrawItemState(nullptr, hotItem_, kNormal);
        hotItem_ = -1;
    }
    return 0;
}

void zvHeaderCtrl::OnKillFocus(CWnd* next) {
    if (buttonDown_) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        PostMessage(WM_MOUSELEAVE, 0, MAKELPARAM(cursor.x, cursor.y));
    }
    CWnd::OnKillFocus(next);
}

void CALLBACK zvHeaderCtrl::LeaveTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    POINT client = cursor;
    ::ScreenToClient(window, &client);
    RECT r{};
    ::GetClientRect(window, &r);
    const bool inside = client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom;
    // Lying inside the rectangle is not enough, as another window may cover the header at that
    // point. The timer stops itself, and the posted message leaves the redrawing to
    // OnMouseLeaveMessage.
    if (!inside || ::WindowFromPoint(cursor) != window) {
        ::KillTimer(window, id);
        ::PostMessage(window, WM_MOUSELEAVE, 0, MAKELPARAM(cursor.x, cursor.y));
    }
}
