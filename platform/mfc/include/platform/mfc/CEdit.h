#pragma once
// CEdit over the "EDIT" class: one line of text (ES_PASSWORD shows bullets, ES_NUMBER takes
// digits only, ES_CENTER/ES_RIGHT align, ES_READONLY). EN_CHANGE reaches the parent at every
// change made by the operator, EN_SETFOCUS and EN_KILLFOCUS with the focus.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetLimitText(UINT maxCharacters) { SendMessage(EM_SETLIMITTEXT, maxCharacters); }
    void LimitText(int maxCharacters = 0) { SendMessage(EM_LIMITTEXT, WPARAM(maxCharacters)); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE) { SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end)); }
    void GetSel(int& start, int& end) const;
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, WPARAM(readOnly))); }
    void SetPasswordChar(wchar_t c) { SendMessage(EM_SETPASSWORDCHAR, WPARAM(c)); }
};
