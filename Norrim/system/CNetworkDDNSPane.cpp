/*
 * Shows the dynamic DNS part of the network block in a check box, a provider list and three edit
 * boxes, and writes it back on apply. CreateControls makes the windows that BuildUI lays out, and
 * FillControls loads them from m_block. An apply passes the checks in OnApplyCommand, then reaches
 * ApplyControls through the base page, which changes m_block; a separate save sends it.
 */
#include "CNetworkDDNSPane.h"

#include "NetworkPaneParts.h"

#include "framework/NorrimSettings.h"
#include "typedxml/TextConversions.h"

BEGIN_MESSAGE_MAP(CNetworkDDNSPane, CParamPage)
    ON_COMMAND(CNetworkDDNSPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkDDNSPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkDDNSPane::CreateControls() {
    if (!page::MakeEdit(m_user, this, kUserEdit) ||
        !page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD) ||
        !page::MakeEdit(m_host, this, kHostEdit) || !page::MakeComboBox(m_provider, this, kProviderCombo))
        return 0;
    // These limits hold back typing only; text set by the program is not cut by them.
    m_user.SetLimitText(32);
    m_password.SetLimitText(16);
    m_host.SetLimitText(46);
    // The place of a name in this list is the number the block stores, so changing the order of
    // the names would give stored numbers another provider.
    for (const std::string& name : DdnsProviderNames()) m_provider.AddString(AnsiToWide(name.c_str()));
    m_provider.SetCurSel(0);
    return 1;
}

void CNetworkDDNSPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    m_on = page::AddCheckBox(this, kOnCheck, L"DDNS", RECT{150, 75, 210, 100}, 7);
    netpage::AddRow(this, 300590, 175, m_provider, 110);
    netpage::AddRow(this, 300591, 175, m_host, 150);
    netpage::AddRow(this, 300592, 175, m_user, 190);
    netpage::AddRow(this, 300593, 175, m_password, 230);
    netpage::AddApplySave(this, kApply, 300595, kSave, 300594);
}

void CNetworkDDNSPane::FillControls() {
    page::SetChecked(m_on, m_block.ddnsOn == 1);
    m_provider.SetCurSel(m_block.ddnsProvider);  // a place past the list shows none
    netpage::ShowText(m_host, m_block.ddnsHost, sizeof m_block.ddnsHost);
    netpage::ShowText(m_user, m_block.ddnsUser, sizeof m_block.ddnsUser);
    netpage::ShowText(m_password, m_block.ddnsPassword, sizeof m_block.ddnsPassword);
}

void CNetworkDDNSPane::OnApplyCommand() {
    // The checks see the texts as typed, and run whether or not the block has arrived.
    if (page::Checked(m_on)) {
        if (m_provider.GetCurSel() < 0) return netpage::Refuse(300596, &m_provider);
        if (netpage::TextOf(m_host).IsEmpty()) return netpage::Refuse(300597, &m_host);
        if (netpage::TextOf(m_user).IsEmpty()) return netpage::Refuse(300598, &m_user);
    }
    OnApply();
}

bool CNetworkDDNSPane::ApplyControls() {
    m_block.ddnsOn = uint8_t(page::Checked(m_on));
    // Without an entry the provider stays as read.
    const int provider = m_provider.GetCurSel();
    // With three names, a stored 7 selects nothing and GetCurSel gives -1; an apply with DDNS off
    // then leaves 7 in the block instead of storing 255.
    if (provider >= 0) m_block.ddnsProvider = uint8_t(provider);
    netpage::StoreText(m_host, m_block.ddnsHost, sizeof m_block.ddnsHost, true);
    netpage::StoreText(m_user, m_block.ddnsUser, sizeof m_block.ddnsUser, true);
    netpage::StoreText(m_password, m_block.ddnsPassword, sizeof m_block.ddnsPassword, true);
    m_block.changeWord |= NetworkChange::Ddns;
    return true;
}
