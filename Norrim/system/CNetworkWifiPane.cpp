/*
 * Shows two wireless networks from one parameter block and takes the edits back into it. OnCreate
 * disables the setting controls on a read-only device and then requests the block; FillControls
 * shows it once loaded. ApplyControls copies the controls into m_block and marks the change, while
 * saving is a separate command. Both paths test the device's read-only bit themselves rather than
 * rely on the disabled buttons. The password boxes change how the text is displayed and leave the
 * block alone.
 */
#include "CNetworkWifiPane.h"

#include "NetworkPaneParts.h"

#include "framework/CNorrimApp.h"
#include "framework/zv/CLanguage.h"

BEGIN_MESSAGE_MAP(CNetworkWifiPane, CParamPage)
    ON_WM_CREATE()
    ON_COMMAND(CNetworkWifiPane::kShowFirstPassword, OnShowFirstPassword)
    ON_COMMAND(CNetworkWifiPane::kShowSecondPassword, OnShowSecondPassword)
    ON_COMMAND(CNetworkWifiPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkWifiPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkWifiPane::CreateControls() {
    if (!page::MakeEdit(m_firstSsid, this, kFirstSsidEdit) ||
        !page::MakeEdit(m_firstPassword, this, kFirstPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD) ||
        !page::MakeEdit(m_secondSsid, this, kSecondSsidEdit) ||
        !page::MakeEdit(m_secondPassword, this, kSecondPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD) ||
        !page::MakeComboBox(m_security, this, kSecurityCombo) || !page::MakeComboBox(m_mode, this, kModeCombo))
        return 0;
    // The entry's position is the value stored in the block: \"WEP\" is index 2, so security
    // becomes 2. Reordering either list would change the meaning of the stored bytes.
    page::FillComboStrings(m_security, {L"AUTO", L"NONE", L"WEP", L"WPA/WPA2-PSK"});
    page::FillComboTexts(m_mode, {302533, 302534, 302535});
    return 1;
}

void CNetworkWifiPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    page::AddFrame(this, RECT{65, 100, 590, 328});
    page::AddFrame(this, RECT{65, 210, 590, 328});
    page::AddTextLabel(this, 302531, RECT{110, 60, 195, 84});
    page::AddAnchor(this, m_mode, RECT{200, 60, 300, 84}, 7);
    page::AddTextLabel(this, 302522, RECT{330, 60, 415, 84});
    page::AddAnchor(this, m_security, RECT{420, 60, 520, 84}, 7);
    // Both network boxes share the id kNetworkCheck, so they are told apart by the pointers kept
    // here and not by id.
    m_firstOn = page::AddCheckBox(this, kNetworkCheck, GetLangText(302521), RECT{87, 110, 247, 135}, 7);
    netpage::AddRow(this, L"ssid", 170, m_firstSsid, 140);
    netpage::AddRow(this, 302525, 170, m_firstPassword, 170);
    m_showFirst = page::AddCheckBox(this, kShowFirstPassword, GetLangText(302537), RECT{510, 170, 590, 191}, 7);
    m_secondOn = page::AddCheckBox(this, kNetworkCheck, GetLangText(302532), RECT{87, 220, 247, 245}, 7);
    netpage::AddRow(this, L"ssid", 170, m_secondSsid, 260);
    netpage::AddRow(this, 302525, 170, m_secondPassword, 290);
    m_showSecond = page::AddCheckBox(this, kShowSecondPassword, GetLangText(302537), RECT{510, 290, 590, 311}, 7);
    netpage::AddApplySave(this, kApply, 302524, kSave, 302523);
    // The buttons can be looked up after AddApplySave has added them. OnCreate needs the pointers
    // to disable them on a read-only device.
    m_applyButton = dynamic_cast<zvUIBtn*>(FindElement(kApply));
    m_saveButton = dynamic_cast<zvUIBtn*>(FindElement(kSave));
}

int CNetworkWifiPane::OnCreate(LPCREATESTRUCT cs) {
    if (CViewBaseWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kPageBackground);
    // Before the block is loaded this returns at once, and the controls keep their initial state.
    FillControls();
    // The test is for bit 16: 0x10000 makes the pane read-only, 0xFFFF does not. The password
    // edits and their show boxes are left out of both lists below, so a password can still be made
    // visible.
    if (IsReadOnly(GetNorrimApp().m_nDeviceInfo)) {
        for (CWnd* control : std::initializer_list<CWnd*>{&m_security, &m_mode, &m_firstSsid, &m_secondSsid})
            control->EnableWindow(FALSE);
        for (zvUIBtn* element : {static_cast<zvUIBtn*>(m_firstOn), static_cast<zvUIBtn*>(m_secondOn), m_applyButton, m_saveButton})
            page::EnableButton(element, false);
    }
    RequestParam();
    return 0;
}

// A password character of 0 makes the edit show its text as typed; otherwise each character
// appears as an asterisk. The style bit is kept in step with it, and the focus moves from the box
// to the edit.
void CNetworkWifiPane::ShowPlainly(CEdit& edit, zvUICheckBox* box) {
    if (page::Checked(box)) {
        edit.SetPasswordChar(0);
        edit.ModifyStyle(ES_PASSWORD, 0);
    } else {
        edit.ModifyStyle(0, ES_PASSWORD);
        edit.SetPasswordChar(L'*');
    }
    edit.SetFocus();
}

void CNetworkWifiPane::FillControls() {
    if (!IsLoaded()) return;
    // A byte beyond the list's entries clears the selection. A security of 9 with four entries
    // therefore shows nothing, and ApplyControls then keeps the 9.
    m_security.SetCurSel(m_block.security);
    m_mode.SetCurSel(m_block.mode);
    netpage::ShowText(m_firstSsid, m_block.firstSsid, sizeof m_block.firstSsid);
    netpage::ShowText(m_firstPassword, m_block.firstPassword, sizeof m_block.firstPassword);
    netpage::ShowText(m_secondSsid, m_block.secondSsid, sizeof m_block.secondSsid);
    netpage::ShowText(m_secondPassword, m_block.secondPassword, sizeof m_block.secondPassword);
    // Exactly 1 counts as on. A value of 2 shows an unticked box, and the next apply stores 0.
    page::SetChecked(m_firstOn, m_block.firstOn == 1);
    page::SetChecked(m_secondOn, m_block.secondOn == 1);
}

bool CNetworkWifiPane::ApplyControls() {
    // The buttons are disabled on a read-only device; a command that still arrives changes nothing.
    if (IsReadOnly(GetNorrimApp().m_nDeviceInfo)) return false;
    m_block.firstOn = uint8_t(page::Checked(m_firstOn));
    m_block.secondOn = uint8_t(page::Checked(m_secondOn));
    // Without an entry a list keeps the byte read.
    if (m_security.GetCurSel() >= 0) m_block.security = uint8_t(m_security.GetCurSel());
    if (m_mode.GetCurSel() >= 0) m_block.mode = uint8_t(m_mode.GetCurSel());
    netpage::StoreText(m_firstSsid, m_block.firstSsid, sizeof m_block.firstSsid);
    netpage::StoreText(m_firstPassword, m_block.firstPassword, sizeof m_block.firstPassword);
    netpage::StoreText(m_secondSsid, m_block.secondSsid, sizeof m_block.secondSsid);
    netpage::StoreText(m_secondPassword, m_block.secondPassword, sizeof m_block.secondPassword);
    // Added with OR, so bits already set in the change word stay.
    m_block.changeWord |= kWifiChangeBits;
    return true;
}

// Tests the device again, so that a save command reaching a read-only pane sends nothing.
void CNetworkWifiPane::OnSaveCommand() {
    if (!IsReadOnly(GetNorrimApp().m_nDeviceInfo)) OnSave();
}
