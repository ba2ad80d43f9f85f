/*
 * Maps a maintenance block to a time control and a row of day boxes, and back. FillControls shows
 * the block, OnAllDays copies the state of the last box to the seven before it, and ApplyControls
 * rebuilds the day bits and the time from the controls. DayBit is the one mapping between box and
 * bit, used in both directions. Disabled boxes are left unchanged when filling and count as
 * unticked when applying.
 */
#include "CSystemMaintenPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

// The bit of days that day box 2001 + k stands for: 2007 is bit 0, 2001-2006 bits 1-6.
constexpr uint8_t DayBit(int k) { return uint8_t(k == 6 ? 1 : 1 << (k + 1)); }

// A box as it counts: a disabled box is unticked.
bool Ticked(const zvUICheckBox* box) { return box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked(); }

}  // namespace

BEGIN_MESSAGE_MAP(CSystemMaintenPane, CParamPage)
    ON_COMMAND(CSystemMaintenPane::kAllDays, OnAllDays)
    ON_COMMAND(CSystemMaintenPane::kApply, OnApplyCommand)
    ON_COMMAND(CSystemMaintenPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CSystemMaintenPane::CreateControls() {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN;
    if (!m_time.Create(style, CRect(0, 0, 80, 22), this, kTime)) return 0;
    page::UseSharedFont(m_time);
    SYSTEMTIME midnight{};
    // SYSTEMTIME needs a valid date even though the control shows a time alone; an all-zero one
    // has month 0. The hour and minute stay 0, which is midnight.
    midnight.wYear = 1899, midnight.wMonth = 12, midnight.wDay = 30;
    m_time.SetTime(&midnight);
    return 1;
}

void CSystemMaintenPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 640, 397});
    page::AddFrame(this, RECT{80, 30, 580, 348});
    page::AddTextLabel(this, 300858, RECT{130, 40, 280, 64});
    page::AddAnchor(this, m_time, RECT{160, 70, 240, 94}, 7);
    page::AddTextLabel(this, 302426, RECT{130, 110, 280, 134});
    const RECT boxes[8] = {{160, 150, 240, 175}, {390, 150, 470, 175}, {160, 180, 240, 205}, {390, 180, 470, 205},
                           {160, 210, 240, 235}, {390, 210, 470, 235}, {160, 240, 240, 265}, {160, 280, 240, 305}};
    // Index k has control id 2001 + k and text 300850 + k. Indexes 0 to 6 are days; index 7 is the
    // all-days box, which has no bit in the block.
    for (int k = 0; k < 8; ++k)
        m_days[k] = page::AddCheckBox(this, kFirstDay + k, GetLangText(300850 + k), boxes[k], 3);
    page::AddButton(this, kApply, 300860, RECT{170, 360, 250, 385}, 7);
    page::AddButton(this, kSave, 300859, RECT{400, 360, 480, 385}, 7);
}

void CSystemMaintenPane::FillControls() {
    for (int k = 0; k < 7; ++k) {
        zvUICheckBox* box = m_days[k];
        // With days 0x03, bit 0 ticks box 2007 (k = 6) and bit 1 ticks box 2001 (k = 0).
        const bool on = (m_block.days & DayBit(k)) != 0;
        if (box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked() != on) page::SetChecked(box, on);
    }
    // An hour or minute out of range, such as the 0xFF stored for an invalid time, leaves the
    // control's time as it is.
    if (m_block.hour <= 23 && m_block.minute <= 59) {
        SYSTEMTIME t{};
        t.wYear = 1899, t.wMonth = 12, t.wDay = 30;
        t.wHour = m_block.hour, t.wMinute = m_block.minute;
        m_time.SetTime(&t);
    }
}

void CSystemMaintenPane::OnAllDays() {
    const bool on = Ticked(m_days[7]);
    for (int k = 0; k < 7; ++k) {
        zvUICheckBox* box = m_days[k];
        if (box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked() != on) page::SetChecked(box, on);
    }
}

bool CSystemMaintenPane::ApplyControls() {
    SYSTEMTIME t{};
    if (m_time.GetTime(&t) == GDT_VALID) {
        m_block.hour = uint8_t(t.wHour);
        m_block.minute = uint8_t(t.wMinute);
    } else {
        m_block.hour = m_block.minute = 0xFF;
    }
    // Starts from bit 7 as read and adds the ticked days. If 0x82 was read and boxes 2002 and 2007
    // are ticked, the result is 0x80 + 0x04 + 0x01 = 0x85.
    uint8_t days = m_block.days & 0x80;
    for (int k = 0; k < 7; ++k)
        if (Ticked(m_days[k])) days |= DayBit(k);
    m_block.days = days;
    m_block.applyMark = 1;
    return true;
}
