#pragma once
// CNewDispatchPane (view 4621): the recording schedules of the recorder's channels (type 10): for
// each channel and day entry, two kinds of schedule of four periods each (on flag, start, end).
// The operator picks a channel, a kind and a day, edits the four periods as hour, minute and
// second fields and applies them (4707) to that channel and day, to all days, all channels or
// both; save (4706) sends the whole block; 4720 puts a default schedule into the fields. Seconds
// are shown but never stored. Channels stop at the block's 32.
#include "VideoParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNewDispatchPane : public CParamBlockPage<ScheduleBlock, ParamType::ChannelSchedule> {
public:
    static constexpr int kDefault = 4720;
    static constexpr int kApply = 4707;
    static constexpr int kSave = 4706;
    static constexpr int kFirstPeriodCheck = 1028;  // 1028 to 1031
    enum ControlId : UINT {
        kChannelCombo = 1001,
        kKindCombo = 1002,
        kDayCombo = 1003,
        kStartHour = 1004,    // + period
        kEndHour = 1008,
        kStartMinute = 1012,
        kEndMinute = 1016,
        kStartSecond = 1020,
        kEndSecond = 1024,
        kLastEdit = 1027,
    };

    const ScheduleBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;

    CEdit& Edit(UINT id) { return m_edits[id - kStartHour]; }
    void ShowPeriods();
    void OnSelectionChange() { ShowPeriods(); }
    void OnFieldKillFocus(UINT id);
    void OnDefaultCommand();
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }

    CComboBox m_channel, m_kind, m_day;
    zvUICheckBox* m_periodOn[ScheduleBlock::kPeriods] = {};
    CEdit m_edits[24];

    DECLARE_MESSAGE_MAP()
};
