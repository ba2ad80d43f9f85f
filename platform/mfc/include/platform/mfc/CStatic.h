#pragma once
// CStatic over the "STATIC" class: a text (SS_LEFT, SS_CENTER, SS_RIGHT) or a picture (SS_BITMAP).
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // The static shows the bitmap; it keeps its own copy, the caller keeps the handle.
    HBITMAP SetBitmap(HBITMAP bitmap);
};
