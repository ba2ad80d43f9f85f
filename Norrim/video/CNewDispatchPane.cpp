/*
 * Edits recording schedules through one set of fields that shows one channel, day and kind at a
 * time. ShowPeriods fills the fields from m_block, and OnApplyCommand reads them once and writes
 * the result to one or many channel and day records of the selected kind. The last day entry means
 * all days and has no single record to show, so choosing it leaves the fields as they are.
 * OnFieldKillFocus corrects a number out of range when its field loses the focus.
 */
#include "CNewDispatchPane.h"

#include "framework/ChannelCombos.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {
constexpr int kAllChannelsText = 301074;
constexpr int kDays = ScheduleBlock::kDays;
}  // namespace

BEGIN_MESSAGE_MAP(CNewDispatchPane, CParamPage)
    ON_CBN_SELCHANGE(CNewDispatchPane::kChannelCombo, OnSelectionChange)
    ON_CBN_SELCHANGE(CNewDispatchPane::kKindCombo, OnSelectionChange)
    ON_CBN_SELCHANGE(CNewDispatchPane::kDayCombo, OnSelectionChange)
    ON_CONTROL_RANGE(EN_KILLFOCUS, CNewDispatchPane::kStartHour, CNewDispatchPane::kLastEdit, OnFieldKillFocus)
    ON_COMMAND(CNewDispatchPane::kDefault, OnDefaultCommand)
    ON_COMMAND(CNewDispatchPane::kApply, OnApplyCommand)
    ON_COMMAND(CNewDispatchPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNewDispatchPane::CreateControls() {
    if (!page::MakeComboBox(m_channel, this, kChannelCombo) || !page::MakeComboBox(m_kind, this, kKindCombo) ||
        !page::MakeComboBox(m_day, this, kDayCombo))
        return 0;
    page::FillComboTexts(m_kind, {302253, 302254});
    page::FillComboTexts(m_day, {302255, 302256, 302257, 302258, 302259, 302260, 302261, 302262});
    // The 24 edits have consecutive ids, which Edit turns into an index by taking off kStartHour:
    // 1017, the end minute of the second period, is m_edits[13].
    for (UINT id = kStartHour; id <= kLastEdit; ++id) {
        if (!page::MakeEdit(Edit(id), this, id)) return 0;
        Edit(id).LimitText(2);
    }
    return 1;
}

void CNewDispatchPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddTextLabel(this, 301060, RECT{50, 25, 150, 49});
    page::AddAnchor(this, m_channel, RECT{160, 25, 340, 43}, 7);
    page::AddTextLabel(this, 302243, RECT{50, 65, 150, 89});
    page::AddAnchor(this, m_kind, RECT{160, 65, 340, 83}, 7);
    page::AddTextLabel(this, 302244, RECT{50, 105, 150, 129});
    page::AddAnchor(this, m_day, RECT{160, 105, 340, 123}, 7);
    for (int p = 0; p < ScheduleBlock::kPeriods; ++p) {
        // The rows lie 40 units apart, and the label and check box texts alternate: the third row,
        // p = 2, starts at 240 and uses 302249 and 302250.
        const int y = 160 + 40 * p;
        page::AddTextLabel(this, 302245 + 2 * p, RECT{50, y, 150, y + 25});
        const UINT fields[6] = {UINT(kStartHour + p), UINT(kStartMinute + p), UINT(kStartSecond + p),
                                UINT(kEndHour + p),   UINT(kEndMinute + p),   UINT(kEndSecond + p)};
        const int xs[6] = {160, 210, 260, 370, 420, 470};
        for (int f = 0; f < 6; ++f) page::AddAnchor(this, Edit(fields[f]), RECT{xs[f], y, xs[f] + 30, y + 20}, 7);
        for (int x : {195, 245, 405, 455}) page::AddLabel(this, L":", RECT{x, y - 2, x + 10, y + 23});
        m_periodOn[p] = page::AddCheckBox(this, kFirstPeriodCheck + p, GetLangText(302246 + 2 * p),
                                          RECT{530, y, 610, y + 24}, 7);
    }
    page::AddButton(this, kDefault, 302263, RECT{120, 400, 200, 425}, 7);
    page::AddButton(this, kApply, 301073, RECT{285, 400, 365, 425}, 7);
    page::AddButton(this, kSave, 301072, RECT{450, 400, 530, 425}, 7);
}

void CNewDispatchPane::FillControls() {
    FillChannelComboWithAll(m_channel, ScheduleBlock::kChannels, kAllChannelsText);
    m_channel.SetCurSel(0);
    // The first channel, day and kind.
    m_day.SetCurSel(0);
    m_kind.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the periods have to be shown by an explicit call.
    ShowPeriods();
}

void CNewDispatchPane::ShowPeriods() {
    const int channel = SelectedSingleChannel(m_channel, ScheduleBlock::kChannels);
    const int day = m_day.GetCurSel();
    const int kind = m_kind.GetCurSel();
    // The test against the count less one turns away the all-days entry; the one against kDays
    // keeps the index inside the table.
    if (!IsLoaded() || channel < 0 || day < 0 || day >= m_day.GetCount() - 1 || day >= kDays) return;
    if (kind < 0 || kind >= ScheduleBlock::kKinds) return;
    for (int p = 0; p < ScheduleBlock::kPeriods; ++p) {
        const SchedulePeriod& e = m_block.periods[channel][day][kind][p];
        page::SetChecked(m_periodOn[p], e.on != 0);
        // Times are minutes of the day: 510 shows as 08 and 30.
        Edit(UINT(kStartHour + p)).SetWindowText(page::TwoDigits(e.start / 60));
        Edit(UINT(kStartMinute + p)).SetWindowText(page::TwoDigits(e.start % 60));
        Edit(UINT(kEndHour + p)).SetWindowText(page::TwoDigits(e.end / 60));
        Edit(UINT(kEndMinute + p)).SetWindowText(page::TwoDigits(e.end % 60));
        Edit(UINT(kStartSecond + p)).SetWindowText(L"00");
        Edit(UINT(kEndSecond + p)).SetWindowText(L"00");
    }
}

void CNewDispatchPane::OnFieldKillFocus(UINT id) {
    const int n = page::NumberOf(Edit(id));
    // The tests lean on the id order: 1004 to 1011 are hours, 1012 to 1019 minutes and the rest
    // seconds. A 27 in an hour field becomes 23, a 75 in a minute field 59, and a 75 in a second
    // field 00.
    if (id < kStartMinute) {
        if (n > 23 || n < 0) Edit(id).SetWindowText(L"23");
    } else if (id < kStartSecond) {
        if (n > 59 || n < 0) Edit(id).SetWindowText(L"59");
    } else if (n > 59 || n < 0) {
        Edit(id).SetWindowText(L"00");
    }
}

void CNewDispatchPane::OnDefaultCommand() {
    // SetCurSel raises no CBN_SELCHANGE, so ShowPeriods does not run and overwrite the fields set
    // below. m_block stays as it is until an apply.
    m_kind.SetCurSel(0);
    m_day.SetCurSel(m_day.GetCount() - 1);
    m_channel.SetCurSel(m_channel.GetCount() - 1);
    for (int p = 0; p < ScheduleBlock::kPeriods; ++p) {
        page::SetChecked(m_periodOn[p], p == 0);
        // The first period covers 00:00 to 23:59 and is on; the others are off with zero times.
        const bool whole = p == 0;
        Edit(UINT(kStartHour + p)).SetWindowText(L"00");
        Edit(UINT(kStartMinute + p)).SetWindowText(L"00");
        Edit(UINT(kStartSecond + p)).SetWindowText(L"00");
        Edit(UINT(kEndHour + p)).SetWindowText(whole ? L"23" : L"00");
        Edit(UINT(kEndMinute + p)).SetWindowText(whole ? L"59" : L"00");
        Edit(UINT(kEndSecond + p)).SetWindowText(L"00");
    }
}

void CNewDispatchPane::OnApplyCommand() {
    if (!IsLoaded()) return;
    const int selected = m_channel.GetCurSel();
    const int day = m_day.GetCurSel();
    const int kind = m_kind.GetCurSel();
    if (selected < 0 || day < 0) return;
    const bool allChannels = IsAllChannelsSelected(m_channel);
    const bool allDays = day == m_day.GetCount() - 1;
    const int single = allChannels ? -1 : ChannelOfEntry(m_channel, selected, ScheduleBlock::kChannels);
    if (!allChannels && single < 0) return;
    const int usable = UsableChannelCount(ScheduleBlock::kChannels);

    // The bits add up over several applies; eight usable channels give 0xFF.
    if (allChannels) {
        for (int c = 0; c < usable; ++c) m_block.changedChannels |= 1u << c;
    } else {
        m_block.changedChannels |= 1u << single;
    }
    if (kind < 0 || kind >= ScheduleBlock::kKinds) return;

    // The fields are read once, ahead of the loops, so the target records all get the same values.
    // A period that is off is stored with start and end 0, whatever its fields hold; a start of
    // 08:30 on a period that is on becomes 510.
    SchedulePeriod values[ScheduleBlock::kPeriods];
    for (int p = 0; p < ScheduleBlock::kPeriods; ++p) {
        const bool on = page::Checked(m_periodOn[p]);
        values[p].on = on ? 1 : 0;
        values[p].start = on ? uint16_t(page::NumberOf(Edit(UINT(kStartHour + p))) * 60 +
                                        page::NumberOf(Edit(UINT(kStartMinute + p))))
                             : 0;
        values[p].end = on ? uint16_t(page::NumberOf(Edit(UINT(kEndHour + p))) * 60 +
                                      page::NumberOf(Edit(UINT(kEndMinute + p))))
                           : 0;
    }
    auto write = [&](int c, int d) {
        for (int p = 0; p < ScheduleBlock::kPeriods; ++p) {
            SchedulePeriod& e = m_block.periods[c][d][kind][p];
            e.on = values[p].on;
            e.start = values[p].start;
            e.end = values[p].end;
        }
    };
    // A single channel is a range of one, so one loop serves both cases.
    const int firstChannel = allChannels ? 0 : single;
    const int lastChannel = allChannels ? usable - 1 : single;
    for (int c = firstChannel; c <= lastChannel; ++c) {
        if (allDays) {
            for (int d = 0; d < kDays; ++d) write(c, d);
        } else if (day < kDays) {
            write(c, day);
        }
    }
}
