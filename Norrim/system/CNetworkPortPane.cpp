/*
 * Edits four port numbers and the UPnP switch of the network block. FillControls shows them from
 * m_block, an apply reaches ApplyControls through the base page, and save sends the block. The
 * index in m_ports ties each box to its field: 0 is port1 and 3 is port4.
 */
#include "CNetworkPortPane.h"

#include "NetworkPaneParts.h"

BEGIN_MESSAGE_MAP(CNetworkPortPane, CParamPage)
    ON_COMMAND(CNetworkPortPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkPortPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkPortPane::CreateControls() {
    // The control IDs must stay consecutive, since they are counted up from the first: i = 2 gives
    // 1003.
    for (int i = 0; i < 4; ++i)
        if (!page::MakeEdit(m_ports[i], this, UINT(kPort1Edit + i))) return 0;
    return 1;
}

void CNetworkPortPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 60);
    page::AddFrame(this, RECT{65, 190, 590, 328});
    m_upnp = page::AddCheckBox(this, kUpnpCheck, L"UPNP", RECT{120, 25, 180, 50}, 7);
    page::AddTextLabel(this, 300570, RECT{80, 65, 240, 89});
    netpage::AddRow(this, 300571, 120, m_ports[0], 95, 340, 520);
    netpage::AddRow(this, 300572, 120, m_ports[1], 135, 340, 520);
    page::AddTextLabel(this, 300573, RECT{80, 205, 240, 229});
    netpage::AddRow(this, 300574, 120, m_ports[2], 235, 340, 520);
    netpage::AddRow(this, 300575, 120, m_ports[3], 275, 340, 520);
    netpage::AddApplySave(this, kApply, 300577, kSave, 300576);
}

void CNetworkPortPane::FillControls() {
    page::SetChecked(m_upnp, m_block.upnp == 1);
    netpage::ShowNumber(m_ports[0], m_block.port1);
    netpage::ShowNumber(m_ports[1], m_block.port2);
    netpage::ShowNumber(m_ports[2], m_block.port3);
    netpage::ShowNumber(m_ports[3], m_block.port4);
}

bool CNetworkPortPane::ApplyControls() {
    // The numbers wait in a local array until all four are read, so a bad fourth port does not
    // leave the first three changed in m_block.
    uint16_t ports[4];
    for (int i = 0; i < 4; ++i)
        if (!netpage::ReadPort(m_ports[i], &ports[i])) return false;
    m_block.port1 = ports[0];
    m_block.port2 = ports[1];
    m_block.port3 = ports[2];
    m_block.port4 = ports[3];
    m_block.upnp = uint8_t(page::Checked(m_upnp));
    m_block.changeWord |= NetworkChange::Port;
    return true;
}
