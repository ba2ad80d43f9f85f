/*
 * Draws the rows of a report list itself and takes over its header. OnCreate turns on owner
 * drawing and attaches header_ to the list's header window; a row then passes through DrawItem,
 * which paints the check box, calls a hook for derived classes and paints the cells. rowHeight_
 * feeds both the measuring and the check box's background. GetCheckBoxRect serves drawing and
 * clicking alike, so the box reacts exactly where it is shown.
 */
#include "zvListCtrl.h"

BEGIN_MESSAGE_MAP(zvListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_MEASUREITEM_REFLECT()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

int zvListCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    ModifyStyle(0, WS_CLIPCHILDREN | LVS_OWNERDRAWFIXED);
    // header_ attaches to the window the list has already made, so that window's messages reach
    // zvHeaderCtrl's map.
    if (CHeaderCtrl* header = GetHeaderCtrl()) header_.SubclassWindow(header->m_hWnd);
    return 0;
}

void zvListCtrl::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (rowHeight_ > 0) item->itemHeight = UINT(rowHeight_);
}

int zvListCtrl::ApplyRowHeight() {
    if (rowHeight_ == 24) return 1;
    // Set before the message goes out, because MeasureItem reads it. The WM_WINDOWPOSCHANGED
    // carries the present size: it makes the list ask for the item height again without a real
    // resize.
    rowHeight_ = 24;
    CRect r;
    GetWindowRect(&r);
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = r.Width();
    pos.cy = r.Height();
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return 1;
}

int zvListCtrl::GetCheckBoxRect(int item, RECT* out) const {
    if (!(GetExtendedStyle() & LVS_EX_CHECKBOXES)) return 0;
    RECT bounds{};
    if (!GetItemRect(item, &bounds, LVIR_BOUNDS)) return 0;
    // Centres a 14-pixel box: in a row from 48 to 72 it goes from 48 + 5 = 53 to 67.
    const int top = bounds.top + (bounds.bottom - bounds.top - 14) / 2;
    if (out) *out = RECT{bounds.left + 5, top, bounds.left + 19, top + 14};
    return 1;
}

void zvListCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    DrawCheckBox(item);
    DrawItemExtra(item);
    DrawSubItems(item);
}

int zvListCtrl::DrawCheckBox(const DRAWITEMSTRUCT* item) {
    const int n = int(item->itemID);
    RECT box{};
    if (!GetCheckBoxRect(n, &box)) return 0;
    const bool selected = item->itemState & ODS_SELECTED;
    // Extends the background from the box to the row's edges: at a height of 24 it grows by 5, so
    // a box from 53 to 67 is backed from 48 to 72.
    const int grow = (rowHeight_ - 14) / 2;
    RECT back{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
    const COLORREF colour = selected ? ::GetSysColor(COLOR_BTNSHADOW) : (n % 2 ? RGB(224, 224, 224) : GetBkColor());
    CDC::FromHandle(item->hDC)->FillSolidRect(&back, colour);
    ::DrawFrameControl(item->hDC, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (GetCheck(n) ? DFCS_CHECKED : 0));
    return 1;
}

void zvListCtrl::DrawItemExtra(const DRAWITEMSTRUCT*) {}

void zvListCtrl::DrawSubItems(const DRAWITEMSTRUCT* item) {
    const int n = int(item->itemID);
    const bool selected = item->itemState & ODS_SELECTED;
    const COLORREF rowColour = selected ? ::GetSysColor(COLOR_BTNSHADOW) : (n % 2 ? RGB(240, 240, 240) : GetBkColor());
    HDC dc = item->hDC;
    const int saved = ::SaveDC(dc);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 0;
    for (int column = 0; column < columns; ++column) {
        CRect cell;
        // A column without a rectangle is left out, and the others are still drawn.
        if (!GetSubItemRect(n, column, LVIR_LABEL, cell)) continue;
        const CString text = GetItemText(n, column);
        HDITEM hd{};
        hd.mask = HDI_FORMAT;
        header->GetItem(column, &hd);
        UINT align = DT_CENTER;
        if ((hd.fmt & HDF_JUSTIFYMASK) == HDF_LEFT) align = DT_LEFT;
        if ((hd.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT) align = DT_RIGHT;
        CRect fill = cell;
        // The fill of the first cell starts 2 pixels further left, towards the check box, while
        // its text keeps the label's edge.
        if (column == 0) fill.left -= 2;
        CDC::FromHandle(dc)->FillSolidRect(&fill, rowColour);
        // Measured on a copy, of which only the height is used: a 13-pixel text in a 24-pixel cell
        // starts 5 pixels down.
        RECT measured = cell;
        ::DrawText(dc, text, text.GetLength(), &measured, align | DT_CALCRECT | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
        const int shift = (cell.Height() - (measured.bottom - measured.top)) / 2;
        RECT box{cell.left + 3, cell.top + shift, cell.right - 3, cell.top + shift + (measured.bottom - measured.top)};
        ::DrawText(dc, text, text.GetLength(), &box, align | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    }
    ::RestoreDC(dc, saved);
}

void zvListCtrl::ToggleClickedBox(const NMITEMACTIVATE* activate) {
    // iItem is -1 when the click hit no row.
    if (activate->iItem == -1 || !(GetExtendedStyle() & LVS_EX_CHECKBOXES)) return;
    RECT box{};
    if (!GetCheckBoxRect(activate->iItem, &box)) return;
    const POINT& p = activate->ptAction;
    // The right and bottom edges lie outside, so a box from 5 to 19 takes x from 5 to 18.
    if (p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom)
        SetCheck(activate->iItem, !GetCheck(activate->iItem));
}

void zvListCtrl::OnClick(NMHDR* header, LRESULT* result) {
    ToggleClickedBox(reinterpret_cast<NMITEMACTIVATE*>(header));
    *result = 0;
}
