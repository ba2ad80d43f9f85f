#pragma once
// CIPCNetworkParamPane (view 1341): the IP camera's address, subnet mask and gateway (operation 2
// reads, 3 writes) and its hardware address (shown only). A write that the recorder answers
// replaces the login dialog's camera record, so later commands reach the camera as it is now.
// Save sends nothing before the read was answered, nor when the three addresses are unchanged.
#include "CIpcCameraPane.h"

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CIPAddressCtrl.h"

class CIPCNetworkParamPane : public CIpcCameraPane {
public:
    CIPCNetworkParamPane() : CIpcCameraPane(IpcOperation::ReadNetwork) {}

    static constexpr int kRead = 1350;
    static constexpr int kSave = 1351;
    enum ControlId : UINT { kMacEdit = 1001, kAddressCtrl = 1002, kNetmaskCtrl = 1003, kGatewayCtrl = 1004 };
    // A write's reply is posted one byte longer than a read's.
    static constexpr size_t kWriteReplyLength = sizeof(IpcChannelRecord) + 1;

    const IpcNetworkPayload& Payload() const { return payload_; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnOtherReply(const uint8_t* data, size_t length) override;
    void OnReadCommand() { RequestRead(); }
    void OnSaveCommand();

    CIPAddressCtrl m_address, m_netmask, m_gateway;
    CEdit m_mac;
    IpcNetworkPayload payload_{};
    // The addresses as the camera last reported them: a save of the same sends nothing.
    IpcNetworkPayload reported_{};

    DECLARE_MESSAGE_MAP()
};
