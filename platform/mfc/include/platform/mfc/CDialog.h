#pragma once
// CDialog: a dialog built from a template (controls in dialog units, the font of the template),
// run modally with DoModal or made modeless with Create. The dialog manager handles Tab and
// Shift+Tab (WS_TABSTOP controls in creation order), Enter (IDOK) and Esc or closing (IDCANCEL);
// IDOK runs OnOK, IDCANCEL OnCancel, and both end a modal run. DoDataExchange ties members to
// controls (DDX_Control subclasses the control) when the dialog initialises.
#include "platform/mfc/CWnd.h"

#include <vector>

struct DialogItemTemplate {
    const wchar_t* className;  // a control class: L"BUTTON", L"EDIT", L"LISTBOX" ...
    const wchar_t* text;
    UINT id;
    DWORD style;  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
    const wchar_t* caption;
    const wchar_t* fontName;
    WORD pointSize;
    std::vector<DialogItemTemplate> items;
};

// The usual modal dialog resource: a captioned popup with a system menu and a modal frame, at the
// origin, in the templates' font.
inline DialogTemplate ModalDialogTemplate(short cx, short cy, const wchar_t* caption) {
    return DialogTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, cx, cy, caption, L"MS Shell Dlg", 8, {}};
}

// A library registers its dialog resources by id before the dialogs are built; a later
// registration of the same id replaces the earlier one.
TARSEL_EXPORT void RegisterDialogTemplate(UINT id, const DialogTemplate& resource);
TARSEL_EXPORT const DialogTemplate* FindDialogTemplate(UINT id);
// Dialog units to pixels for the templates' font ("MS Shell Dlg" 8: 6 x 13 base units).
TARSEL_EXPORT RECT DialogUnitsToPixels(const RECT& units);

class CDataExchange;

class TARSEL_EXPORT CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* exchange);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    void MapDialogRect(LPRECT rect) const;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // While set, a modal dialog blocks input to every other window of the program (the callers'
    // too); off, only to its parent, as the system does.
    static void SetModalBlocksOtherWindows(bool blocks);
    static bool ModalBlocksOtherWindows();

protected:
    UINT m_nIDHelp = 0;
    UINT templateId_ = 0;
    CWnd* parent_ = nullptr;

private:
    BOOL CreateFromTemplate(CWnd* parent);
    bool modal_ = false;
    HFONT dialogFont_ = nullptr;
};

class TARSEL_EXPORT CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Subclasses the dialog's control with the member, once.
TARSEL_EXPORT void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
TARSEL_EXPORT void DDX_Text(CDataExchange* exchange, int id, CString& value);
TARSEL_EXPORT void DDX_Check(CDataExchange* exchange, int id, int& value);
