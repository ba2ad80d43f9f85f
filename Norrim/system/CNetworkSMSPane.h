#pragma once
// CNetworkSMSPane (pane 4223): the device's SMS settings ("SSL", a number, three texts and a
// password), a writer of the network block (type 1, change bit 0x200). Apply (4314) takes the
// controls, save (4313) sends the block; button 4331 does nothing.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvEditPasswd.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class CNetworkSMSPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4314;
    static constexpr int kSave = 4313;
    static constexpr int kInertButton = 4331;
    static constexpr int kSslCheck = 2001;
    enum ControlId : UINT { kField2Edit = 1001, kField5Edit = 1002, kField3Edit = 1003, kPasswordEdit = 1004, kNumberEdit = 1005 };

    const NetworkParamBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_number, m_field2, m_field5, m_field3;
    zvEditPasswd m_password;
    zvUICheckBox* m_ssl = nullptr;

    DECLARE_MESSAGE_MAP()
};
