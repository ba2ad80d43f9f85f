#pragma once
// CSkinBassButton: the owner-drawn base of the switch dialog's buttons. Subclassing a dialog
// button makes it owner-drawn (remembering whether it was a default button or a check box); it
// tracks hover, toggles its check state on every click in check-box mode (a double click counts
// as two clicks) and lets the parent's command handler run after its own.
#include "platform/mfc/CButton.h"

class CSkinBassButton : public CButton {
public:
    CSkinBassButton() = default;

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    virtual void PaintBackground(CDC* dc, const CRect& rect);
    virtual void PaintBorder(CDC* dc, const CRect& rect);
    virtual void PaintCaption(CDC* dc, const CString& caption, const CRect& rect, bool pressed, bool disabled);

    int GetDrawMode() const { return drawMode_; }
    void SetDrawMode(int mode) { drawMode_ = mode; }
    int GetCheckState() const { return checkState_; }
    int IsHover() const { return hover_; }
    int IsCheckBoxMode() const { return checkBoxMode_; }
    int IsDefaultButton() const { return defaultButton_; }
    int GetButtonType() const { return buttonType_; }

protected:
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    UINT OnGetDlgCode();
    HBRUSH CtlColor(CDC* dc, UINT kind);
    BOOL OnClicked();
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);
    void OnKillFocus(CWnd* next);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnCancelMode();
    void OnEnable(BOOL enable);
    void OnSysColorChange();
    void HoverOff();

    int hover_ = 0;
    int pressed_ = 0;
    int focused_ = 0;
    int disabled_ = 0;
    int defaultButton_ = 0;
    int checkBoxMode_ = 0;
    int drawMode_ = 0;
    int checkState_ = 0;
    int buttonType_ = 0;

    DECLARE_MESSAGE_MAP()
};
