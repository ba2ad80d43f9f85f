/*
 * Reads the network block from the device, shows its clock fields and writes edits back into the
 * same copy. OnCreate asks for the block, and the answer comes later as a registered message that
 * OnParamValue copies into m_block before FillControls shows it. OnApply moves the controls into
 * that copy and OnSave sends it; both do nothing until m_loaded is set.
 */
#include "CNetworkTimeDlg.h"

#include "framework/NorrimSettings.h"
#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <cstring>

namespace {
// Zone z sits at list index z + 12 and has text id kFirstZoneText + z + 12: +8 is entry 20, text
// 300710. The list order, FillControls and OnApply all depend on this offset.
constexpr int kZones = 25;  // -12 to +12
constexpr int kFirstZoneText = 300690;
}  // namespace

BEGIN_MESSAGE_MAP(CNetworkTimeDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CNetworkTimeDlg::kApply, OnApply)
    ON_COMMAND(CNetworkTimeDlg::kSave, OnSave)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

CNetworkTimeDlg::CNetworkTimeDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 500, 400})) {}

int CNetworkTimeDlg::CreateControls() {
    if (!page::MakeEdit(m_number1, this, kNumber1Edit) || !page::MakeComboBox(m_zone, this, kZoneCombo) ||
        !page::MakeComboBox(m_server, this, kServerCombo) || !page::MakeEdit(m_number2, this, kNumber2Edit))
        return 0;
    for (int k = 0; k < kZones; ++k) m_zone.AddString(GetLangText(kFirstZoneText + k));
    m_zone.SetCurSel(20);  // +8
    // The names from the settings come first and the device's own server is the last entry. The
    // server is stored by its text, not by its index, so the order matters for display alone.
    for (const std::string& name : TimeServerNames()) m_server.AddString(AnsiToWide(name.c_str()));
    m_server.AddString(kDeviceServer);
    m_server.SetCurSel(0);
    return 1;
}

void CNetworkTimeDlg::BuildUI() {
    zvDialog::BuildUI();
    m_on = page::AddCheckBox(this, kOnCheck, GetLangText(300715), RECT{100, 70, 230, 95}, 7);
    page::AddTextLabel(this, 300719, RECT{100, 120, 200, 144});
    page::AddAnchor(this, m_server, RECT{220, 120, 400, 144}, 7);
    page::AddTextLabel(this, 300718, RECT{100, 160, 200, 184});
    page::AddAnchor(this, m_zone, RECT{220, 160, 400, 184}, 7);
    page::AddTextLabel(this, 300717, RECT{100, 200, 200, 224});
    page::AddAnchor(this, m_number2, RECT{220, 200, 270, 224}, 7);
    page::AddTextLabel(this, 300716, RECT{100, 240, 200, 264});
    page::AddAnchor(this, m_number1, RECT{220, 240, 270, 264}, 7);
    page::AddButton(this, kApply, 300721, RECT{120, 355, 200, 380}, 7);
    page::AddButton(this, kSave, 300720, RECT{320, 355, 400, 380}, 7);
}

int CNetworkTimeDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(302241), 0);
    // The request needs a window handle for the reply, so it comes after the base class has
    // created the window.
    RequestParamBlock(m_hWnd, ParamType::Network);
    return 0;
}

LRESULT CNetworkTimeDlg::OnParamValue(WPARAM length, LPARAM data) {
    const ParamReply reply = ParamReplyOf(data);
    const bool ownBlock = reply.kind == ParamReplyKind::Block && (reply.type == 0 || reply.type == ParamType::Network);
    // Replies of another kind or type are ignored. The length must match exactly because the
    // memcpy below reads sizeof m_block bytes from the reply.
    if (!ownBlock || length != sizeof m_block) return 0;
    std::memcpy(&m_block, reinterpret_cast<const void*>(data), sizeof m_block);
    m_loaded = 1;
    FillControls();
    return 0;
}

// m_loaded is left as it was: if no block has arrived yet, apply and save stay without effect.
LRESULT CNetworkTimeDlg::OnParamFailed(WPARAM, LPARAM) {
    AfxMessageBox(GetLangText(kTextReadFailed), MB_OK);
    return 0;
}

void CNetworkTimeDlg::FillControls() {
    page::SetChecked(m_on, m_block.timeOn != 0);
    const CString server = AnsiFieldText(m_block.timeServer, sizeof m_block.timeServer);
    for (int i = 0; i < m_server.GetCount(); ++i)
        if (m_server.GetLBText(i) == server) m_server.SetCurSel(i);
    // A zone outside the list shows no entry.
    m_zone.SetCurSel(m_block.timeZone >= -12 && m_block.timeZone <= 12 ? m_block.timeZone + 12 : -1);
    m_number1.SetWindowText(page::Decimal(m_block.timeNumber1));
    m_number2.SetWindowText(page::Decimal(m_block.timeNumber2));
}

void CNetworkTimeDlg::OnApply() {
    if (!m_loaded) return;
    m_block.timeOn = uint8_t(page::Checked(m_on));
    // Without an entry the zone stays as read.
    const int zone = m_zone.GetCurSel();
    // The reverse of the offset in FillControls: entry 0 gives -12, entry 20 gives 8.
    if (zone >= 0) m_block.timeZone = zone - 12;
    const int server = m_server.GetCurSel();
    if (server >= 0) CopyAnsiToField(m_block.timeServer, sizeof m_block.timeServer, m_server.GetLBText(server));
    m_block.timeNumber1 = page::NumberOf(m_number1);
    m_block.timeNumber2 = page::NumberOf(m_number2);
    // The bit is added with OR so that change bits already in the word survive.
    m_block.changeWord |= NetworkChange::Time;
}

// Sends the whole block as it stands after the last apply. Edits made in the controls since then
// are not included.
void CNetworkTimeDlg::OnSave() {
    if (m_loaded) SaveParamBlock(&m_block, sizeof m_block, ParamType::Network, this);
}
