/*
 * Adds the detection fields to the shared schedule pane: three switches, a level and four option
 * boxes. The base class drives it, calling ShowChannelFields when a channel is to be shown and, on
 * apply, CheckChannelFields once before WriteChannelFields for each chosen channel. The second and
 * third switch share one byte of the record, while the first has its own.
 */
#include "CDevArmDetectionPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {

constexpr int kLevelRefused = 302806;
// Places and texts run parallel to kOptionBoxes and kOptionBits in the class: index 2 is box 1007,
// bit 3, text 300282. Reordering one array means reordering the other three.
constexpr RECT kOptionPlaces[4] = {{260, 50, 360, 70}, {260, 75, 360, 95}, {380, 50, 500, 70}, {380, 75, 480, 95}};
constexpr int kOptionTexts[4] = {300281, 300287, 300282, 300285};

}  // namespace

BEGIN_MESSAGE_MAP(CDevArmDetectionPane, CChannelSchedulePane)
    ON_COMMAND(CDevArmDetectionPane::kApply, OnApplyCommand)
    ON_COMMAND(CDevArmDetectionPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CDevArmDetectionPane::CDevArmDetectionPane()
    : CChannelSchedulePane(ParamType::MotionDetection, &m_block, sizeof m_block, 300298) {}

int CDevArmDetectionPane::CreateControls() {
    if (!CChannelSchedulePane::CreateControls() || !page::MakeComboBox(m_firstSwitch, this, kFirstSwitch) ||
        !page::MakeComboBox(m_secondSwitch, this, kSecondSwitch) || !page::MakeComboBox(m_thirdSwitch, this, kThirdSwitch) ||
        !page::MakeComboBox(m_level, this, kLevel))
        return 0;
    page::FillComboTexts(m_firstSwitch, {300270, 300271});
    page::FillComboTexts(m_secondSwitch, {300272, 300273});
    page::FillComboTexts(m_thirdSwitch, {300274, 300275});
    // The labels run from 0 to 7 but the record holds 1 to 8: the entry "0" has index 0 and is
    // stored as 1.
    page::FillComboStrings(m_level, {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7"});
    return 1;
}

void CDevArmDetectionPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{2, 5, 645, 453});
    page::AddFrame(this, RECT{10, 35, 635, 125}, 7, 300276);
    page::AddFrame(this, RECT{10, 140, 635, 388}, 7, 300277);
    page::AddTextLabel(this, 300279, RECT{235, 12, 285, 36});
    page::AddAnchor(this, m_firstSwitch, RECT{290, 12, 370, 30}, 7);
    page::AddTextLabel(this, 300280, RECT{50, 50, 110, 74});
    page::AddAnchor(this, m_secondSwitch, RECT{130, 50, 210, 68}, 7);
    page::AddTextLabel(this, 300283, RECT{50, 75, 120, 99});
    page::AddAnchor(this, m_thirdSwitch, RECT{130, 75, 210, 93}, 7);
    page::AddTextLabel(this, 300286, RECT{50, 100, 129, 124});
    page::AddAnchor(this, m_level, RECT{130, 100, 210, 118}, 7);
    for (int k = 0; k < 4; ++k)
        m_options[k] = page::AddCheckBox(this, kOptionBoxes[k], GetLangText(kOptionTexts[k]), kOptionPlaces[k], 3);
    // The places are positional: channel label, channel list, day label, day list, then the
    // channel label's text number.
    BuildSchedule({RECT{50, 12, 110, 36}, RECT{130, 12, 210, 30}, RECT{50, 160, 150, 184}, RECT{160, 160, 340, 178}, 300278},
                  {{200, 240, 280, 320}, {200, 240, 280, 320}, {302245, 302247, 302249, 302251}, {302246, 302248, 302250, 302252}});
    page::AddButton(this, kApply, 300297, RECT{170, 410, 250, 435}, 7);
    page::AddButton(this, kSave, 300296, RECT{400, 410, 480, 435}, 7);
}

void CDevArmDetectionPane::ShowChannelFields(int channel) {
    const DetectionChannelRecord& r = m_block.channels[channel];
    m_firstSwitch.SetCurSel(r.firstSwitch & 1);
    m_secondSwitch.SetCurSel(r.switches & 1);
    m_thirdSwitch.SetCurSel((r.switches >> 1) & 1);
    // Flags of 0x0D have bits 0, 2 and 3 set, which ticks boxes 1006, 1010 and 1007 and clears
    // 1009.
    for (int k = 0; k < 4; ++k) page::SetChecked(m_options[k], (r.optionFlags >> kOptionBits[k]) & 1);
    // A level of 0 or above 8 leaves the selector without a choice.
    m_level.SetCurSel(int(r.level) - 1);
}

bool CDevArmDetectionPane::CheckChannelFields() {
    if (m_level.GetCurSel() >= 0) return true;
    AfxMessageBox(GetLangText(kLevelRefused), MB_OK);
    return false;
}

// When several channels are chosen, each gets the same shown values, but the bits that have no
// control here stay those of its own record.
void CDevArmDetectionPane::WriteChannelFields(int channel) {
    DetectionChannelRecord& r = m_block.channels[channel];
    // Only bits 0 and 1 are replaced: 0xF1 with the second switch at index 0 and the third at
    // index 1 becomes 0xF0 | 2 = 0xF2.
    r.switches = uint8_t((r.switches & ~0x03u) | (m_secondSwitch.GetCurSel() > 0 ? 1u : 0u) |
                         (m_thirdSwitch.GetCurSel() > 0 ? 2u : 0u));
    r.firstSwitch = uint8_t(m_firstSwitch.GetCurSel());
    // Relies on CheckChannelFields having passed; without a selection, -1 + 1 would store 0, which
    // is no valid level.
    r.level = uint8_t(m_level.GetCurSel() + 1);
    // Bits other than 0, 2, 3 and 4 are kept: 0x22 with boxes 1006 and 1009 ticked and the others
    // clear becomes 0x33.
    for (int k = 0; k < 4; ++k) {
        const uint32_t bit = 1u << kOptionBits[k];
        r.optionFlags = page::Checked(m_options[k]) ? r.optionFlags | bit : r.optionFlags & ~bit;
    }
}
