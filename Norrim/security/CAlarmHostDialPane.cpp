/*
 * Shows four dialled numbers, a value and a choice from the alarm-host block in the shared layout,
 * and copies them back on apply. Edits 0 to 3 hold the numbers and edit 4 the value, so the order
 * of the layout rows matters.
 */
#include "CAlarmHostDialPane.h"

namespace {

const CAlarmHostNumbersPane::Layout kLayout{
    {{300220, 0, {0, 0}, false},
     {300221, 0, {0, 0}, false},
     {300222, 0, {0, 0}, false},
     {300223, 0, {0, 0}, false},
     {300224, 0, {15, 300227}, false}},
    302297,
    {302298, 302299},
    CAlarmHostDialPane::kApply, 300226, CAlarmHostDialPane::kSave, 300225};

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostDialPane, CAlarmHostNumbersPane)
    ON_COMMAND(CAlarmHostDialPane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostDialPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CAlarmHostDialPane::CAlarmHostDialPane() : CAlarmHostNumbersPane(kLayout) {}

void CAlarmHostDialPane::FillControls() {
    for (int k = 0; k < 4; ++k) m_edits[k].SetWindowText(DialNumberText(m_block.dialNumbers[k]));
    m_edits[4].SetWindowText(page::Decimal(m_block.dialValue));
    ShowChoice(m_block.dialChoice);
}

bool CAlarmHostDialPane::ApplyControls() {
    // A separate pass checks the four numbers first, so a bad fourth one leaves the first three
    // unstored.
    for (int k = 0; k < 4; ++k)
        if (!CheckDialText(m_edits[k])) return false;
    CString text;
    for (int k = 0; k < 4; ++k) {
        m_edits[k].GetWindowText(text);
        StoreDialText(m_block.dialNumbers[k], text);
    }
    m_block.dialValue = uint8_t(page::NumberOf(m_edits[4]));
    m_block.dialChoice = ChoiceValue();
    // The bit is added with or, which keeps marks set for other sections.
    m_block.sectionMask |= AlarmHostSection::Dial;
    return true;
}
