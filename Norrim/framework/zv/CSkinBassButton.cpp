/*
 * Turns a dialog button into an owner-drawn one and keeps the state that a system button would
 * otherwise hold itself. PreSubclassWindow saves the original type before replacing it; from then
 * on the message handlers keep the hover, check and default flags, and a change of hover or check
 * invalidates the window. The repaint reaches DrawItem, which copies the item state into members
 * and calls the three Paint methods, empty here, for derived classes to fill.
 */
#include "CSkinBassButton.h"

BEGIN_MESSAGE_MAP(CSkinBassButton, CButton)
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeaveMessage)
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_ENABLE()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

void CSkinBassButton::PreSubclassWindow() {
    const DWORD style = GetStyle();
    buttonType_ = int(style & 0x1F);
    // Tests one bit, not the whole type: BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3) have it,
    // BS_PUSHBUTTON (0) and BS_DEFPUSHBUTTON (1) do not.
    if (style & 0x2) checkBoxMode_ = 1;
    if (buttonType_ == int(BS_DEFPUSHBUTTON)) {
        defaultButton_ = 1;
        buttonType_ = int(BS_PUSHBUTTON);
    }
    ModifyStyle(0x1F, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CSkinBassButton::PreTranslateMessage(MSG* msg) {
    // Two quick clicks are two clicks.
    if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

LRESULT CSkinBassButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
    if (buttonType_ == int(BS_PUSHBUTTON) || buttonType_ == int(BS_DEFPUSHBUTTON))
        defaultButton_ = (wParam & 0x1F) == BS_DEFPUSHBUTTON;
    // The dialog manager sends this message when the default button changes. Letting its type bits
    // through would undo BS_OWNERDRAW, so they are replaced and only the default flag is
    // remembered.
    return DefWindowProc(BM_SETSTYLE, (wParam & ~WPARAM(0x1F)) | BS_OWNERDRAW, lParam);
}

LRESULT CSkinBassButton::OnSetCheck(WPARAM wParam, LPARAM lParam) {
    if (!checkBoxMode_) return DefWindowProc(BM_SETCHECK, wParam, lParam);
    // The indeterminate state (2) counts as checked.
    checkState_ = (wParam == 1 || wParam == 2) ? 1 : 0;
    Invalidate();
    return 0;
}

LRESULT CSkinBassButton::OnGetCheck(WPARAM, LPARAM) { return checkState_; }

UINT CSkinBassButton::OnGetDlgCode() {
    return UINT(Default()) | (defaultButton_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CSkinBassButton::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

// The check state flips before FALSE passes the click on, so the parent's handler already reads
// the new value from GetCheckState.
BOOL CSkinBassButton::OnClicked() {
    SetFocus();
    if (checkBoxMode_) {
        checkState_ = !checkState_;
        Invalidate();
    }
    return FALSE;
}

void CSkinBassButton::OnMouseMove(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // While the left button is held, moving the mouse leaves the hover flag as it is.
    if (!(flags & MK_LBUTTON)) {
        if (client.PtInRect(point)) {
            if (!hover_) {
                hover_ = 1;
                Invalidate();
                // One WM_MOUSELEAVE uses up the request, so it is made anew each time hover
                // begins.
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
                ::TrackMouseEvent(&track);
            }
        } else {
            HoverOff();
        }
    }
    CButton::OnMouseMove(flags, point);
}

void CSkinBassButton::HoverOff() {
    if (!hover_) return;
    hover_ = 0;
    Invalidate();
}

LRESULT CSkinBassButton::OnMouseLeaveMessage(WPARAM, LPARAM) {
    HoverOff();
    return 0;
}

void CSkinBassButton::OnKillFocus(CWnd* next) {
    HoverOff();
    CButton::OnKillFocus(next);
}

void CSkinBassButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    if (state == WA_INACTIVE) HoverOff();
    CButton::OnActivate(state, other, minimized);
}

void CSkinBassButton::OnCancelMode() {
    HoverOff();
    CButton::OnCancelMode();
}

void CSkinBassButton::OnEnable(BOOL enable) {
    if (!enable) {
        HoverOff();
        if (CWnd* parent = GetParent()) {
            CWnd* next = parent->GetNextDlgTabItem(this);
            // The search can come back to this button when there is no other tab stop; the parent
            // then takes the focus, since a disabled window holding it would leave the keyboard
            // dead.
            if (next && next != this)
                next->SetFocus();
            else
                parent->SetFocus();
        }
    }
    CButton::OnEnable(enable);
}

void CSkinBassButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    Invalidate();
}

void CSkinBassButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    // A checked box is painted as pressed even when the mouse button is up.
    pressed_ = (item->itemState & ODS_SELECTED) || (checkBoxMode_ && checkState_);
    focused_ = (item->itemState & ODS_FOCUS) != 0;
    disabled_ = (item->itemState & ODS_DISABLED) != 0;
    dc->SetBkMode(TRANSPARENT);
    const CRect rect(item->rcItem);
    PaintBackground(dc, rect);
    PaintBorder(dc, rect);
    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) PaintCaption(dc, caption, rect, pressed_ != 0, disabled_ != 0);
}

void CSkinBassButton::PaintBackground(CDC*, const CRect&) {}
void CSkinBassButton::PaintBorder(CDC*, const CRect&) {}
void CSkinBassButton::PaintCaption(CDC*, const CString&, const CRect&, bool, bool) {}
