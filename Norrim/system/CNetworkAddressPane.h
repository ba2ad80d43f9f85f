#pragma once
// CNetworkAddressPane (pane 4211): the device's wired IPv4 settings, DNS servers and MAC address,
// a writer of the network block (type 1, change bits 0x22). Radio 1007 lets the device obtain its
// address (the three address controls grey), 1008 sets it by hand. Apply (4302) refuses, writing
// nothing, an address that is not dotted IPv4 or a MAC text that does not read to its end; save
// (4301) sends the block.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUIRadioBox.h"

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CIPAddressCtrl.h"

class CNetworkAddressPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4302;
    static constexpr int kSave = 4301;
    static constexpr int kAutomaticRadio = 1007;
    static constexpr int kByHandRadio = 1008;
    enum ControlId : UINT { kMacEdit = 1001, kIpCtrl = 1002, kMaskCtrl = 1003, kGatewayCtrl = 1004, kDns1Ctrl = 1005, kDns2Ctrl = 1006 };

    const NetworkParamBlock& Block() const { return m_block; }

    // Reads hex pairs ("-" between them allowed) into the first bytes of mac; true when six were
    // read. A text the reading stops in is refused whole (mac untouched, false).
    static bool ParseMacText(const CString& text, uint8_t* mac);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void OnAutomatic() { EnableAddresses(false); }
    void OnByHand() { EnableAddresses(true); }
    void EnableAddresses(bool enable);
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CIPAddressCtrl m_address[5];  // IP, mask, gateway, first DNS, second DNS
    CEdit m_mac;
    zvUIRadioBox* m_automatic = nullptr;
    zvUIRadioBox* m_byHand = nullptr;

    DECLARE_MESSAGE_MAP()
};
