/*
 * Apart from Create and GetText, the methods here are single LB_ messages, so rows, item data and
 * selection live in the window and a subclass sees each call. Row indexes start at 0 and shift
 * when rows above are inserted or deleted.
 */
#pragma once
// CListBox over the "LISTBOX" class: one column of texts with item data; LBN_SELCHANGE reaches the
// parent (with LBS_NOTIFY) when the operator selects another row.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns the new row's index, which in a sorted list need not be the last; use it for
    // SetItemData.
    int AddString(LPCTSTR text) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCTSTR text) { return int(SendMessage(LB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(UINT index) { return int(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
    // Passing -1 clears the selection.
    int SetCurSel(int index) { return int(SendMessage(LB_SETCURSEL, WPARAM(index))); }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(index))); }
    // The search starts after the given row and wraps round, so -1 searches from the top.
    int FindStringExact(int start, LPCTSTR text) const { return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    int GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
};
