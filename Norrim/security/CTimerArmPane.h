#pragma once
// CTimerArmPane (view 4421): the device's arming timetable (type 18): for the day record chosen
// (seven days, the last entry all of them), four segments, each a start, an end, an enable box and
// four options. Clear (4529) empties the controls, apply (4512) writes them into the chosen day
// records, save (4511) sends the block.
#include "ArmingBlocks.h"
#include "TimeSegmentRows.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CTimerArmPane : public CParamBlockPage<ArmScheduleBlock, ParamType::TimerArming> {
public:
    static constexpr int kClear = 4529;
    static constexpr int kApply = 4512;
    static constexpr int kSave = 4511;
    enum ControlId : UINT { kDay = 1001 };
    static constexpr int kFirstOption = 1032;  // 1032 + 4 k + i: option i of segment k
    static constexpr int kAllDays = ArmScheduleBlock::kDays - 1;

    CTimerArmPane();
    const ArmScheduleBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void FillControls() override { ShowDay(kAllDays); }
    bool ApplyControls() override;

    void ShowDay(int day);
    void OnDayChanged() { ShowDay(m_day.GetCurSel()); }
    void OnTimeKillFocus(UINT id) { rows_.OnKillFocus(id); }
    void OnClear();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CComboBox m_day;
    TimeSegmentRows rows_;
    zvUICheckBox* m_options[4][4] = {};

    DECLARE_MESSAGE_MAP()
};
