#pragma once
// CDevArmHddAbnormalPane (view 4443): the device's reactions to three kinds of disk abnormality
// (type 14): for the kind chosen, five options (one of them only for the second kind) and a
// switch. Apply (4524) writes the shown kind, save (4523) sends the block.
#include "ArmingBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CDevArmHddAbnormalPane : public CParamBlockPage<DiskAlarmBlock, ParamType::DiskAlarm> {
public:
    static constexpr int kApply = 4524;
    static constexpr int kSave = 4523;
    enum ControlId : UINT { kKind = 1011 };
    static constexpr int kSwitchBox = 1004;
    // The option boxes and their bits of the entry's option flags; 1008 shows for kind 1 only.
    static constexpr int kOptionBoxes[5] = {1001, 1005, 1002, 1003, 1008};
    static constexpr int kOptionBits[5] = {0, 2, 3, 5, 7};

    const DiskAlarmBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override { ShowEntry(0); }
    bool ApplyControls() override;

    void ShowEntry(int kind);
    void OnKindChanged() { ShowEntry(m_kind.GetCurSel()); }
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CComboBox m_kind;
    zvUICheckBox* m_switch = nullptr;
    zvUICheckBox* m_options[5] = {};

    DECLARE_MESSAGE_MAP()
};
