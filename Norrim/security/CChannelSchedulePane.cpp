/*
 * Runs the channel and day selectors and the segment rows for panes derived from it, which supply
 * the records through virtual methods. A selector change copies a record into the controls;
 * ApplyControls goes the other way, looping over the chosen channels and days. The derived pane's
 * fields travel along through ShowChannelFields, CheckChannelFields and WriteChannelFields.
 */
#include "CChannelSchedulePane.h"

#include "framework/ChannelCombos.h"
#include "framework/PageControls.h"

#include <algorithm>

namespace {
// The first six numbers step by four and cover 1020 to 1043, the range the kill-focus entry of the
// message map names; the two must change together.
constexpr TimeSegmentRows::Ids kRowIds{1020, 1024, 1028, 1032, 1036, 1040, 1050};
constexpr int kMaskBits = 32;
}  // namespace

BEGIN_MESSAGE_MAP(CChannelSchedulePane, CParamPage)
    ON_WM_CREATE()
    ON_CBN_SELCHANGE(CChannelSchedulePane::kChannel, OnChannelChanged)
    ON_CBN_SELCHANGE(CChannelSchedulePane::kDay, OnDayChanged)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1020, 1043, OnTimeKillFocus)
END_MESSAGE_MAP()

CChannelSchedulePane::CChannelSchedulePane(int type, void* block, size_t size, int allChannelsText)
    : CParamPage(type, block, size), rows_(kRowIds), allChannelsText_(allChannelsText) {}

// The cap at 32 matters to ApplyControls, where 1u << channel is undefined for a shift of 32 or
// more.
int CChannelSchedulePane::ChannelLimit() const { return UsableChannelCount(std::min(RecordCount(), kMaskBits)); }

int CChannelSchedulePane::CreateControls() {
    if (!page::MakeComboBox(m_channel, this, kChannel) || !page::MakeComboBox(m_day, this, kDay) || !rows_.Create(this))
        return 0;
    page::FillComboTexts(m_day, {302255, 302256, 302257, 302258, 302259, 302260, 302261, 302262});
    return 1;
}

void CChannelSchedulePane::BuildSchedule(const SelectorPlaces& places, const TimeSegmentRows::Layout& rows) {
    page::AddTextLabel(this, places.channelLabelText, places.channelLabel);
    page::AddAnchor(this, m_channel, places.channelList, 7);
    page::AddTextLabel(this, 302244, places.dayLabel);
    page::AddAnchor(this, m_day, places.dayList, 7);
    rows_.Build(this, rows);
}

int CChannelSchedulePane::OnCreate(LPCREATESTRUCT cs) {
    // The edits are limited before the block is asked for (the base asks as it is made).
    if (CViewBaseWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kPageBackground);
    rows_.LimitEdits();
    RequestParam();
    return 0;
}

void CChannelSchedulePane::FillControls() {
    FillChannelComboWithAll(m_channel, std::min(RecordCount(), kMaskBits), allChannelsText_);
    m_channel.SetCurSel(0);
    // Setting a selection from code sends no CBN_SELCHANGE, so the handler is called directly.
    OnChannelChanged();
}

void CChannelSchedulePane::OnChannelChanged() {
    const int c = SelectedSingleChannel(m_channel, ChannelLimit());
    const int d = m_day.GetCurSel();
    if (!IsLoaded() || c < 0 || d < 0 || d >= kDays - 1) return;
    rows_.ShowDay(Day(c, d));
    ShowChannelFields(c);
}

// The pane's own fields don't depend on the day, so they are not reloaded and unapplied input in
// them survives. With "all days" (index 7) the rows keep their contents, which Apply then writes
// to each day.
void CChannelSchedulePane::OnDayChanged() {
    const int c = SelectedSingleChannel(m_channel, ChannelLimit());
    const int d = m_day.GetCurSel();
    if (!IsLoaded() || c < 0 || d < 0 || d >= kDays - 1) return;
    rows_.ShowDay(Day(c, d));
}

bool CChannelSchedulePane::ApplyControls() {
    const int limit = ChannelLimit();
    const bool all = IsAllChannelsSelected(m_channel);
    const int c = SelectedSingleChannel(m_channel, limit);
    const int d = m_day.GetCurSel();
    if ((!all && c < 0) || d < 0) return false;
    if (!CheckChannelFields()) return false;
    const int first = all ? 0 : c, last = all ? limit - 1 : c;
    // Day index 2 gives the range 2 to 2; index 7 gives 0 to 7, so the eighth day record is
    // written too.
    const int firstDay = d == kDays - 1 ? 0 : d, lastDay = d == kDays - 1 ? kDays - 1 : d;
    for (int channel = first; channel <= last; ++channel) {
        for (int day = firstDay; day <= lastDay; ++day) rows_.WriteDay(Day(channel, day));
        // The mark is ORed in, so channels from earlier applies stay marked; channel 3 adds 0x08.
        ChangedChannels() |= 1u << channel;
        WriteChannelFields(channel);
    }
    return true;
}
