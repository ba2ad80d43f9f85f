#pragma once
// CListCtrl over the "SysListView32" class in report mode: columns with a header, rows of texts
// with item data, selection, and check boxes (LVS_EX_CHECKBOXES). An owner-drawn list
// (LVS_OWNERDRAWFIXED) asks its parent for the row height with WM_MEASUREITEM when it is created
// with the style or when it receives WM_WINDOWPOSCHANGED, and paints every row through
// WM_DRAWITEM (reflected to DrawItem). NM_CLICK reaches the parent (reflected first) when the
// mouse is released over the list, with the row under it and the point in client coordinates;
// a plain list toggles a check box clicked on itself, an owner-drawn one leaves that to its code.
#include "platform/mfc/CHeaderCtrl.h"

typedef void* POSITION;

class TARSEL_EXPORT CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;

    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    CHeaderCtrl* GetHeaderCtrl() const;
    // The columns in the order they are shown: order[i] is the column at display position i.
    // count -1: every column; FALSE when the array is shorter than the columns.
    BOOL GetColumnOrderArray(int* order, int count = -1) const;

    int InsertItem(int index, LPCTSTR text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL GetCheck(int index) const;
    BOOL SetCheck(int index, BOOL check = TRUE);
    UINT GetItemState(int index, UINT mask) const;
    BOOL SetItemState(int index, UINT state, UINT mask);
    int GetNextItem(int start, int flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    // Rectangles in the list's client coordinates (the header lies above the rows).
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    BOOL EnsureVisible(int index, BOOL partialOk);
    int GetTopIndex() const;
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF colour);
    // The row height in use (what the last WM_MEASUREITEM answered for an owner-drawn list).
    int GetRowHeight() const;

    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
