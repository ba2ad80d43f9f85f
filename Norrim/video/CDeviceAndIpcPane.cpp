/*
 * Moves one channel's binding between the controls and its record in the tree pane's block.
 * ShowRecord fills the controls from the record, and OnApplyCommand writes them back and marks the
 * channel as changed. OnSaveCommand sends the block as it stands, so edits must be applied before
 * they are saved. The four service texts have no control: services_ carries them from a record, a
 * reply or a chosen camera to the next apply.
 */
#include "CDeviceAndIpcPane.h"

#include "CNVRTreeCameraPane.h"
#include "IpcCommands.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamRequests.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

namespace {

// The record's four service texts, field by field.
char* ServiceFieldOf(IpcChannelRecord& r, int index, size_t* size) {
    // The pointer leads into r itself, so r must outlive its use, and size is that field's full
    // capacity. Any index other than 0 to 2 gives the fourth field.
    switch (index) {
    case 0: *size = sizeof r.service1; return r.service1;
    case 1: *size = sizeof r.service2; return r.service2;
    case 2: *size = sizeof r.service3; return r.service3;
    default: *size = sizeof r.service4; return r.service4;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceAndIpcPane, CParamPage)
    ON_WM_CREATE()
    ON_CBN_SELCHANGE(CDeviceAndIpcPane::kProtocolCombo, OnProtocolChange)
    ON_EN_CHANGE(CDeviceAndIpcPane::kRemoteChannelEdit, OnRemoteChannelChange)
    ON_COMMAND(CDeviceAndIpcPane::kApply, OnApplyCommand)
    ON_COMMAND(CDeviceAndIpcPane::kSave, OnSaveCommand)
    ON_REGISTERED_MESSAGE(WM_IPCDOMAINPORTSET, OnCameraChosen)
END_MESSAGE_MAP()

CDeviceAndIpcPane::CDeviceAndIpcPane() : CParamPage(0, nullptr, 0) {}

int CDeviceAndIpcPane::CreateControls() {
    // The chain stops at the first control that cannot be made, and 0 reports the failure.
    if (!page::MakeComboBox(m_protocol, this, kProtocolCombo) || !page::MakeEdit(m_address, this, kAddressEdit, 0) ||
        !page::MakeEdit(m_port, this, kPortEdit) || !page::MakeEdit(m_user, this, kUserEdit) ||
        !page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD) ||
        !page::MakeEdit(m_remoteChannel, this, kRemoteChannelEdit, 0))
        return 0;
    // The entries must stand in the order of the protocol codes, because the code is used directly
    // as the combo index when a record is shown and when it is applied.
    page::FillComboStrings(m_protocol, {IpcProtocolName(0), IpcProtocolName(1), IpcProtocolName(2)});
    m_remoteChannel.ShowWindow(SW_HIDE);
    return 1;
}

void CDeviceAndIpcPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 620, 408};
    page::AddFrame(this, RECT{5, 10, 615, 378});
    page::AddFrame(this, RECT{50, 30, 550, 328});
    page::AddTextLabel(this, 301180, RECT{140, 40, 200, 64});
    page::AddLabel(this, GetNorrimApp().m_strCameraChannel, RECT{240, 40, 300, 64});
    m_checks[0] = page::AddCheckBox(this, kEnabledCheck, GetLangText(301181), RECT{330, 40, 390, 64}, 3);
    m_checks[1] = page::AddCheckBox(this, kSyncTimeCheck, GetLangText(301182), RECT{445, 40, 505, 64}, 3);
    page::AddTextLabel(this, 301183, RECT{140, 78, 200, 102});
    page::AddAnchor(this, m_protocol, RECT{241, 80, 391, 104}, 3);
    page::AddAnchor(this, m_remoteChannel, RECT{420, 78, 480, 102}, 3);
    page::AddTextLabel(this, 301184, RECT{140, 120, 200, 144});
    m_checks[2] = page::AddCheckBox(this, kMainStreamCheck, GetLangText(301185), RECT{240, 120, 300, 144}, 3);
    m_checks[3] = page::AddCheckBox(this, kSubStreamCheck, GetLangText(301186), RECT{330, 120, 390, 144}, 3);
    page::AddTextLabel(this, 301187, RECT{140, 160, 220, 184});
    page::AddAnchor(this, m_address, RECT{240, 160, 360, 184}, 7);
    page::AddTextLabel(this, 301188, RECT{140, 200, 200, 224});
    page::AddAnchor(this, m_port, RECT{241, 200, 361, 224}, 7);
    page::AddTextLabel(this, 301189, RECT{140, 240, 200, 264});
    page::AddAnchor(this, m_user, RECT{241, 240, 361, 264}, 7);
    page::AddTextLabel(this, 301190, RECT{140, 280, 200, 304});
    page::AddAnchor(this, m_password, RECT{241, 280, 361, 304}, 7);
    m_pApply = page::AddButton(this, kApply, 301192, RECT{80, 340, 160, 365}, 6);
    m_pSave = page::AddButton(this, kSave, 301191, RECT{280, 340, 360, 365}, 6);
}

int CDeviceAndIpcPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    // Set before the early returns below, so the handle is known even when the pane stays empty or
    // disabled.
    GetNorrimApp().m_hBindingPaneWnd = m_hWnd;
    CNVRTreeCameraPane* pane = CNVRTreeCameraPane::Find();
    // Before the block has arrived the pane stays empty.
    if (!pane || !pane->IsBindingReceived()) return 0;
    // Null here means the chosen channel's number is outside the block's records, as the pane and
    // the block were checked above.
    IpcChannelRecord* record = ChosenRecord();
    if (!pane->IsIpcChannelSelected() || !record) {
        DisableAll();
        return 0;
    }
    ShowRecord(*record);
    return 0;
}

IpcChannelRecord* CDeviceAndIpcPane::ChosenRecord(CNVRTreeCameraPane** found) const {
    CNVRTreeCameraPane* pane = CNVRTreeCameraPane::Find();
    // The pane is handed out before the checks, so it may be set even when the result is null.
    if (found) *found = pane;
    if (!pane || !pane->IsBindingReceived()) return nullptr;
    const int n = LeadingNumber(GetNorrimApp().m_strCameraChannel);
    // Channel numbers start at 1 and records at 0: channel 5 uses channels[4], while 0 or 17 has
    // no record. The result points into the pane's own block, so writing through it changes what a
    // save sends.
    if (n < 1 || n > IpcBindingBlock::kChannels) return nullptr;
    return &pane->Binding().channels[n - 1];
}

void CDeviceAndIpcPane::DisableAll() {
    // The remote channel edit is not in this list; CreateControls hides it, and it is shown only
    // when the combo holds Quellin. The check boxes and buttons below are made in BuildUI, which
    // must have run first.
    for (CWnd* control : {static_cast<CWnd*>(&m_protocol), static_cast<CWnd*>(&m_address), static_cast<CWnd*>(&m_port),
                          static_cast<CWnd*>(&m_user), static_cast<CWnd*>(&m_password)})
        control->EnableWindow(FALSE);
    for (zvUICheckBox* box : m_checks) box->SetState(zvUIBtn::kDisabled);
    m_pApply->SetState(zvUIBtn::kDisabled);
    m_pSave->SetState(zvUIBtn::kDisabled);
}

void CDeviceAndIpcPane::ShowRecord(const IpcChannelRecord& r) {
    page::SetChecked(m_checks[0], r.enabled != 0);
    page::SetChecked(m_checks[1], r.syncTime != 0);
    // Must come before the next call, which reads the protocol from the combo and not from the
    // record.
    m_protocol.SetCurSel(r.protocol);
    ShowRemoteChannelForProtocol();
    // The record counts remote channels from 0 and the edit from 1: a stored 3 is shown as 4, and
    // apply takes the 1 off again.
    m_remoteChannel.SetWindowText(page::Decimal(r.remoteChannel + 1));
    // Bit 0 of streamFlags is the main stream and bit 1 the sub stream, so a value of 3 checks
    // both boxes.
    page::SetChecked(m_checks[2], r.streamFlags & 1);
    page::SetChecked(m_checks[3], r.streamFlags & 2);
    m_address.SetWindowText(AnsiFieldText(r.address, sizeof r.address));
    m_port.SetWindowText(page::Decimal(r.port));
    m_user.SetWindowText(AnsiFieldText(r.user, sizeof r.user));
    m_password.SetWindowText(AnsiFieldText(r.password, sizeof r.password));
    // ServiceFieldOf needs a record it may change, and r is const, so the texts are read from a
    // copy.
    IpcChannelRecord copy = r;
    for (int i = 0; i < 4; ++i) {
        size_t size = 0;
        const char* field = ServiceFieldOf(copy, i, &size);
        services_[i] = AnsiFieldText(field, size);
    }
}

void CDeviceAndIpcPane::ShowRemoteChannelForProtocol() {
    m_remoteChannel.ShowWindow(m_protocol.GetCurSel() == IpcProtocol::Quellin ? SW_SHOW : SW_HIDE);
}

void CDeviceAndIpcPane::OnRemoteChannelChange() {
    const int n = page::NumberOf(m_remoteChannel);
    // Numbers outside 1 to 32 are replaced, so 33 becomes 4. Setting the text raises the change
    // notification again, but 4 is in range and the second pass ends there.
    if (n > 32 || n < 1) m_remoteChannel.SetWindowText(L"4");
}

void CDeviceAndIpcPane::OnApplyCommand() {
    CNVRTreeCameraPane* pane = nullptr;
    IpcChannelRecord* record = ChosenRecord(&pane);
    if (!record) return;
    // Writes straight into the tree pane's block; nothing is saved to the recorder until
    // OnSaveCommand.
    IpcChannelRecord& r = *record;
    r.enabled = uint8_t(page::Checked(m_checks[0]));
    r.syncTime = uint8_t(page::Checked(m_checks[1]));
    remoteChannelNumber_ = page::NumberOf(m_remoteChannel) - 1;
    r.remoteChannel = uint8_t(remoteChannelNumber_);
    // Without a selection the combo gives -1, which the cast would turn into 255, so the record
    // then keeps its old protocol.
    if (m_protocol.GetCurSel() >= 0) r.protocol = uint8_t(m_protocol.GetCurSel());
    // Only the two stream bits are replaced: flags of 7 with just the sub stream checked become 6,
    // which keeps bit 2.
    r.streamFlags = uint8_t((r.streamFlags & ~3u) | (page::Checked(m_checks[2]) ? 1u : 0u) | (page::Checked(m_checks[3]) ? 2u : 0u));
    CString text;
    m_address.GetWindowText(text);
    CopyAnsiToField(r.address, sizeof r.address, text);
    r.port = uint16_t(page::NumberOf(m_port));
    m_user.GetWindowText(text);
    CopyAnsiToField(r.user, sizeof r.user, text);
    m_password.GetWindowText(text);
    CopyAnsiToField(r.password, sizeof r.password, text);
    for (int i = 0; i < 4; ++i) {
        size_t size = 0;
        char* field = ServiceFieldOf(r, i, &size);
        // These texts come from services_, so those of a camera taken from the search list reach
        // the record here.
        CopyAnsiToField(field, size, services_[i]);
    }
    // ONVIF cameras tell their port and services through the recorder; the reply fills them in.
    if (r.protocol == IpcProtocol::Onvif) SendIpcCommand(m_hWnd, r, IpcOperation::Services);
    const int n = LeadingNumber(GetNorrimApp().m_strCameraChannel);
    // A record was found, so pane is not null and n is 1 to 16, which keeps the shift within the
    // mask. Channel 5 sets bit 4, the value 0x10.
    pane->Binding().changedChannels |= 1u << (n - 1);
}

void CDeviceAndIpcPane::OnOtherReply(const uint8_t* data, size_t length) {
    IpcChannelRecord reply{};
    // A reply that cannot be read as a record, or that finds no chosen record, changes nothing.
    // From a good one only the port and the service texts are taken; the other fields keep what
    // apply wrote.
    if (!ReadIpcRecord(data, length, &reply)) return;
    IpcChannelRecord* record = ChosenRecord();
    if (!record) return;
    record->port = reply.port;
    m_port.SetWindowText(page::Decimal(reply.port));
    for (int i = 0; i < 4; ++i) {
        size_t size = 0;
        // The text is kept in services_ as well as in the record; otherwise the next apply would
        // write the older text back over it.
        services_[i] = AnsiFieldText(ServiceFieldOf(reply, i, &size), size);
        char* field = ServiceFieldOf(*record, i, &size);
        CopyAnsiToField(field, size, services_[i]);
    }
}

void CDeviceAndIpcPane::OnSaveCommand() {
    CNVRTreeCameraPane* pane = CNVRTreeCameraPane::Find();
    // No chosen record is needed, since the whole block is sent, but a block that has not arrived
    // must not be.
    if (!pane || !pane->IsBindingReceived()) return;
    SaveParamBlock(&pane->Binding(), sizeof(IpcBindingBlock), ParamType::IpcBinding, this);
}

LRESULT CDeviceAndIpcPane::OnCameraChosen(WPARAM, LPARAM lParam) {
    // The message carries a pointer to a record. Its values are copied into the controls and
    // services_ and the pointer is not kept, so the record is needed only during the call.
    const auto* r = reinterpret_cast<const IpcChannelRecord*>(lParam);
    if (!r) return 0;
    page::SetChecked(m_checks[2], true);
    page::SetChecked(m_checks[3], true);
    m_address.SetWindowText(AnsiFieldText(r->address, sizeof r->address));
    m_port.SetWindowText(page::Decimal(r->port));
    m_user.SetWindowText(AnsiFieldText(r->user, sizeof r->user));
    m_password.SetWindowText(AnsiFieldText(r->password, sizeof r->password));
    // As in ShowRecord, the selection has to be set before the remote channel edit is shown or
    // hidden. The channel's record stays as it was until apply.
    m_protocol.SetCurSel(r->protocol);
    ShowRemoteChannelForProtocol();
    IpcChannelRecord copy = *r;
    for (int i = 0; i < 4; ++i) {
        size_t size = 0;
        services_[i] = AnsiFieldText(ServiceFieldOf(copy, i, &size), size);
    }
    return 0;
}
