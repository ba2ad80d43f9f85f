/*
 * Shows and edits an arming timetable held in m_block. ShowDay copies one day record into the
 * controls, and ApplyControls copies the controls back into one record or, for the last entry,
 * into all of them. Edits therefore reach the block only through ApplyControls.
 */
#include "CTimerArmPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

constexpr TimeSegmentRows::Ids kRowIds{1004, 1008, 1012, 1016, 1020, 1024, 1028};
constexpr TimeSegmentRows::Layout kRowLayout{
    {65, 145, 230, 310}, {65, 145, 230, 310}, {302280, 302281, 302282, 302283}, {302290, 302291, 302292, 302293}};
constexpr int kOptionTops[4] = {105, 190, 270, 350};

}  // namespace

BEGIN_MESSAGE_MAP(CTimerArmPane, CParamPage)
    ON_WM_CREATE()
    ON_CBN_SELCHANGE(CTimerArmPane::kDay, OnDayChanged)
    ON_CONTROL_RANGE(EN_KILLFOCUS, 1004, 1027, OnTimeKillFocus)
    ON_COMMAND(CTimerArmPane::kClear, OnClear)
    ON_COMMAND(CTimerArmPane::kApply, OnApplyCommand)
    ON_COMMAND(CTimerArmPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CTimerArmPane::CTimerArmPane() : rows_(kRowIds) {}

int CTimerArmPane::CreateControls() {
    if (!page::MakeComboBox(m_day, this, kDay) || !rows_.Create(this)) return 0;
    page::FillComboTexts(m_day, {302272, 302273, 302274, 302275, 302276, 302277, 302278, 302279});
    // Starts on the entry that FillControls shows, so the combo box and the segments agree.
    m_day.SetCurSel(kAllDays);
    return 1;
}

void CTimerArmPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddTextLabel(this, 302244, RECT{50, 25, 150, 49});
    page::AddAnchor(this, m_day, RECT{160, 25, 340, 43}, 7);
    rows_.Build(this, kRowLayout);
    for (int k = 0; k < 4; ++k) {
        const int y = kOptionTops[k];
        page::AddTextLabel(this, 302284, RECT{50, y, 150, y + 24});
        for (int i = 0; i < 4; ++i) {
            const int x = 160 + 110 * i;
            // Segment 2, option 3 gets ID 1032 + 8 + 3 = 1043 and x = 160 + 330 = 490.
            m_options[k][i] = page::AddCheckBox(this, kFirstOption + 4 * k + i, GetLangText(302285 + i),
                                                RECT{x, y, x + 100, y + 24}, 3);
        }
    }
    page::AddButton(this, kClear, 302289, RECT{120, 410, 200, 435}, 7);
    page::AddButton(this, kApply, 300389, RECT{285, 410, 365, 435}, 7);
    page::AddButton(this, kSave, 300388, RECT{450, 410, 530, 435}, 7);
}

int CTimerArmPane::OnCreate(LPCREATESTRUCT cs) {
    // The edits are limited before the block is asked for.
    if (CViewBaseWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kPageBackground);
    rows_.LimitEdits();
    RequestParam();
    return 0;
}

void CTimerArmPane::ShowDay(int day) {
    // Nothing is shown before the block has loaded or when the combo box has no selection (-1).
    if (!IsLoaded() || day < 0 || day >= ArmScheduleBlock::kDays) return;
    for (int k = 0; k < 4; ++k) {
        const ArmSegment& s = m_block.days[day][k];
        rows_.ShowSegment(k, s.start, s.end, s.enable != 0);
        // Bit i holds option i, so options of 0x05 ticks boxes 0 and 2.
        for (int i = 0; i < 4; ++i) page::SetChecked(m_options[k][i], (s.options >> i) & 1);
    }
}

void CTimerArmPane::OnClear() {
    // Only the controls are emptied; the block keeps its values until they are applied.
    rows_.Clear();
    for (auto& segment : m_options)
        for (zvUICheckBox* box : segment) page::SetChecked(box, false);
}

bool CTimerArmPane::ApplyControls() {
    const int d = m_day.GetCurSel();
    if (d < 0 || d >= ArmScheduleBlock::kDays) return false;
    // Day 2 gives the range 2 to 2 and sets bit 2 (value 4) in changedDays. The last entry runs
    // from 0 through its own record and marks each one.
    const int first = d == kAllDays ? 0 : d, last = d == kAllDays ? kAllDays : d;
    for (int day = first; day <= last; ++day) {
        m_block.changedDays |= 1u << day;
        for (int k = 0; k < 4; ++k) {
            ArmSegment& s = m_block.days[day][k];
            // The upper four bits have no boxes and must survive: 0xA3 with boxes 0 and 3 ticked
            // becomes 0xA9.
            uint8_t options = uint8_t(s.options & 0xF0);
            for (int i = 0; i < 4; ++i) options = uint8_t(options | (page::Checked(m_options[k][i]) << i));
            s.options = options;
            const TimeSegmentRows::Segment read = rows_.ReadSegment(k);
            s.enable = read.enabled ? 1 : 0;
            s.start = read.start;
            s.end = read.end;
        }
    }
    return true;
}
