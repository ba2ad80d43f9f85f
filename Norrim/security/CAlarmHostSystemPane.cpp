/*
 * Maps seven rows and seven check boxes onto the system fields of the alarm-host block. kRows
 * drives creation, placement and range checks, with EditOf turning a control id into its member,
 * while filling and applying name the fields directly because their order in the block differs
 * from the order on screen. SwitchByte hides that the switches lie in two arrays. Applying tests
 * one number before it writes anything.
 */
#include "CAlarmHostSystemPane.h"

#include "TypedRange.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {

constexpr DWORD kEditStyle = ES_AUTOHSCROLL | ES_CENTER;

// The rows top to bottom: control, label, typed range (list 1004 has none) and length limit.
struct Row {
    UINT id;
    int label;
    TypedRange range;
    int limit;
};
constexpr Row kRows[7] = {
    {1001, 300173, {255, 300188}, 3}, {1002, 300174, {255, 300189}, 3},
    {1003, 300175, {30, 300190}, 2},  {1004, 300176, {0, 0}, 0},
    {1005, 300177, {99, 300191}, 2},  {1006, 300178, {15, 300192}, 2},
    // Two typed characters although the range reaches 999: a stored value of three digits is still
    // shown whole (the limit holds typing only).
    {1007, 300179, {999, 300193}, 2},
};
constexpr int kCheckTexts[7] = {300180, 300181, 300182, 300183, 300184, 300185, 302451};
constexpr int kApplyLimitText = 300194;

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostSystemPane, CParamPage)
    ON_CONTROL_RANGE(EN_CHANGE, CAlarmHostSystemPane::kEdit1, CAlarmHostSystemPane::kEdit7, OnEditChange)
    ON_COMMAND(CAlarmHostSystemPane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostSystemPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CEdit& CAlarmHostSystemPane::EditOf(UINT id) {
    // Ids without a case of their own end at m_edit7, the list's id 1004 included, so callers
    // leave out kChoice before asking.
    switch (id) {
    case kEdit1: return m_edit1;
    case kEdit2: return m_edit2;
    case kEdit3: return m_edit3;
    case kEdit5: return m_edit5;
    case kEdit6: return m_edit6;
    default: return m_edit7;
    }
}

// Checks 2001-2007 in order: bytes 20, 21, 4677, 22, 4676, 4678, 23.
uint8_t& CAlarmHostSystemPane::SwitchByte(int k) {
    // Values from 0 up index systemSwitches directly; negative ones mean moreSwitches at -w - 1,
    // which lets -1 reach index 0. For k = 2, w is -2 and the byte is moreSwitches[1]; for k = 3,
    // w is 2 and the byte is systemSwitches[2].
    static constexpr int kWhere[kChecks] = {0, 1, -2, 2, -1, -3, 3};
    const int w = kWhere[k];
    return w >= 0 ? m_block.systemSwitches[w] : m_block.moreSwitches[-w - 1];
}

int CAlarmHostSystemPane::CreateControls() {
    for (const Row& row : kRows) {
        if (row.id == kChoice) continue;
        CEdit& edit = EditOf(row.id);
        if (!page::MakeEdit(edit, this, row.id, kEditStyle)) return 0;
        edit.LimitText(row.limit);
    }
    if (!page::MakeComboBox(m_choice, this, kChoice)) return 0;
    page::FillComboTexts(m_choice, {300170, 300171, 300172});
    return 1;
}

void CAlarmHostSystemPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddFrame(this, RECT{80, 25, 580, 388});
    for (int k = 0; k < 7; ++k) {
        // Rows are 25 apart, so the last starts at 180; the frame of no height at 52 + 25 * k
        // draws a line under each one.
        const int y = 30 + 25 * k;
        page::AddTextLabel(this, kRows[k].label, RECT{110, y, k >= 4 ? 260 : 230, y + 20});
        CWnd& control = kRows[k].id == kChoice ? static_cast<CWnd&>(m_choice) : EditOf(kRows[k].id);
        page::AddAnchor(this, control, RECT{360, y, 540, y + 18}, 7);
        page::AddFrame(this, RECT{80, 52 + 25 * k, 579, 52 + 25 * k});
    }
    for (int k = 0; k < kChecks; ++k)
        m_checks[k] = page::AddCheckBox(this, kFirstCheck + k, GetLangText(kCheckTexts[k]),
                                        RECT{110, 215 + 25 * k, 290, 235 + 25 * k}, 7);
    page::AddButton(this, kApply, 300187, RECT{170, 410, 250, 435}, 7);
    page::AddButton(this, kSave, 300186, RECT{400, 410, 480, 435}, 7);
}

void CAlarmHostSystemPane::OnEditChange(UINT id) {
    // The message range 1001 to 1007 takes in the list's id, which has no edit, so it is left out
    // here as well.
    for (const Row& row : kRows)
        if (row.id == id && id != kChoice) CorrectTypedRange(EditOf(id), row.range);
}

void CAlarmHostSystemPane::FillControls() {
    m_edit1.SetWindowText(page::Decimal(m_block.systemValues[0]));
    m_edit2.SetWindowText(page::Decimal(m_block.systemValues[1]));
    m_edit3.SetWindowText(page::Decimal(m_block.systemValues[2]));
    // Edits 5 and 6 cross over here: edit 6 shows systemValues[3], and edit 5 a field outside the
    // array. ApplyControls must keep the same pairs.
    m_edit6.SetWindowText(page::Decimal(m_block.systemValues[3]));
    m_edit5.SetWindowText(page::Decimal(m_block.systemValue17));
    m_edit7.SetWindowText(page::Decimal(m_block.systemValue18));
    // A stored index past the list leaves it without a selection.
    m_choice.SetCurSel(m_block.systemChoice);
    for (int k = 0; k < kChecks; ++k) page::SetChecked(m_checks[k], SwitchByte(k) != 0);
}

bool CAlarmHostSystemPane::ApplyControls() {
    // A value of 30 passes and 31 is refused; the test stands before the first store, so a refusal
    // changes nothing in the block.
    if (page::NumberOf(m_edit3) > 30) {
        AfxMessageBox(GetLangText(kApplyLimitText), MB_OK);
        return false;
    }
    m_block.systemValues[0] = uint8_t(page::NumberOf(m_edit1));
    m_block.systemValues[1] = uint8_t(page::NumberOf(m_edit2));
    m_block.systemValues[2] = uint8_t(page::NumberOf(m_edit3));
    m_block.systemValues[3] = uint8_t(page::NumberOf(m_edit6));
    m_block.systemValue17 = uint8_t(page::NumberOf(m_edit5));
    m_block.systemValue18 = uint16_t(page::NumberOf(m_edit7));
    // Without a selection (a stored index past the list) the byte stays as read.
    if (const int choice = m_choice.GetCurSel(); choice >= 0) m_block.systemChoice = uint8_t(choice);
    for (int k = 0; k < kChecks; ++k) SwitchByte(k) = uint8_t(page::Checked(m_checks[k]));
    // Two marks are set because the switches are written to both arrays.
    m_block.sectionMask |= AlarmHostSection::System | AlarmHostSection::MoreSwitches;
    return true;
}
