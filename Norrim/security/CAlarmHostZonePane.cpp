/*
 * Edits option bits through three lists with four check boxes each, working on the page's copy of
 * the alarm-host block. Entry turns a list's selection into a pointer into that copy; ShowEntry
 * spreads the byte over the boxes, and ApplyControls gathers the boxes back through the same
 * pointer. A table number from 0 to 2 ties the parts together: list ids, box ids, places and texts
 * are computed from it, so their orders must stay in step.
 */
#include "CAlarmHostZonePane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

constexpr int kCheckTexts[3] = {302316, 302323, 302334};  // the first box's text of each table
constexpr int kCheckTops[3] = {120, 240, 360};
constexpr int kCheckWidths[3] = {90, 95, 95};

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostZonePane, CParamPage)
    ON_CONTROL_RANGE(CBN_SELCHANGE, CAlarmHostZonePane::kZoneList, CAlarmHostZonePane::kTypeList, OnListChanged)
    ON_COMMAND_RANGE(CAlarmHostZonePane::kFirstCheck, CAlarmHostZonePane::kFirstCheck + 11, OnCheckClicked)
    ON_COMMAND(CAlarmHostZonePane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostZonePane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CAlarmHostZonePane::CreateControls() {
    for (int t = 0; t < kTables; ++t)
        if (!page::MakeComboBox(m_lists[t], this, kZoneList + UINT(t))) return 0;
    // Entry uses the list index directly as the array index, so the numbers must go in ascending
    // from 1: zone 112 sits at index 111.
    for (int n = 1; n <= AlarmHostBlock::kZones; ++n) m_lists[0].AddString(page::Decimal(n));
    for (int n = 1; n <= AlarmHostBlock::kGroups; ++n) m_lists[1].AddString(page::Decimal(n));
    page::FillComboTexts(m_lists[2], {302327, 302328, 302329, 302330});
    m_lists[0].SetCurSel(0);
    m_lists[1].SetCurSel(0);
    return 1;
}

void CAlarmHostZonePane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddTextLabel(this, 302312, RECT{80, 30, 200, 54});
    page::AddTextLabel(this, 302313, RECT{80, 60, 180, 84});
    page::AddAnchor(this, m_lists[0], RECT{190, 60, 240, 78}, 7);
    page::AddTextLabel(this, 302314, RECT{255, 58, 605, 82});
    page::AddTextLabel(this, 302315, RECT{80, 90, 200, 114});
    page::AddTextLabel(this, 302320, RECT{80, 150, 200, 174});
    page::AddTextLabel(this, 302321, RECT{80, 180, 180, 204});
    page::AddAnchor(this, m_lists[1], RECT{190, 180, 240, 198}, 7);
    page::AddTextLabel(this, 302322, RECT{80, 210, 200, 234});
    page::AddTextLabel(this, 302331, RECT{80, 270, 200, 294});
    page::AddTextLabel(this, 302332, RECT{80, 300, 180, 324});
    page::AddAnchor(this, m_lists[2], RECT{190, 300, 310, 318}, 7);
    page::AddTextLabel(this, 302333, RECT{80, 330, 200, 354});
    for (int t = 0; t < kTables; ++t)
        for (int k = 0; k < 4; ++k) {
            // For table 1, box 2 this gives x 300, y 240, id 2001 + 4 + 2 = 2007, text 302325 and
            // a right edge at 395. The four texts of a table must therefore have consecutive
            // numbers.
            const int x = 100 + 100 * k, y = kCheckTops[t];
            m_checks[t][k] = page::AddCheckBox(this, kFirstCheck + 4 * t + k, GetLangText(kCheckTexts[t] + k),
                                               RECT{x, y, x + kCheckWidths[t], y + 24}, 3);
        }
    page::AddButton(this, kApply, 300163, RECT{170, 410, 250, 435}, 7);
    page::AddButton(this, kSave, 300162, RECT{400, 410, 480, 435}, 7);
}

// The result points into m_block itself, so writing through it changes the page's copy. Without a
// selection GetCurSel gives -1, which the range tests turn into null; both callers check for it.
uint8_t* CAlarmHostZonePane::Entry(int table) {
    const int i = m_lists[table].GetCurSel();
    switch (table) {
    case 0: return i >= 0 && i < AlarmHostBlock::kZones ? &m_block.zoneOptions[i] : nullptr;
    case 1: return i >= 0 && i < AlarmHostBlock::kGroups ? &m_block.groupOptions[i] : nullptr;
    default: return i >= 0 && i < AlarmHostBlock::kZoneTypes ? &m_block.typeOptions[i] : nullptr;
    }
}

void CAlarmHostZonePane::ShowEntry(int table) {
    const uint8_t* entry = Entry(table);
    if (!entry) return;
    for (int k = 0; k < 4; ++k) page::SetChecked(m_checks[table][k], (*entry >> k) & 1);
}

void CAlarmHostZonePane::FillControls() {
    for (int t = 0; t < kTables; ++t) ShowEntry(t);
}

void CAlarmHostZonePane::OnListChanged(UINT id) {
    if (IsLoaded()) ShowEntry(int(id - kZoneList));
}

// The box has already changed when this runs, so if its group is now clear, the clicked box is
// ticked again. Id 2006 gives table 1 and box 1.
void CAlarmHostZonePane::OnCheckClicked(UINT id) {
    const int table = (int(id) - kFirstCheck) / 4;
    zvUICheckBox* const* boxes = m_checks[table];
    if (!page::Checked(boxes[0]) && !page::Checked(boxes[1]) && !page::Checked(boxes[2]) && !page::Checked(boxes[3]))
        page::SetChecked(boxes[(int(id) - kFirstCheck) % 4], true);
}

bool CAlarmHostZonePane::ApplyControls() {
    for (int t = 0; t < kTables; ++t) {
        uint8_t* entry = Entry(t);
        if (!entry) continue;
        // Starts from the upper four bits and adds one bit per ticked box: a stored 0xA3 with
        // boxes 0 and 3 ticked becomes 0xA0 | 1 | 8 = 0xA9.
        uint8_t value = uint8_t(*entry & 0xF0);
        for (int k = 0; k < 4; ++k) value = uint8_t(value | (page::Checked(m_checks[t][k]) << k));
        *entry = value;
    }
    m_block.sectionMask |= AlarmHostSection::ZoneOptions;
    return true;
}
