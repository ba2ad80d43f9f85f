#pragma once
// CNetworkPortPane (pane 4212): four port numbers and the UPnP switch, a writer of the network
// block (type 1, change bits 0x03). Apply (4304) refuses, writing nothing, a number that does not
// fit 16 bits; save (4303) sends the block.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class CNetworkPortPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4304;
    static constexpr int kSave = 4303;
    static constexpr int kUpnpCheck = 2001;
    enum ControlId : UINT { kPort1Edit = 1001, kPort2Edit = 1002, kPort3Edit = 1003, kPort4Edit = 1004 };

    const NetworkParamBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_ports[4];
    zvUICheckBox* m_upnp = nullptr;

    DECLARE_MESSAGE_MAP()
};
