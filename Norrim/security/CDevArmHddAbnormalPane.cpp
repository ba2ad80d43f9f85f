/*
 * Shows and edits one disk alarm entry at a time, the kind list's index being the entry's index in
 * the block. ShowEntry unpacks the entry into the boxes, and ApplyControls packs them back and
 * marks the entry as changed. Input for a kind is lost when another is chosen before applying.
 */
#include "CDevArmHddAbnormalPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

namespace {

// Index k means the same option here, in kOptionTexts, kOptionBoxes and kOptionBits; index 4 is
// the option that is sometimes hidden.
constexpr RECT kOptionPlaces[5] = {{80, 80, 180, 100}, {270, 120, 370, 140}, {270, 80, 370, 100}, {80, 120, 180, 140}, {80, 160, 280, 180}};
constexpr int kOptionTexts[5] = {300305, 300307, 300306, 302344, 300311};
constexpr int kKindWithExtraOption = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CDevArmHddAbnormalPane, CParamPage)
    ON_CBN_SELCHANGE(CDevArmHddAbnormalPane::kKind, OnKindChanged)
    ON_COMMAND(CDevArmHddAbnormalPane::kApply, OnApplyCommand)
    ON_COMMAND(CDevArmHddAbnormalPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CDevArmHddAbnormalPane::CreateControls() {
    if (!page::MakeComboBox(m_kind, this, kKind)) return 0;
    page::FillComboTexts(m_kind, {300300, 300301, 300302});
    return 1;
}

void CDevArmHddAbnormalPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddTextLabel(this, 300303, RECT{80, 35, 140, 59});
    page::AddAnchor(this, m_kind, RECT{150, 35, 230, 53}, 7);
    m_switch = page::AddCheckBox(this, kSwitchBox, GetLangText(300304), RECT{270, 35, 370, 55}, 3);
    for (int k = 0; k < 5; ++k)
        m_options[k] = page::AddCheckBox(this, kOptionBoxes[k], GetLangText(kOptionTexts[k]), kOptionPlaces[k], 3);
    // Hidden from the start; ShowEntry decides about it once a loaded entry is shown.
    m_options[4]->SetVisible(0, 0);
    page::AddButton(this, kApply, 300313, RECT{170, 370, 250, 395}, 7);
    page::AddButton(this, kSave, 300312, RECT{400, 370, 480, 395}, 7);
}

void CDevArmHddAbnormalPane::ShowEntry(int kind) {
    if (!IsLoaded() || kind < 0 || kind >= DiskAlarmBlock::kKinds) return;
    const DiskAlarmEntry& e = m_block.entries[kind];
    // Flags of 0x85 have bits 0, 2 and 7 set and tick the boxes at indexes 0, 1 and 4.
    for (int k = 0; k < 5; ++k) page::SetChecked(m_options[k], (e.optionFlags >> kOptionBits[k]) & 1);
    m_options[4]->SetVisible(kind == kKindWithExtraOption ? 1 : 0, 1);
    page::SetChecked(m_switch, e.on & 1);
}

bool CDevArmHddAbnormalPane::ApplyControls() {
    const int kind = m_kind.GetCurSel();
    if (kind < 0 || kind >= DiskAlarmBlock::kKinds) return false;
    DiskAlarmEntry& e = m_block.entries[kind];
    // A hidden box keeps what it showed for the kind, so its bit goes back unchanged.
    for (int k = 0; k < 5; ++k) {
        const auto bit = uint16_t(1u << kOptionBits[k]);
        e.optionFlags = uint16_t(page::Checked(m_options[k]) ? e.optionFlags | bit : e.optionFlags & ~bit);
    }
    // Unlike the flags, this field is replaced as a whole, not merged bit by bit.
    e.on = uint16_t(page::Checked(m_switch));
    // Kind 2 adds 0x04; marks set by earlier applies remain.
    m_block.changedEntries |= 1u << kind;
    return true;
}
