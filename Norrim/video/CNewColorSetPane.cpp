/*
 * Edits one colour period at a time in controls that stand between the operator and the page's
 * block. ShowPeriod copies a record into the controls, from the block's own periods or from the
 * device's defaults, and OnApplyCommand copies the controls back into the selected period of
 * m_block. Both do nothing until the block is loaded and a period is selected. Switching the
 * period shows m_block again, so control changes that were not applied are lost.
 */
#include "CNewColorSetPane.h"

#include "framework/ChannelCombos.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

constexpr int kSliderThumbImage = 202;

// A time of day as the device stores it (minutes) on the date-time controls' day.
SYSTEMTIME TimeOfDay(int minutes) {
    // The date is day zero of OLE automation dates; SetTime needs a valid date, but MinutesOf
    // ignores it. 510 minutes become 8:30, and 1439, 23:59, is the last value that fits a day.
    SYSTEMTIME st{};
    st.wYear = 1899;
    st.wMonth = 12;
    st.wDay = 30;
    st.wHour = WORD(minutes / 60);
    st.wMinute = WORD(minutes % 60);
    return st;
}

uint16_t MinutesOf(const CDateTimeCtrl& control) {
    SYSTEMTIME st{};
    control.GetTime(&st);
    // Seconds are dropped: 08:30:45 gives 510.
    return uint16_t(st.wHour * 60 + st.wMinute);
}

}  // namespace

BEGIN_MESSAGE_MAP(CNewColorSetPane, CParamPage)
    ON_WM_HSCROLL()
    ON_CBN_SELCHANGE(CNewColorSetPane::kPeriodCombo, OnPeriodChange)
    ON_COMMAND(CNewColorSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CNewColorSetPane::kSave, OnSaveCommand)
    ON_COMMAND(CNewColorSetPane::kLoadDefaults, OnLoadDefaults)
END_MESSAGE_MAP()

int CNewColorSetPane::CreateControls() {
    if (!page::MakeComboBox(m_period, this, kPeriodCombo)) return 0;
    page::FillComboTexts(m_period, {302264, 302265, 302266, 302267});
    const DWORD timeStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN;
    if (!m_start.Create(timeStyle, CRect(0, 0, 0, 0), this, kStartTime) ||
        !m_end.Create(timeStyle, CRect(0, 0, 0, 0), this, kEndTime))
        return 0;
    page::UseSharedFont(m_start);
    page::UseSharedFont(m_end);
    // Slider k, number label k and values[k] belong together throughout; the range 0 to 100 also
    // bounds what OnApplyCommand can store.
    for (int k = 0; k < 4; ++k) {
        zvSliderCtrl& slider = m_sliders[k];
        if (!slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, CRect(0, 0, 0, 0), this,
                           UINT(kFirstSlider + k)))
            return 0;
        slider.SetThumbImage(kSliderThumbImage);
        slider.SetRange(0, 100);
        slider.SetTicFreq(1);
        slider.SetPos(0);
    }
    return 1;
}

void CNewColorSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddTextLabel(this, 302268, RECT{50, 30, 130, 54});
    page::AddAnchor(this, m_period, RECT{160, 30, 310, 48}, 7);
    m_on = page::AddCheckBox(this, kOnCheck, GetLangText(301041), RECT{400, 30, 470, 55}, 7);
    page::AddTextLabel(this, 302269, RECT{50, 60, 130, 84});
    page::AddTextLabel(this, 302270, RECT{80, 90, 170, 114});
    page::AddAnchor(this, m_start, RECT{180, 90, 260, 112}, 7);
    page::AddTextLabel(this, 301040, RECT{320, 90, 410, 114});
    page::AddAnchor(this, m_end, RECT{420, 90, 500, 112}, 7);
    for (int k = 0; k < 4; ++k) {
        const int dy = 30 * k;
        page::AddTextLabel(this, 301043 + k, RECT{80, 136 + dy, 170, 160 + dy});
        page::AddAnchor(this, m_sliders[k], RECT{190, 140 + dy, 490, 156 + dy}, 7);
        m_numbers[k] = page::AddNumberLabel(this, L"25", RECT{510, 136 + dy, 570, 160 + dy}, 7);
    }
    page::AddTextLabel(this, 301047, RECT{50, 260, 110, 284});
    const int usable = UsableChannelCount(kChannelChecks);
    for (int k = 0; k < kChannelChecks; ++k) {
        // Eight boxes to a row: k = 9, channel 10, is column 1, row 1, with its left edge at 170
        // and its top at 310.
        const int column = k % 8, row = k / 8;
        const RECT box{115 + 55 * column, 280 + 30 * row, 155 + 55 * column, 305 + 30 * row};
        m_channels[k] = page::AddCheckBox(this, kFirstChannelCheck + k, page::Decimal(k + 1), box, 3);  // side by side: not stretched
        // Channels the device does not have are never changed by the page.
        if (k >= usable) m_channels[k]->SetState(zvUIBtn::kDisabled, 0);
    }
    page::AddButton(this, kLoadDefaults, 302271, RECT{120, 410, 200, 435}, 7);
    page::AddButton(this, kApply, 301049, RECT{285, 410, 365, 435}, 7);
    page::AddButton(this, kSave, 301048, RECT{450, 410, 530, 435}, 7);
}

void CNewColorSetPane::ShowPeriod(const ColourPeriod* records) {
    const int p = m_period.GetCurSel();
    // Without a selection GetCurSel gives -1, which must not index the records.
    if (!IsLoaded() || p < 0 || p >= ColourBlock::kPeriods) return;
    const ColourPeriod& r = records[p];
    const SYSTEMTIME start = TimeOfDay(r.start), end = TimeOfDay(r.end);
    m_start.SetTime(&start);
    m_end.SetTime(&end);
    for (int k = 0; k < 4; ++k) {
        // A value past the range puts the slider at its end; the number shows the value itself.
        m_sliders[k].SetPos(r.values[k]);
        m_sliders[k].Invalidate();
        m_numbers[k]->SetText(page::Decimal(r.values[k]) + L"%", 1);
    }
    page::SetChecked(m_on, r.on != 0);
    // Bit i stands for channel i + 1, so mask 0x5 ticks channels 1 and 3.
    for (int i = 0; i < UsableChannelCount(kChannelChecks); ++i) page::SetChecked(m_channels[i], (r.channelMask >> i) & 1);
}

void CNewColorSetPane::ShowSliderNumbers() {
    for (int k = 0; k < 4; ++k) m_numbers[k]->SetText(page::Decimal(m_sliders[k].GetPos()) + L"%", 1);
}

void CNewColorSetPane::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // All four labels are refreshed, whichever slider moved; a trackbar already has its new
    // position when WM_HSCROLL arrives.
    ShowSliderNumbers();
    CParamPage::OnHScroll(code, position, bar);
}

void CNewColorSetPane::OnApplyCommand() {
    const int p = m_period.GetCurSel();
    if (!IsLoaded() || p < 0 || p >= ColourBlock::kPeriods) return;
    ColourPeriod& r = m_block.periods[p];
    r.start = MinutesOf(m_start);
    r.end = MinutesOf(m_end);
    // Only usable channels are touched, so the mask bits of channels past them keep the value they
    // came with.
    for (int i = 0; i < UsableChannelCount(kChannelChecks); ++i) {
        if (page::Checked(m_channels[i]))
            r.channelMask |= 1u << i;
        else
            r.channelMask &= ~(1u << i);
    }
    r.on = uint8_t(page::Checked(m_on));
    // The values come from the sliders, not from the labels: a received 120 shows as 120% but is
    // written back as 100.
    for (int k = 0; k < 4; ++k) r.values[k] = int16_t(m_sliders[k].GetPos());
    m_block.appliedFlags |= (1u << p) | (1u << (p + 3));
}
