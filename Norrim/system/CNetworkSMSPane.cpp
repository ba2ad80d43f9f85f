/*
 * Edits the SMS part of the network block: a switch, a number, three texts and a password.
 * FillControls shows them from m_block; an apply reaches ApplyControls through the base page and
 * copies them back, and save sends the block.
 */
#include "CNetworkSMSPane.h"

#include "NetworkPaneParts.h"

BEGIN_MESSAGE_MAP(CNetworkSMSPane, CParamPage)
    ON_COMMAND(CNetworkSMSPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkSMSPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkSMSPane::CreateControls() {
    // The boxes are made in another order than BuildUI stacks them: m_field5 is made third but
    // sits lowest, at 270. Match a box to its field by member, not by ID or position.
    return page::MakeEdit(m_number, this, kNumberEdit) && page::MakeEdit(m_field2, this, kField2Edit) &&
           page::MakeEdit(m_field5, this, kField5Edit) && page::MakeEdit(m_field3, this, kField3Edit) &&
           page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD);
}

void CNetworkSMSPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    m_ssl = page::AddCheckBox(this, kSslCheck, L"SSL", RECT{150, 75, 210, 100}, 7);
    netpage::AddRow(this, 300620, 170, m_number, 110, 320, 400);
    page::AddButton(this, kInertButton, 302569, RECT{420, 110, 500, 135}, 7);
    netpage::AddRow(this, 300621, 170, m_field2, 150);
    netpage::AddRow(this, 300623, 170, m_field3, 190);
    netpage::AddRow(this, 300624, 170, m_password, 230);
    netpage::AddRow(this, 300622, 170, m_field5, 270);
    netpage::AddApplySave(this, kApply, 300626, kSave, 300625);
}

void CNetworkSMSPane::FillControls() {
    page::SetChecked(m_ssl, m_block.smsSsl == 1);
    netpage::ShowNumber(m_number, m_block.smsNumber);
    netpage::ShowText(m_field2, m_block.smsField2, sizeof m_block.smsField2);
    netpage::ShowText(m_field5, m_block.smsField5, sizeof m_block.smsField5);
    netpage::ShowText(m_field3, m_block.smsField3, sizeof m_block.smsField3);
    netpage::ShowText(m_password, m_block.smsPassword, sizeof m_block.smsPassword);
}

bool CNetworkSMSPane::ApplyControls() {
    m_block.smsSsl = uint32_t(page::Checked(m_ssl));
    // The number is stored as NumberOf gives it, with no range check at this point. No step here
    // can refuse, so the method always returns true.
    m_block.smsNumber = page::NumberOf(m_number);
    netpage::StoreText(m_field2, m_block.smsField2, sizeof m_block.smsField2);
    netpage::StoreText(m_field5, m_block.smsField5, sizeof m_block.smsField5);
    netpage::StoreText(m_field3, m_block.smsField3, sizeof m_block.smsField3);
    netpage::StoreText(m_password, m_block.smsPassword, sizeof m_block.smsPassword);
    m_block.changeWord |= NetworkChange::Sms;
    return true;
}
