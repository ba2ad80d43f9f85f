#pragma once
// CButton over the "BUTTON" class: push buttons, check boxes, radio buttons (automatic ones
// uncheck the others of their WS_GROUP run), group boxes and owner-drawn buttons (BS_OWNERDRAW:
// each paint sends WM_DRAWITEM to the parent, which reflects it to the button's DrawItem, drawing
// on the parent's pixels under the button). A click sends BN_CLICKED to the parent as WM_COMMAND.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CButton : public CWnd {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, WPARAM(highlight)); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Owner-drawn buttons draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
