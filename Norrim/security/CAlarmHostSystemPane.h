#pragma once
// CAlarmHostSystemPane (view 4411): the system values and switches of the alarm-host block (type
// 19): six numbers, a three-way choice and seven switches. Numbers are held to their ranges as
// they are typed; apply (4502) copies the controls into the page's copy, save (4501) sends it.
#include "AlarmHostBlock.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CAlarmHostSystemPane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr int kApply = 4502;
    static constexpr int kSave = 4501;
    enum ControlId : UINT { kEdit1 = 1001, kEdit2 = 1002, kEdit3 = 1003, kChoice = 1004, kEdit5 = 1005, kEdit6 = 1006, kEdit7 = 1007 };
    static constexpr int kFirstCheck = 2001;  // 2001 to 2007
    static constexpr int kChecks = 7;

    const AlarmHostBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void OnEditChange(UINT id);
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit& EditOf(UINT id);
    uint8_t& SwitchByte(int k);

    CEdit m_edit1, m_edit2, m_edit3;
    CComboBox m_choice;
    CEdit m_edit5, m_edit6, m_edit7;
    zvUICheckBox* m_checks[kChecks] = {};

    DECLARE_MESSAGE_MAP()
};
