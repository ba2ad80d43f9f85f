#pragma once
// CIPAddressCtrl over the "SysIPAddress32" class: four fields of 0 to 255. An address as one DWORD
// has the first field in its highest byte (host order, as the control's messages carry it).
// IPN_FIELDCHANGED and EN_CHANGE reach the parent when the operator edits.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CIPAddressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetAddress(BYTE a, BYTE b, BYTE c, BYTE d);
    void SetAddress(DWORD address);
    // The number of fields that are not blank.
    int GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const;
    int GetAddress(DWORD& address) const;
    void ClearAddress();
    BOOL IsBlank() const;
    void SetFieldFocus(WORD field);
};
