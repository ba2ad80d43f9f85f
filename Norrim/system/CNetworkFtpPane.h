#pragma once
// CNetworkFtpPane (pane 4232): four FTP fields, a writer of the network block (type 1, change bit
// 0x100). Apply (4318) takes the controls, save (4317) sends the block.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvEditPasswd.h"

#include "platform/mfc/CEdit.h"

class CNetworkFtpPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4318;
    static constexpr int kSave = 4317;
    enum ControlId : UINT { kField1Edit = 1001, kField2Edit = 1002, kField3Edit = 1003, kPasswordEdit = 1004 };

    const NetworkParamBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_field1, m_field2, m_field3;
    zvEditPasswd m_password;

    DECLARE_MESSAGE_MAP()
};
