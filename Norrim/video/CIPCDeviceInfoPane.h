#pragma once
// CIPCDeviceInfoPane (view 1343): the IP camera's model, maker, serial number and firmware
// (operation 6, shown only), and the camera's restart (1355, operation 1, after a question).
#include "CIpcCameraPane.h"

#include "platform/mfc/CEdit.h"

class CIPCDeviceInfoPane : public CIpcCameraPane {
public:
    CIPCDeviceInfoPane() : CIpcCameraPane(IpcOperation::ReadDeviceInfo) {}

    static constexpr int kDeviceAction = 1355;
    static constexpr size_t kPayloadSize = 128;

    const uint8_t* Payload() const { return payload_; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnOtherReply(const uint8_t* data, size_t length) override;
    void OnDeviceAction();

    uint8_t payload_[kPayloadSize] = {};
    CEdit m_edits[4];

    DECLARE_MESSAGE_MAP()
};
