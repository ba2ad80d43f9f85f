/*
 * Extends the rights dialog with two exclusive modes: one opens a name and a password edit, the
 * other the two rights boxes and their select-all and clear boxes. InitChecks picks the starting
 * state from the smart rights word, and OnModePair switches modes on a click. Other commands go on
 * to the base class.
 */
#include "CAuthoritySmartDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUICheckBox.h"

namespace {
constexpr CAuthorityRightsDlg::Layout kSmart{302136, &UserRights::smartRights, 2, 302185, 60, 210, 30, 310,
                                             2009, 302187, 40, 60, 2010, 300, 2011, 302188, 2012, 302189, 360};
// Bit 15 lies outside the two bits that have boxes, so the base's OnOK keeps it as it was.
constexpr uint16_t kNoModeChosen = 0x8000;
}  // namespace

CAuthoritySmartDlg::CAuthoritySmartDlg() : CAuthorityRightsDlg(kSmart) {}

int CAuthoritySmartDlg::CreateControls() {
    // If the name edit fails, the password edit is not tried. The result is 0 on failure and 1 on
    // success.
    if (!page::MakeEdit(m_name, this, kNameEdit) ||
        !page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD))
        return 0;
    m_name.SetLimitText(8);
    m_password.SetLimitText(8);
    return 1;
}

void CAuthoritySmartDlg::BuildUI() {
    CAuthorityRightsDlg::BuildUI();
    page::AddCheckBox(this, kFieldMode, GetLangText(302415), RECT{40, 70, 340, 95}, 7);
    page::AddTextLabel(this, 302416, RECT{60, 100, 140, 125});
    page::AddAnchor(this, m_name, RECT{150, 100, 270, 122}, 3);
    page::AddTextLabel(this, 302417, RECT{60, 130, 140, 155});
    page::AddAnchor(this, m_password, RECT{150, 130, 270, 152}, 3);
    page::AddCheckBox(this, kRightsMode, GetLangText(302418), RECT{40, 180, 340, 205}, 7);
}

void CAuthoritySmartDlg::EnableForMode(bool fieldMode) {
    m_name.EnableWindow(fieldMode);
    m_password.EnableWindow(fieldMode);
    // Lists the two rights of kSmart by hand, so a further right there needs its id here too.
    // Disabling a box does not clear its tick.
    for (int id : {kFirstRight, kFirstRight + 1, layout_.selectAll, layout_.clear})
        if (zvUICheckBox* box = Box(id)) box->Enable(!fieldMode);
}

void CAuthoritySmartDlg::InitChecks() {
    const bool readOnly = readOnly_ != 0;
    // The base greys the rights and their pair when read-only; the modes and fields follow.
    CAuthorityRightsDlg::InitChecks();
    // With the bit set, this block ticks neither mode box.
    if (!(Word() & kNoModeChosen)) {
        page::SetChecked(Box(kFieldMode), false);
        page::SetChecked(Box(kRightsMode), true);
        // Skipped when read-only, because EnableForMode(false) would enable the boxes that the
        // base has just greyed.
        if (!readOnly) EnableForMode(false);
    }
    if (!readOnly) return;
    for (int id : {kFieldMode, kRightsMode})
        if (zvUICheckBox* box = Box(id)) box->Enable(false);
    m_name.EnableWindow(FALSE);
    m_password.EnableWindow(FALSE);
}

void CAuthoritySmartDlg::OnControl(UINT id) {
    if (int(id) == kFieldMode || int(id) == kRightsMode)
        OnModePair(id);
    else
        CAuthorityRightsDlg::OnControl(id);
}

void CAuthoritySmartDlg::OnModePair(UINT id) {
    // Both mode boxes are set from the clicked id, so a second click on the active mode does not
    // leave the dialog without one.
    const bool fieldMode = int(id) == kFieldMode;
    page::SetChecked(Box(kFieldMode), fieldMode);
    page::SetChecked(Box(kRightsMode), !fieldMode);
    EnableForMode(fieldMode);
}
