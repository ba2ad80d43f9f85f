/*
 * One dialog class serves several groups of rights, driven by a constant Layout that names the
 * word to edit and places the controls. BuildUI makes the boxes, and InitChecks copies the word's
 * bits into them during creation. Clicks arrive through one command range in OnControl, and OnOK
 * merges the ticks back into the word. The word lives in the global EditedUserRights, so that has
 * to be loaded, and SetReadOnly called, before the window is created.
 */
#include "CAuthorityRightsDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

UserRights EditedUserRights{};

namespace {

using L = CAuthorityRightsDlg::Layout;

// title, word, N, first text, boxes (left, top, step, first right), select-all (id, text, left,
// width), clear, pair row, OK, Cancel, button row.
constexpr L kBasic{302132, &UserRights::basicRights, 8, 302138, 40, 50, 30, 290,
                   2009, 302146, 25, 60, 2010, 300, 2011, 302147, 2012, 302148, 360};
// Six rights take ids 2001 to 2006 and texts 302149 to 302154; the select-all text comes next at
// 302155.
constexpr L kNetwork{302133, &UserRights::networkRights, 6, 302149, 40, 50, 30, 290,
                     2009, 302155, 25, 60, 2010, 260, 2011, 302156, 2012, 302157, 360};
constexpr L kVideo{302134, &UserRights::videoRights, 9, 302158, 40, 50, 30, 290,
                   2010, 302167, 25, 60, 2011, 320, 2012, 302168, 2013, 302169, 360};
// Twelve rows at a step of 25 put the last box at 40 + 11 * 25 = 315, ending at 340, exactly where
// the pair row starts. Its Cancel id 2016 is also the last one that the message map's range lets
// through.
constexpr L kAlarm{302135, &UserRights::alarmRights, 12, 302170, 40, 40, 25, 290,
                   2013, 302182, 25, 60, 2014, 340, 2015, 302183, 2016, 302184, 365};
constexpr L kAccess{302137, &UserRights::accessRights, 3, 302190, 40, 80, 40, 340,
                    2009, 302193, 25, 80, 2010, 200, 2011, 302194, 2012, 302195, 360};

// A box as the pair hands it on: a disabled box keeps its tick.
void Give(zvUICheckBox* box, bool on) {
    if (box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked() != on) page::SetChecked(box, on);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAuthorityRightsDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(CAuthorityRightsDlg::kFirstRight, CAuthorityRightsDlg::kFirstRight + 15, OnControl)
END_MESSAGE_MAP()

CAuthorityRightsDlg::CAuthorityRightsDlg(const Layout& layout)
    : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 450, 400})), layout_(layout) {}

// The base keeps a reference to the layout, so what is passed here must outlive the dialog, as
// these namespace constants do.
CAuthorityBasicDlg::CAuthorityBasicDlg() : CAuthorityRightsDlg(kBasic) {}
CAuthorityNetworkDlg::CAuthorityNetworkDlg() : CAuthorityRightsDlg(kNetwork) {}
CAuthorityVideoDlg::CAuthorityVideoDlg() : CAuthorityRightsDlg(kVideo) {}
CAuthorityAlarmDlg::CAuthorityAlarmDlg() : CAuthorityRightsDlg(kAlarm) {}
CAuthorityAccessDlg::CAuthorityAccessDlg() : CAuthorityRightsDlg(kAccess) {}

// Null when no element has the id or when it is not a check box. The const_cast lets const callers
// use FindElement.
zvUICheckBox* CAuthorityRightsDlg::Box(int id) const {
    return dynamic_cast<zvUICheckBox*>(const_cast<CAuthorityRightsDlg*>(this)->FindElement(id));
}

void CAuthorityRightsDlg::BuildUI() {
    zvDialog::BuildUI();
    const L& l = layout_;
    for (int k = 0; k < l.rights; ++k) {
        const int top = l.boxTop + l.boxStep * k;
        // The right edge of the first box is set on its own: 340 in the access dialog, where the
        // later boxes end at 40 + 250 = 290.
        const RECT r{l.boxLeft, top, k == 0 ? l.firstBoxRight : l.boxLeft + 250, top + 25};
        page::AddCheckBox(this, kFirstRight + k, GetLangText(l.firstTextId + k), r, 7);
    }
    page::AddCheckBox(this, l.selectAll, GetLangText(l.selectAllTextId),
                      RECT{l.selectAllLeft, l.pairTop, l.selectAllLeft + l.selectAllWidth, l.pairTop + 25}, 7);
    page::AddCheckBox(this, l.clear, GetLangText(302414), RECT{125, l.pairTop, 205, l.pairTop + 25}, 7);
    page::AddButton(this, l.ok, l.okTextId, RECT{100, l.buttonTop, 180, l.buttonTop + 25}, 3);
    page::AddButton(this, l.cancel, l.cancelTextId, RECT{250, l.buttonTop, 330, l.buttonTop + 25}, 3);
}

int CAuthorityRightsDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(layout_.titleId), 0);
    // Comes after the base's creation because it looks up boxes that must already exist. The call
    // is virtual, so a derived dialog can extend it.
    InitChecks();
    return 0;
}

void CAuthorityRightsDlg::InitChecks() {
    const uint16_t word = Word();
    // A word of 0x0005 ticks boxes 2001 and 2003. The select-all and clear boxes are not derived
    // from the word.
    for (int k = 0; k < layout_.rights; ++k) page::SetChecked(Box(kFirstRight + k), (word >> k) & 1);
    if (!readOnly_) return;
    for (int k = 0; k < layout_.rights; ++k)
        if (zvUICheckBox* box = Box(kFirstRight + k)) box->Enable(false);
    for (int id : {layout_.selectAll, layout_.clear})
        if (zvUICheckBox* box = Box(id)) box->Enable(false);
}

// The boxes of single rights match no branch, as their ticks are not needed until OnOK reads them.
void CAuthorityRightsDlg::OnControl(UINT id) {
    const int n = int(id);
    if (n == layout_.selectAll || n == layout_.clear)
        OnSelectPair(id);
    else if (n == layout_.ok)
        OnOK();
    else if (n == layout_.cancel)
        OnCancel();
}

void CAuthorityRightsDlg::OnSelectPair(UINT id) {
    const bool selectAll = int(id) == layout_.selectAll;
    // Both boxes are set outright, so clicking the one that is already ticked leaves it ticked.
    page::SetChecked(Box(layout_.selectAll), selectAll);
    page::SetChecked(Box(layout_.clear), !selectAll);
    for (int k = 0; k < layout_.rights; ++k) Give(Box(kFirstRight + k), selectAll);
}

void CAuthorityRightsDlg::OnOK() {
    // Only the boxes' own bits change: the device may keep more rights in the word than the
    // dialog shows, and a read-only dialog must not take them away.
    const uint16_t boxes = uint16_t((1u << layout_.rights) - 1);
    // With three rights the mask is 0x0007: a word of 0x8015 with the first two boxes ticked
    // becomes 0x8010 | 0x0003 = 0x8013.
    uint16_t ticked = 0;
    for (int k = 0; k < layout_.rights; ++k)
        if (const zvUICheckBox* box = Box(kFirstRight + k); box && box->IsChecked()) ticked |= uint16_t(1u << k);
    // Stored before the base's OnOK, so the word is already up to date when the dialog ends.
    Word() = uint16_t((Word() & ~boxes) | ticked);
    zvDialog::OnOK();
}
