/*
 * Ties the shared five-edit layout to the centre fields of the alarm-host block. The base builds
 * the controls from kLayout; FillControls moves the block's fields into them, and ApplyControls
 * takes them back, refusing bad dial text before it writes anything. Both address the edits by
 * index, so the layout rows must keep their order.
 */
#include "CAlarmHostCenterPane.h"

namespace {

const CAlarmHostNumbersPane::Layout kLayout{
    {{300230, 0, {0, 0}, false},
     {300231, 0, {0, 0}, false},
     {300232, 4, {0, 0}, true},
     {300233, 2, {15, 300237}, false},
     {300234, 3, {999, 300238}, true}},
    302294,
    {302295, 302296},
    CAlarmHostCenterPane::kApply, 300236, CAlarmHostCenterPane::kSave, 300235};

// The centre code takes the typed digits position by position; other characters leave their byte.
void StoreCentreCode(uint8_t (&code)[4], const CString& text) {
    // Typing 12 over a stored 5 6 7 8 gives 1 2 7 8, because positions past the end of the text
    // keep their byte.
    for (int i = 0; i < 4 && i < text.GetLength(); ++i)
        if (text[i] >= L'0' && text[i] <= L'9') code[i] = uint8_t(text[i] - L'0');
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostCenterPane, CAlarmHostNumbersPane)
    ON_COMMAND(CAlarmHostCenterPane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostCenterPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CAlarmHostCenterPane::CAlarmHostCenterPane() : CAlarmHostNumbersPane(kLayout) {}

void CAlarmHostCenterPane::FillControls() {
    m_edits[0].SetWindowText(DialNumberText(m_block.centreNumbers[0]));
    m_edits[1].SetWindowText(DialNumberText(m_block.centreNumbers[1]));
    m_edits[2].SetWindowText(DigitCodeText(m_block.centreCode, sizeof m_block.centreCode));
    m_edits[3].SetWindowText(page::Decimal(m_block.centreValue1));
    m_edits[4].SetWindowText(page::Decimal(m_block.centreValue2));
    ShowChoice(m_block.centreChoice);
}

bool CAlarmHostCenterPane::ApplyControls() {
    if (!CheckDialText(m_edits[0]) || !CheckDialText(m_edits[1])) return false;
    CString text;
    for (int k = 0; k < 2; ++k) {
        m_edits[k].GetWindowText(text);
        StoreDialText(m_block.centreNumbers[k], text);
    }
    m_edits[2].GetWindowText(text);
    StoreCentreCode(m_block.centreCode, text);
    m_block.centreValue1 = uint8_t(page::NumberOf(m_edits[3]));
    // The range of this edit reaches 999, too much for a byte, so the value is stored in 16 bits.
    m_block.centreValue2 = uint16_t(page::NumberOf(m_edits[4]));
    m_block.centreChoice = ChoiceValue();
    m_block.sectionMask |= AlarmHostSection::Centre;
    return true;
}
