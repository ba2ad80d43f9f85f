#pragma once
// CComboBox over the "COMBOBOX" class: CBS_DROPDOWNLIST (choose only) or CBS_DROPDOWN (editable).
// The CB_ messages do the work, so a subclass sees them; CBN_SELCHANGE reaches the parent when the
// operator chooses another entry (not when the program sets the selection).
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCTSTR text) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(text))); }
    int InsertString(int index, LPCTSTR text) { return int(SendMessage(CB_INSERTSTRING, WPARAM(index), LPARAM(text))); }
    int DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(index))); }
    void GetLBText(int index, CString& text) const;
    CString GetLBText(int index) const { CString t; GetLBText(index, t); return t; }
    int GetLBTextLen(int index) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index))); }
    int FindString(int start, LPCTSTR text) const { return int(SendMessage(CB_FINDSTRING, WPARAM(start), LPARAM(text))); }
    int FindStringExact(int start, LPCTSTR text) const { return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(start), LPARAM(text))); }
    int SelectString(int start, LPCTSTR text) { return int(SendMessage(CB_SELECTSTRING, WPARAM(start), LPARAM(text))); }
    DWORD_PTR GetItemData(int index) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(index))); }
    int SetItemData(int index, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(index), LPARAM(data))); }
    BOOL LimitText(int maxCharacters) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(maxCharacters))); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, WPARAM(show)); }
};
