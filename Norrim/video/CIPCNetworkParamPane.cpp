/*
 * Shows a camera's network addresses and writes back the ones the operator changes. A read reply
 * fills payload_ and reported_ alike; a save puts the controls' values into payload_ and compares
 * it with reported_ to decide whether to send. The write goes out in a copy of the login dialog's
 * record, and that record is replaced only when a write reply arrives. OnOtherReply tells the two
 * replies apart by their length alone.
 */
#include "CIPCNetworkParamPane.h"

#include "CIPCLoginDlg.h"
#include "IpcCommands.h"

#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// strnlen stops at the end of the field, so a text that fills it without a closing zero is still
// read within bounds. inet_addr returns INADDR_NONE for a text it cannot read.
in_addr_t AddressOf(const char* field, size_t size) { return ::inet_addr(std::string(field, strnlen(field, size)).c_str()); }

// A dotted address text of a field shown in an address control; a text the system cannot read
// shows as 255.255.255.255.
void ShowAddress(CIPAddressCtrl& control, const char* field, size_t size) {
    const in_addr_t address = AddressOf(field, size);
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    control.SetAddress(b[0], b[1], b[2], b[3]);
}

// The three addresses the camera takes, as numbers: texts that read the same are the same.
bool SameAddresses(const IpcNetworkPayload& a, const IpcNetworkPayload& b) {
    return AddressOf(a.address, sizeof a.address) == AddressOf(b.address, sizeof b.address) &&
           AddressOf(a.netmask, sizeof a.netmask) == AddressOf(b.netmask, sizeof b.netmask) &&
           AddressOf(a.gateway, sizeof a.gateway) == AddressOf(b.gateway, sizeof b.gateway);
}

void StoreAddress(const CIPAddressCtrl& control, char* field, size_t size) {
    BYTE a = 0, b = 0, c = 0, d = 0;
    control.GetAddress(a, b, c, d);
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", a, b, c, d);
    std::memset(field, 0, size);
    std::memcpy(field, text, std::min(std::strlen(text), size - 1));
}

}  // namespace

BEGIN_MESSAGE_MAP(CIPCNetworkParamPane, CIpcCameraPane)
    ON_COMMAND(CIPCNetworkParamPane::kRead, OnReadCommand)
    ON_COMMAND(CIPCNetworkParamPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CIPCNetworkParamPane::CreateControls() {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The controls are made with empty rectangles; BuildUI gives them their places through
    // AddAnchor.
    if (!m_address.Create(style, CRect(0, 0, 0, 0), this, kAddressCtrl) ||
        !m_netmask.Create(style, CRect(0, 0, 0, 0), this, kNetmaskCtrl) ||
        !m_gateway.Create(style, CRect(0, 0, 0, 0), this, kGatewayCtrl) || !page::MakeEdit(m_mac, this, kMacEdit))
        return 0;
    for (CWnd* control : {static_cast<CWnd*>(&m_address), static_cast<CWnd*>(&m_netmask), static_cast<CWnd*>(&m_gateway)})
        page::UseSharedFont(*control);
    // The hardware address is for display: OnSaveCommand does not read this box, and payload_
    // keeps the value from the last read.
    m_mac.EnableWindow(FALSE);
    return 1;
}

void CIPCNetworkParamPane::BuildUI() {
    CIpcCameraPane::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 620, 408};
    page::AddFrame(this, RECT{5, 10, 615, 378});
    page::AddFrame(this, RECT{50, 40, 550, 308});
    page::AddLabel(this, L"IP", RECT{140, 80, 200, 104}, 3);
    page::AddAnchor(this, m_address, RECT{320, 80, 500, 104}, 3);
    page::AddTextLabel(this, 301220, RECT{140, 120, 220, 144}, 3);
    page::AddAnchor(this, m_netmask, RECT{320, 120, 500, 144}, 3);
    page::AddTextLabel(this, 301221, RECT{140, 160, 220, 184}, 3);
    page::AddAnchor(this, m_gateway, RECT{320, 160, 500, 184}, 3);
    page::AddTextLabel(this, 301222, RECT{140, 200, 220, 224}, 3);
    page::AddAnchor(this, m_mac, RECT{320, 200, 498, 224}, 3);
    page::AddButton(this, kRead, 301223, RECT{170, 330, 250, 355}, 3);
    page::AddButton(this, kSave, 301224, RECT{380, 330, 460, 355}, 3);
}

void CIPCNetworkParamPane::OnOtherReply(const uint8_t* data, size_t length) {
    if (length == sizeof(IpcChannelRecord)) {
        const auto* reply = reinterpret_cast<const IpcChannelRecord*>(data);
        std::memcpy(&payload_, reply->service4, sizeof payload_);
        reported_ = payload_;
        readAnswered_ = 1;
        ShowAddress(m_address, payload_.address, sizeof payload_.address);
        ShowAddress(m_gateway, payload_.gateway, sizeof payload_.gateway);
        ShowAddress(m_netmask, payload_.netmask, sizeof payload_.netmask);
        m_mac.SetWindowText(AnsiFieldText(payload_.macAddress, sizeof payload_.macAddress));
    } else if (length == kWriteReplyLength) {
        // The camera as the recorder now knows it: later commands start from this record.
        if (CIPCLoginDlg* login = CIPCLoginDlg::Find(); login && login->CameraRecord()) {
            // Only the record's own size is copied, which leaves out the one extra byte that marks
            // a write reply. Updating reported_ as well means that a second save of the same
            // addresses sends nothing.
            std::memcpy(login->CameraRecord(), data, sizeof(IpcChannelRecord));
            std::memcpy(&reported_, login->CameraRecord()->service4, sizeof reported_);
        }
    } else {
        std::memset(&payload_, 0, sizeof payload_);
    }
}

void CIPCNetworkParamPane::OnSaveCommand() {
    IpcChannelRecord* camera = Camera();
    // Without an answered read the payload holds nothing of the camera's.
    if (!camera || !readAnswered_) return;
    StoreAddress(m_address, payload_.address, sizeof payload_.address);
    StoreAddress(m_netmask, payload_.netmask, sizeof payload_.netmask);
    StoreAddress(m_gateway, payload_.gateway, sizeof payload_.gateway);
    // reported_ changes only when a reply arrives, so after a write that was not answered the same
    // addresses still differ from it and can be saved again.
    if (SameAddresses(payload_, reported_)) return;
    IpcChannelRecord copy = *camera;
    std::memcpy(copy.service4, &payload_, sizeof payload_);
    SendCommand(copy, IpcOperation::WriteNetwork, &OnIpcNetworkWriteResult);
}
