#pragma once
// CNetworkDDNSPane (pane 4222): dynamic DNS on or off, the provider (three public services from
// the settings; the device keeps the place in the list), the device's host name and the provider
// account, a writer of the network block (type 1, change bit 0x80). Apply (4312) checks the
// provider, host name and user name while DDNS is on; save (4311) sends the block. The password
// is masked, as the dialog's other passwords are.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNetworkDDNSPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4312;
    static constexpr int kSave = 4311;
    static constexpr int kOnCheck = 2001;
    enum ControlId : UINT { kUserEdit = 1001, kPasswordEdit = 1002, kHostEdit = 1003, kProviderCombo = 1004 };

    const NetworkParamBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }

    CEdit m_user, m_password, m_host;
    CComboBox m_provider;
    zvUICheckBox* m_on = nullptr;

    DECLARE_MESSAGE_MAP()
};
