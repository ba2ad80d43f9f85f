/*
 * Moves the device's address settings between m_block and the controls. FillControls shows the
 * block, and ApplyControls checks the input and writes it back, marking the address part as
 * changed. Both rely on one order in m_address: IP, mask, gateway, then the two DNS addresses. The
 * two radio buttons stand for addressMode and decide whether the first three fields can be edited.
 */
#include "CNetworkAddressPane.h"

#include "NetworkPaneParts.h"

#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIRadioGRP.h"

BEGIN_MESSAGE_MAP(CNetworkAddressPane, CParamPage)
    ON_COMMAND(CNetworkAddressPane::kAutomaticRadio, OnAutomatic)
    ON_COMMAND(CNetworkAddressPane::kByHandRadio, OnByHand)
    ON_COMMAND(CNetworkAddressPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkAddressPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

bool CNetworkAddressPane::ParseMacText(const CString& text, uint8_t* mac) { return ReadMacText(text, mac) == 6; }

int CNetworkAddressPane::CreateControls() {
    // The control ids run on from kIpCtrl, one for each index of m_address.
    for (int i = 0; i < 5; ++i)
        if (!m_address[i].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, UINT(kIpCtrl + i))) return 0;
    return page::MakeEdit(m_mac, this, kMacEdit);
}

void CNetworkAddressPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    page::AddFrame(this, RECT{65, 200, 590, 328});
    page::AddFrame(this, RECT{65, 270, 590, 328});
    auto* group = new zvUIRadioGRP;
    const RECT automatic{140, 50, 400, 70}, byHand{140, 78, 400, 98};
    m_automatic = new zvUIRadioBox(kAutomaticRadio, 0, 0, GetLangText(300550), &automatic, 7, this, group);
    m_byHand = new zvUIRadioBox(kByHandRadio, 0, 0, GetLangText(300551), &byHand, 7, this, group);
    AddChild(m_automatic);
    AddChild(m_byHand);
    // A starting choice only; FillControls sets both buttons from the block.
    m_byHand->SetCheck(1, 0);
    netpage::AddRow(this, L"IP", 140, m_address[0], 100, 320, 497);
    netpage::AddRow(this, 300552, 140, m_address[1], 130, 320, 497);
    netpage::AddRow(this, 300553, 140, m_address[2], 160, 320, 497);
    netpage::AddRow(this, 300554, 140, m_address[3], 210, 320, 497);
    netpage::AddRow(this, 300555, 140, m_address[4], 240, 320, 497);
    netpage::AddRow(this, 300556, 140, m_mac, 280, 320, 497);
    netpage::AddApplySave(this, kApply, 300558, kSave, 300557);
}

void CNetworkAddressPane::EnableAddresses(bool enable) {
    // Stops after IP, mask and gateway: the DNS and MAC fields are not touched by the mode.
    for (int i = 0; i < 3; ++i) m_address[i].EnableWindow(enable);
}

void CNetworkAddressPane::FillControls() {
    netpage::ShowAddress(m_address[0], m_block.ip);
    netpage::ShowAddress(m_address[1], m_block.mask);
    netpage::ShowAddress(m_address[2], m_block.gateway);
    m_mac.SetWindowText(MacText(m_block.mac));
    // Any nonzero mode counts as automatic. ApplyControls writes 1 for it, so a 2 read from the
    // block would go back as 1.
    const bool automatic = m_block.addressMode != 0;
    m_automatic->SetCheck(automatic, 1);
    m_byHand->SetCheck(!automatic, 1);
    EnableAddresses(!automatic);
    netpage::ShowAddress(m_address[3], m_block.dns1);
    netpage::ShowAddress(m_address[4], m_block.dns2);
}

bool CNetworkAddressPane::ApplyControls() {
    // Everything is read and checked first: a refused input leaves the copy as it was.
    uint8_t addresses[5][4];
    for (int i = 0; i < 5; ++i)
        if (!netpage::ReadAddress(m_address[i], addresses[i])) return false;
    uint8_t mac[6];
    // Starts from the present MAC, so a byte that ReadMacText does not write keeps its value. Only
    // a negative result is refused here, whereas ParseMacText demands exactly 6.
    std::copy(m_block.mac, m_block.mac + 6, mac);
    if (ReadMacText(netpage::TextOf(m_mac), mac) < 0) {
        netpage::Refuse(netpage::kTextBadMac, &m_mac);
        return false;
    }
    // From here on nothing can fail, so the block is changed as a whole or not at all.
    std::copy(addresses[0], addresses[0] + 4, m_block.ip);
    std::copy(addresses[1], addresses[1] + 4, m_block.mask);
    std::copy(addresses[2], addresses[2] + 4, m_block.gateway);
    std::copy(mac, mac + 6, m_block.mac);
    // If neither button is checked, the mode stays as it was.
    if (m_automatic->IsChecked())
        m_block.addressMode = 1;
    else if (m_byHand->IsChecked())
        m_block.addressMode = 0;
    std::copy(addresses[3], addresses[3] + 4, m_block.dns1);
    std::copy(addresses[4], addresses[4] + 4, m_block.dns2);
    // Added with OR so that marks already set for other parts of the block are kept.
    m_block.changeWord |= NetworkChange::Address;
    return true;
}
