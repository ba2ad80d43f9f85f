/*
 * Edits one user's name, password, type and rights in a modal dialog. The opener calls SetAddMode
 * and SetUser before DoModal; InitFields then shows those values, and OnOK overwrites them with
 * the entered ones once its checks pass. The rights take another path: RunRights opens dialogs
 * that work on the shared EditedUserRights, which the opener fills beforehand and reads after OK.
 * Until OK succeeds, name_ still holds the name the dialog opened with, and RunRights depends on
 * that.
 */
#include "CUserAuthoritySetDlg.h"

#include "CAuthorityRightsDlg.h"
#include "CAuthoritySmartDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {
constexpr UINT kTextLimit = 16;
CString TextOf(const CWnd& control) {
    CString text;
    control.GetWindowText(text);
    return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CUserAuthoritySetDlg, zvDialog)
    ON_WM_CREATE()
    ON_EN_KILLFOCUS(CUserAuthoritySetDlg::kConfirmEdit, OnConfirmKillFocus)
    ON_COMMAND(CUserAuthoritySetDlg::kBasicRights, OnBasicRights)
    ON_COMMAND(CUserAuthoritySetDlg::kNetworkRights, OnNetworkRights)
    ON_COMMAND(CUserAuthoritySetDlg::kVideoRights, OnVideoRights)
    ON_COMMAND(CUserAuthoritySetDlg::kAlarmRights, OnAlarmRights)
    ON_COMMAND(CUserAuthoritySetDlg::kSmartRights, OnSmartRights)
    ON_COMMAND(CUserAuthoritySetDlg::kAccessRights, OnAccessRights)
    ON_COMMAND(CUserAuthoritySetDlg::kOk, OnOK)
    ON_COMMAND(CUserAuthoritySetDlg::kCancel, OnCancelButton)
END_MESSAGE_MAP()

CUserAuthoritySetDlg::CUserAuthoritySetDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 500, 450})) {}

void CUserAuthoritySetDlg::SetUser(const CString& name, const CString& password, int userType) {
    name_ = name;
    password_ = password;
    userType_ = userType;
}

int CUserAuthoritySetDlg::CreateControls() {
    const DWORD style = ES_AUTOHSCROLL | ES_CENTER;
    if (!page::MakeEdit(m_name, this, kNameEdit, style) ||
        !page::MakeEdit(m_password, this, kPasswordEdit, style | ES_PASSWORD) ||
        !page::MakeEdit(m_confirm, this, kConfirmEdit, style | ES_PASSWORD) ||
        !page::MakeComboBox(m_type, this, kTypeList))
        return 0;
    // The limit applies to typing. Text set by the program, as in InitFields, is not cut by it.
    for (CEdit* edit : {static_cast<CEdit*>(&m_name), static_cast<CEdit*>(&m_password), static_cast<CEdit*>(&m_confirm)})
        edit->SetLimitText(kTextLimit);
    // The list index is the user type: index 0 shows text 300883 and index 1 shows 300882.
    page::FillComboTexts(m_type, {300883, 300882});
    return 1;
}

void CUserAuthoritySetDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddTextLabel(this, 300885, RECT{30, 50, 120, 75});
    page::AddAnchor(this, m_name, RECT{150, 50, 450, 72}, 7);
    page::AddTextLabel(this, 300886, RECT{30, 80, 120, 105});
    page::AddAnchor(this, m_password, RECT{150, 80, 450, 102}, 7);
    page::AddTextLabel(this, 300887, RECT{30, 110, 120, 135});
    page::AddAnchor(this, m_confirm, RECT{150, 110, 450, 132}, 7);
    page::AddTextLabel(this, 300888, RECT{30, 140, 120, 165});
    page::AddAnchor(this, m_type, RECT{150, 140, 450, 165}, 7);
    page::AddFrame(this, RECT{25, 180, w - 25, h - 75}, 7, 300884);
    // The order in the table is the order on screen. The ids must stay consecutive from
    // kBasicRights because the caption is computed from the difference: kAccessRights is 5 further
    // on and gets 302137.
    const int rightsButtons[2][3] = {{kBasicRights, kNetworkRights, kVideoRights}, {kAlarmRights, kSmartRights, kAccessRights}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const int id = rightsButtons[row][column];
            // Columns are 130 apart and rows 50 apart, so row 1, column 2 starts at x = 330, y =
            // 280.
            const int x = 70 + 130 * column, y = 230 + 50 * row;
            // The buttons' captions are the rights dialogs' titles (302132-302137).
            page::AddButton(this, id, 302132 + (id - kBasicRights), RECT{x, y, x + 100, y + 25}, 3);
        }
    page::AddButton(this, kOk, 300915, RECT{110, 400, 190, 425}, 3);
    page::AddButton(this, kCancel, 300916, RECT{310, 400, 390, 425}, 3);
}

int CUserAuthoritySetDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(300917), 0);
    InitFields();
    return 0;
}

void CUserAuthoritySetDlg::InitFields() {
    m_name.SetWindowText(name_);
    m_password.SetWindowText(password_);
    // The confirmation starts equal to the password, so a user whose password is not touched
    // passes the check in OnOK.
    m_confirm.SetWindowText(password_);
    m_type.SetCurSel(userType_ == 0 || userType_ == 1 ? userType_ : -1);
    if (!addMode_) m_name.EnableWindow(FALSE);
    // Trimmed after the name has been shown, so the edit keeps the text as given while the
    // \"admin\" tests here and in RunRights ignore surrounding blanks.
    name_.Trim();
    if (name_ == L"admin") m_type.EnableWindow(FALSE);
}

// Warns about a mismatch when the focus leaves the confirmation, without forcing it back. OnOK is
// what refuses the values.
void CUserAuthoritySetDlg::OnConfirmKillFocus() {
    if (refusing_ || TextOf(m_confirm) == TextOf(m_password)) return;
    AfxMessageBox(GetLangText(kTextMismatch), MB_OK);
}

void CUserAuthoritySetDlg::OnOK() {
    if (TextOf(m_password) != TextOf(m_confirm)) {
        // The message box takes the focus from the edit, which can run OnConfirmKillFocus while
        // the box is open. The flag must therefore be set before the call and cleared after it.
        refusing_ = true;
        AfxMessageBox(GetLangText(kTextMismatch), MB_OK);
        refusing_ = false;
        return;
    }
    // Kept as typed. The emptiness test below trims a temporary copy, so a name of blanks is
    // refused while blanks around a real name are passed on.
    const CString name = TextOf(m_name);
    // A user without a name takes a record the device counts as free: the next user added
    // would silently replace it.
    if (CString(name).Trim().IsEmpty()) {
        AfxMessageBox(GetLangText(kTextNameEmpty), MB_OK);
        m_name.SetFocus();
        return;
    }
    // The members change after both checks have passed, so a refused OK leaves the opening values
    // in place.
    password_ = TextOf(m_password);
    name_ = name;
    userType_ = m_type.GetCurSel();
    zvDialog::OnOK();
}

// The result of DoModal is not needed, because the rights dialogs edit EditedUserRights
// themselves. If this dialog is then cancelled, the user list pane does not copy those rights into
// its record.
template <class RightsDialog>
void CUserAuthoritySetDlg::RunRights() {
    RightsDialog dialog;
    // The name the dialog opened with: a new user typed as "admin" is not the device's admin.
    if (name_ == L"admin") dialog.SetReadOnly(1);
    dialog.DoModal();
}

void CUserAuthoritySetDlg::OnBasicRights() { RunRights<CAuthorityBasicDlg>(); }
void CUserAuthoritySetDlg::OnNetworkRights() { RunRights<CAuthorityNetworkDlg>(); }
void CUserAuthoritySetDlg::OnVideoRights() { RunRights<CAuthorityVideoDlg>(); }
void CUserAuthoritySetDlg::OnAlarmRights() { RunRights<CAuthorityAlarmDlg>(); }
void CUserAuthoritySetDlg::OnSmartRights() { RunRights<CAuthoritySmartDlg>(); }
void CUserAuthoritySetDlg::OnAccessRights() { RunRights<CAuthorityAccessDlg>(); }
