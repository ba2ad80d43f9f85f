/*
 * Edits the PPPoE switch and account in the network block. FillControls shows them from m_block;
 * an apply passes the check in OnApplyCommand and reaches ApplyControls through the base page, and
 * save sends the block.
 */
#include "CNetworkPPPOEPane.h"

#include "NetworkPaneParts.h"

BEGIN_MESSAGE_MAP(CNetworkPPPOEPane, CParamPage)
    ON_COMMAND(CNetworkPPPOEPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkPPPOEPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkPPPOEPane::CreateControls() {
    return page::MakeEdit(m_user, this, kUserEdit) &&
           page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD);
}

void CNetworkPPPOEPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    m_on = page::AddCheckBox(this, kOnCheck, L"PPOE", RECT{150, 75, 210, 100}, 7);
    netpage::AddRow(this, 300610, 175, m_user, 120);
    netpage::AddRow(this, 300611, 175, m_password, 160);
    netpage::AddApplySave(this, kApply, 300613, kSave, 300612);
}

void CNetworkPPPOEPane::FillControls() {
    // Only a stored 1 shows as on; any other value leaves the box clear, and the next apply stores
    // the box's state over it.
    page::SetChecked(m_on, m_block.pppoeOn == 1);
    netpage::ShowText(m_user, m_block.pppoeUser, sizeof m_block.pppoeUser);
    netpage::ShowText(m_password, m_block.pppoePassword, sizeof m_block.pppoePassword);
}

// An empty user name is accepted while the box is clear, and an empty password is not refused here
// in either state.
void CNetworkPPPOEPane::OnApplyCommand() {
    // The check runs whether or not the block has arrived.
    if (page::Checked(m_on) && netpage::TextOf(m_user).IsEmpty()) {
        netpage::Refuse(300614, &m_user);
        return;
    }
    OnApply();
}

bool CNetworkPPPOEPane::ApplyControls() {
    m_block.pppoeOn = uint8_t(page::Checked(m_on));
    netpage::StoreText(m_user, m_block.pppoeUser, sizeof m_block.pppoeUser);
    netpage::StoreText(m_password, m_block.pppoePassword, sizeof m_block.pppoePassword);
    m_block.changeWord |= NetworkChange::Pppoe;
    return true;
}
