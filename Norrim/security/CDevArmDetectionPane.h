#pragma once
// CDevArmDetectionPane (view 4441): the detection alarms of the device (type 6), channel by
// channel: three two-way switches, a level of 1 to 8, four options and the weekly schedule. Apply
// (4520) refuses without a level, before any channel is written; save (4519) sends the block.
#include "CChannelSchedulePane.h"

class CDevArmDetectionPane : public CChannelSchedulePane {
public:
    static constexpr int kApply = 4520;
    static constexpr int kSave = 4519;
    enum FieldId : UINT { kFirstSwitch = 1002, kSecondSwitch = 1003, kThirdSwitch = 1004, kLevel = 1005 };
    // The option boxes and their bits of the record's option flags.
    static constexpr int kOptionBoxes[4] = {1006, 1010, 1007, 1009};
    static constexpr int kOptionBits[4] = {0, 2, 3, 4};

    CDevArmDetectionPane();
    const DetectionBlock& Block() const { return m_block; }

protected:
    int RecordCount() const override { return DetectionBlock::kChannels; }
    TimeSegmentDay& Day(int channel, int day) override { return m_block.channels[channel].days[day]; }
    uint32_t& ChangedChannels() override { return m_block.changedChannels; }
    void ShowChannelFields(int channel) override;
    bool CheckChannelFields() override;
    void WriteChannelFields(int channel) override;

    int CreateControls() override;
    void BuildUI() override;
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    DetectionBlock m_block{};
    CComboBox m_firstSwitch, m_secondSwitch, m_thirdSwitch, m_level;
    zvUICheckBox* m_options[4] = {};

    DECLARE_MESSAGE_MAP()
};
