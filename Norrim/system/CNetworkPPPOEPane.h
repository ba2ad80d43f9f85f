#pragma once
// CNetworkPPPOEPane (pane 4221): PPPoE dial-up on or off with its account, a writer of the
// network block (type 1, change bit 0x40). Apply (4310) asks for a user name while PPPoE is on;
// save (4309) sends the block. The password is masked, as the dialog's other passwords are.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class CNetworkPPPOEPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4310;
    static constexpr int kSave = 4309;
    static constexpr int kOnCheck = 2001;
    enum ControlId : UINT { kUserEdit = 1001, kPasswordEdit = 1002 };

    const NetworkParamBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }

    CEdit m_user, m_password;
    zvUICheckBox* m_on = nullptr;

    DECLARE_MESSAGE_MAP()
};
