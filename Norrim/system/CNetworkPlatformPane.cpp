/*
 * Edits the platform access part of the network block, where the default platform box decides
 * whether the other controls can be used. FillControls loads the controls from m_block and sets
 * that lock, and OnDefaultPlatform changes it when the user clicks. An apply is checked in two
 * stages: OnApplyCommand looks at required fields while access is on, then ApplyControls, reached
 * through the base page, reads the numbers and fills m_block. Save sends the block.
 */
#include "CNetworkPlatformPane.h"

#include "NetworkPaneParts.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <initializer_list>

BEGIN_MESSAGE_MAP(CNetworkPlatformPane, CParamPage)
    ON_COMMAND(CNetworkPlatformPane::kDefaultPlatformCheck, OnDefaultPlatform)
    ON_COMMAND(CNetworkPlatformPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkPlatformPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkPlatformPane::CreateControls() {
    if (!page::MakeEdit(m_server, this, kServerEdit, 0) || !page::MakeEdit(m_port, this, kPortEdit) ||
        !page::MakeEdit(m_spareServer, this, kSpareServerEdit, 0) || !page::MakeEdit(m_sparePort, this, kSparePortEdit) ||
        !page::MakeEdit(m_id, this, kIdEdit) || !page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD) ||
        !page::MakeEdit(m_heartbeat, this, kHeartbeatEdit))
        return 0;
    m_server.SetLimitText(48);
    m_spareServer.SetLimitText(48);
    m_id.SetLimitText(32);
    m_password.SetLimitText(16);
    return 1;
}

void CNetworkPlatformPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 30, 348);
    m_defaultPlatform = page::AddCheckBox(this, kDefaultPlatformCheck, GetLangText(302582), RECT{120, 40, 370, 65}, 7);
    m_on = page::AddCheckBox(this, kOnCheck, GetLangText(300660), RECT{120, 65, 270, 90}, 7);
    const struct {
        int label;
        CWnd* control;
    } rows[7] = {{300661, &m_server}, {300662, &m_port}, {300663, &m_spareServer}, {300664, &m_sparePort},
                 {0, &m_id},          {300665, &m_password}, {300666, &m_heartbeat}};
    for (int r = 0; r < 7; ++r) {
        // The seven rows run from 100 to 310 in steps of 35. A label of 0 is a marker for the
        // literal "ID", not a text number.
        const int y = 100 + 35 * r;
        if (rows[r].label)
            netpage::AddRow(this, rows[r].label, 145, *rows[r].control, y);
        else
            netpage::AddRow(this, L"ID", 145, *rows[r].control, y);
    }
    netpage::AddApplySave(this, kApply, 300668, kSave, 300667);
}

// The lock covers the access box as well as the fields, but leaves out the default platform box,
// which the user needs to undo it.
void CNetworkPlatformPane::SetPlatformEnabled(bool enable) {
    page::EnableButton(m_on, enable);
    for (CWnd* edit : std::initializer_list<CWnd*>{&m_server, &m_port, &m_spareServer, &m_sparePort, &m_id, &m_password, &m_heartbeat})
        edit->EnableWindow(enable);
}

// Ticking the box also clears access, so OnApplyCommand skips its checks on fields the user can no
// longer edit. Clearing it opens the fields but does not tick access again.
void CNetworkPlatformPane::OnDefaultPlatform() {
    if (page::Checked(m_defaultPlatform)) {
        page::SetChecked(m_on, false);
        SetPlatformEnabled(false);
    } else {
        SetPlatformEnabled(true);
    }
}

void CNetworkPlatformPane::FillControls() {
    page::SetChecked(m_on, m_block.platformOn == 1);
    page::SetChecked(m_defaultPlatform, m_block.platformAlternative == 1);
    // Disabling a box stops the user's input only; the texts below are still filled in.
    SetPlatformEnabled(m_block.platformAlternative == 0);
    netpage::ShowText(m_server, m_block.platformField1, sizeof m_block.platformField1);
    netpage::ShowNumber(m_port, m_block.platformNumber1);
    netpage::ShowText(m_spareServer, m_block.platformField2, sizeof m_block.platformField2);
    netpage::ShowNumber(m_sparePort, m_block.platformNumber2);
    netpage::ShowText(m_id, m_block.platformId, sizeof m_block.platformId);
    netpage::ShowText(m_password, m_block.platformPassword, sizeof m_block.platformPassword);
    netpage::ShowNumber(m_heartbeat, m_block.platformNumber3);
}

void CNetworkPlatformPane::OnApplyCommand() {
    // The checks run whether or not the block has arrived.
    if (page::Checked(m_on)) {
        if (netpage::TextOf(m_server).IsEmpty()) return netpage::Refuse(300671, &m_server);
        if (netpage::TextOf(m_id).IsEmpty()) return netpage::Refuse(300672, &m_id);
        const int heartbeat = page::NumberOf(m_heartbeat);
        // 5 and 60 pass, 4 and 61 do not. The box is put back to 30 and the apply ends there, so
        // the user has to apply again.
        if (heartbeat < 5 || heartbeat > 60) {
            AfxMessageBox(GetLangText(300673), MB_OK);
            m_heartbeat.SetWindowText(L"30");
            return;
        }
    }
    OnApply();
}

bool CNetworkPlatformPane::ApplyControls() {
    // All three numbers are read before the first write, so a refused one leaves m_block as it
    // was. The heartbeat uses the same reader, which is its only limit here while access is off.
    uint16_t port = 0, sparePort = 0, heartbeat = 0;
    if (!netpage::ReadPort(m_port, &port) || !netpage::ReadPort(m_sparePort, &sparePort) ||
        !netpage::ReadPort(m_heartbeat, &heartbeat))
        return false;
    m_block.platformAlternative = uint8_t(page::Checked(m_defaultPlatform));
    m_block.platformOn = uint16_t(page::Checked(m_on));
    // Greyed boxes are stored too, so the server settings stay in the block when the default
    // platform is chosen.
    netpage::StoreText(m_server, m_block.platformField1, sizeof m_block.platformField1);
    m_block.platformNumber1 = port;
    netpage::StoreText(m_spareServer, m_block.platformField2, sizeof m_block.platformField2);
    m_block.platformNumber2 = sparePort;
    netpage::StoreText(m_id, m_block.platformId, sizeof m_block.platformId);
    netpage::StoreText(m_password, m_block.platformPassword, sizeof m_block.platformPassword, true);
    m_block.platformNumber3 = heartbeat;
    m_block.changeWord |= NetworkChange::Platform;
    return true;
}
