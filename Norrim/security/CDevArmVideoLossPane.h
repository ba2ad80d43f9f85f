#pragma once
// CDevArmVideoLossPane (view 4442): the video-loss alarms of the device (type 15), channel by
// channel: two two-way switches, four options, a number of 0 to 255 and the weekly schedule.
// Apply (4522) refuses a number outside 0-255, before any channel is written; save (4521) sends
// the block.
#include "CChannelSchedulePane.h"

class CDevArmVideoLossPane : public CChannelSchedulePane {
public:
    static constexpr int kApply = 4522;
    static constexpr int kSave = 4521;
    enum FieldId : UINT { kSecondSwitch = 1002, kFirstSwitch = 1003, kNumber = 1010 };
    static constexpr int kOptionBoxes[4] = {1004, 1009, 1005, 1007};
    static constexpr int kOptionBits[4] = {0, 1, 3, 4};

    CDevArmVideoLossPane();
    const VideoLossBlock& Block() const { return m_block; }

protected:
    int RecordCount() const override { return VideoLossBlock::kChannels; }
    TimeSegmentDay& Day(int channel, int day) override { return m_block.channels[channel].days[day]; }
    uint32_t& ChangedChannels() override { return m_block.changedChannels; }
    void ShowChannelFields(int channel) override;
    bool CheckChannelFields() override;
    void WriteChannelFields(int channel) override;

    int CreateControls() override;
    void BuildUI() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    VideoLossBlock m_block{};
    CComboBox m_firstSwitch, m_secondSwitch;
    CEdit m_number;
    zvUICheckBox* m_options[4] = {};

    DECLARE_MESSAGE_MAP()
};
