/*
 * Edits two codes of the alarm-host block and the password and rights of one user at a time.
 * Choosing a user loads that record into the shared password edit and check boxes through
 * ShowUser, and ApplyControls writes to the record of the user selected then. Changes to one user
 * must therefore be applied before another is chosen, or the next record replaces them on screen.
 */
#include "CAlarmHostUserPwdPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {

constexpr DWORD kPasswordStyle = ES_PASSWORD | ES_AUTOHSCROLL | ES_CENTER;
constexpr int kCodeRefused = 302802;

CString TextOf(const CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostUserPwdPane, CParamPage)
    ON_CBN_SELCHANGE(CAlarmHostUserPwdPane::kUser, OnUserChanged)
    ON_COMMAND(CAlarmHostUserPwdPane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostUserPwdPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CAlarmHostUserPwdPane::CreateControls() {
    if (!page::MakeEdit(m_code1, this, kCode1, kPasswordStyle) || !page::MakeEdit(m_code2, this, kCode2, kPasswordStyle) ||
        !page::MakeComboBox(m_user, this, kUser) || !page::MakeEdit(m_password, this, kPassword, kPasswordStyle))
        return 0;
    // Entry n shows user n but belongs at index n - 1, and that index is used directly for users,
    // so the entries must stay in numeric order.
    for (int n = 1; n <= AlarmHostBlock::kUsers; ++n) m_user.AddString(page::Decimal(n));
    m_user.SetCurSel(0);
    return 1;
}

void CAlarmHostUserPwdPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddFrame(this, RECT{80, 30, 580, 368});
    page::AddTextLabel(this, 300160, RECT{110, 60, 230, 84});
    page::AddAnchor(this, m_code1, RECT{360, 60, 540, 84}, 7);
    page::AddTextLabel(this, 300161, RECT{110, 100, 230, 124});
    page::AddAnchor(this, m_code2, RECT{360, 100, 540, 124}, 7);
    page::AddTextLabel(this, 302302, RECT{90, 140, 210, 164});
    page::AddTextLabel(this, 302303, RECT{110, 180, 230, 204});
    page::AddAnchor(this, m_user, RECT{360, 180, 540, 204}, 7);
    page::AddTextLabel(this, 302304, RECT{110, 220, 230, 244});
    page::AddAnchor(this, m_password, RECT{360, 220, 540, 244}, 7);
    page::AddTextLabel(this, 302305, RECT{110, 260, 230, 284});
    // The four captions are consecutive texts from 302306, and box k stands for bit k of the
    // rights byte.
    for (int k = 0; k < 4; ++k)
        m_rights[k] = page::AddCheckBox(this, kFirstRight + k, GetLangText(302306 + k),
                                        RECT{120 + 100 * k, 300, 210 + 100 * k, 324}, 7);
    page::AddButton(this, kApply, 300163, RECT{170, 400, 250, 425}, 7);
    page::AddButton(this, kSave, 300162, RECT{400, 400, 480, 425}, 7);
}

void CAlarmHostUserPwdPane::FillControls() {
    m_code1.SetWindowText(DigitCodeText(m_block.code1, sizeof m_block.code1));
    m_code2.SetWindowText(DigitCodeText(m_block.code2, sizeof m_block.code2));
    ShowUser(0);
}

void CAlarmHostUserPwdPane::ShowUser(int index) {
    // Covers the -1 that GetCurSel gives without a selection; the controls then stay as they are.
    if (index < 0 || index >= AlarmHostBlock::kUsers) return;
    const AlarmHostUserRecord& user = m_block.users[index];
    m_password.SetWindowText(DigitCodeText(user.password, sizeof user.password));
    for (int k = 0; k < 4; ++k) page::SetChecked(m_rights[k], (user.rights >> k) & 1);
}

void CAlarmHostUserPwdPane::OnUserChanged() {
    // Until the block is loaded there is no record to show, so an earlier choice leaves the other
    // controls alone.
    if (IsLoaded()) ShowUser(m_user.GetCurSel());
}

bool CAlarmHostUserPwdPane::ApplyControls() {
    const CString code1 = TextOf(m_code1), code2 = TextOf(m_code2), password = TextOf(m_password);
    // The three texts are checked before the first store, so a bad password also keeps both codes
    // from changing.
    if (!IsDigitText(code1) || !IsDigitText(code2) || !IsDigitText(password)) {
        AfxMessageBox(GetLangText(kCodeRefused), MB_OK);
        return false;
    }
    StoreDigitText(m_block.code1, sizeof m_block.code1, code1);
    StoreDigitText(m_block.code2, sizeof m_block.code2, code2);
    const int index = m_user.GetCurSel();
    if (index >= 0 && index < AlarmHostBlock::kUsers) {
        AlarmHostUserRecord& user = m_block.users[index];
        StoreDigitText(user.password, sizeof user.password, password);
        // The upper four bits have no box and are carried over. With rights 0xA5 and boxes 0 and 1
        // ticked, 0xA0 stays and 1 and 2 are added, giving 0xA3.
        uint8_t rights = uint8_t(user.rights & 0xF0);
        for (int k = 0; k < 4; ++k) rights = uint8_t(rights | (page::Checked(m_rights[k]) << k));
        user.rights = rights;
    }
    m_block.sectionMask |= AlarmHostSection::Users;
    return true;
}
