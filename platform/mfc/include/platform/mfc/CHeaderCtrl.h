#pragma once
// CHeaderCtrl over the "SysHeader32" class, the column header of a report list. Its height comes
// from HDM_LAYOUT (a subclass may change what default processing answers); items are the list's
// columns. A class that handles WM_PAINT paints the whole header, otherwise Qt does.
#include "platform/mfc/CWnd.h"

struct HDITEM {
    UINT mask;
    int cxy;
    LPTSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
};

struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};
constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;

class TARSEL_EXPORT CHeaderCtrl : public CWnd {
public:
    int GetItemCount() const { return int(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItemRect(int index, LPRECT rect) const { return BOOL(SendMessage(HDM_GETITEMRECT, WPARAM(index), LPARAM(rect))); }
    // Fills the fields the mask names; pszText must point to cchTextMax characters.
    BOOL GetItem(int index, HDITEM* item) const;
    int HitTest(HDHITTESTINFO* info) const { return int(SendMessage(HDM_HITTEST, 0, LPARAM(info))); }
    BOOL Layout(HDLAYOUT* layout) { return BOOL(SendMessage(HDM_LAYOUT, 0, LPARAM(layout))); }
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
};
