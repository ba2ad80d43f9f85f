#pragma once
// CChannelSchedulePane: what the detection and video-loss panes share: a block of channel records,
// each with a weekly schedule of four segments a day, chosen by a channel selector (the device's
// channels the block holds, then "all channels") and a day selector (seven days, then "all
// days"), with the four segment rows below them. Apply writes the rows and the pane's own record
// fields into every chosen channel and day and marks each channel written; the pane's checks run
// first, so a refused apply writes nothing. The channels offered stop at the block's records and
// at the 32 bits of the changed-channel mask.
#include "ArmingBlocks.h"
#include "TimeSegmentRows.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CChannelSchedulePane : public CParamPage {
public:
    enum ControlId : UINT { kChannel = 1001, kDay = 1011 };
    static constexpr int kDays = 8;  // day records; the last selector entry writes all of them

    // The channels the selectors offer and Apply may write.
    int ChannelLimit() const;

protected:
    CChannelSchedulePane(int type, void* block, size_t size, int allChannelsText);

    // The block's parts.
    virtual int RecordCount() const = 0;
    virtual TimeSegmentDay& Day(int channel, int day) = 0;
    virtual uint32_t& ChangedChannels() = 0;
    // The pane's own fields of a channel record.
    virtual void ShowChannelFields(int channel) = 0;
    // Whether the fields may be written; otherwise the pane says why.
    virtual bool CheckChannelFields() = 0;
    virtual void WriteChannelFields(int channel) = 0;

    // The selectors and the 24 time edits; the pane creates its own controls after them.
    int CreateControls() override;
    // The selectors and rows at the pane's places (the frames and fields are the pane's).
    struct SelectorPlaces {
        RECT channelLabel, channelList, dayLabel, dayList;
        int channelLabelText;
    };
    void BuildSchedule(const SelectorPlaces& places, const TimeSegmentRows::Layout& rows);
    int OnCreate(LPCREATESTRUCT cs);
    void FillControls() override;
    bool ApplyControls() override;

    void OnChannelChanged();
    void OnDayChanged();
    void OnTimeKillFocus(UINT id) { rows_.OnKillFocus(id); }

    CComboBox m_channel, m_day;
    TimeSegmentRows rows_;

private:
    int allChannelsText_;

    DECLARE_MESSAGE_MAP()
};
