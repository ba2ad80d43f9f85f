/*
 * Turns a page of check boxes into a bit mask and asks the device to restore the matching
 * settings. kItemBits ties each item box to its bits, while the group and select-all boxes merely
 * tick items and add no bits of their own. OnRestore builds the mask afresh from the items, and
 * the outcome comes back through a static callback that touches no pane member.
 */
#include "CDefaultSetPane.h"

#include "framework/DeviceIdBuffer.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "Ostrel/Ostrel.h"

#include "platform/mfc/Cursor.h"
#include "platform/mfc/MessageBox.h"

namespace {

// The bits each box 2001 + k stands for; bits 0, 28 and 29 belong to none.
constexpr uint32_t kItemBits[CDefaultSetPane::kItemCount] = {
    1u << 10, 1u << 22, 1u << 5, 1u << 9, (1u << 3) | (1u << 7), 1u << 25,          // group A
    1u << 19, 1u << 20, 1u << 18, 1u << 6, (1u << 15) | (1u << 20) | (1u << 21), 1u << 14,  // group B
    1u << 12, 1u << 11, 1u << 13,                                                  // group C
    1u << 1, 1u << 2,                                                              // group D
    1u << 30, 1u << 31,                                                            // 2018, 2019
    (1u << 4) | (1u << 8) | (1u << 16) | (1u << 17) | (1u << 23) | (1u << 24) | (1u << 26) | (1u << 27),  // 2020
};

// The item boxes of each group box, as offsets into 2001-2020.
struct GroupRange {
    int first, count;
};
// Group B, {6, 6}, covers boxes 2007 to 2012. The ranges end at offset 16, so offsets 17 to 19
// (2018 to 2020) belong to no group.
constexpr GroupRange kGroups[4] = {{0, 6}, {6, 6}, {12, 3}, {15, 2}};

// A box that is missing or disabled counts as not ticked, even if its check mark is set, so it
// can't add bits to the mask.
bool Ticked(const zvUICheckBox* box) { return box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked(); }

// Leaves disabled boxes alone and touches others only when their state has to change.
void Give(zvUICheckBox* box, bool on) {
    if (box && box->GetState() != zvUIBtn::kDisabled && box->IsChecked() != on) page::SetChecked(box, on);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDefaultSetPane, CParamPage)
    ON_COMMAND(CDefaultSetPane::kFirstGroup, OnGroupA)
    ON_COMMAND(CDefaultSetPane::kFirstGroup + 1, OnGroupB)
    ON_COMMAND(CDefaultSetPane::kFirstGroup + 2, OnGroupC)
    ON_COMMAND(CDefaultSetPane::kFirstGroup + 3, OnGroupD)
    ON_COMMAND(CDefaultSetPane::kSelectAll, OnSelectAll)
    ON_COMMAND(CDefaultSetPane::kApply, OnApplyButton)
    ON_COMMAND(CDefaultSetPane::kRestore, OnRestore)
END_MESSAGE_MAP()

void CDefaultSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 640, 397});
    const RECT groupRects[4] = {{120, 30, 270, 55}, {390, 30, 510, 55}, {120, 205, 240, 230}, {390, 205, 510, 230}};
    const POINT firstItem[4] = {{140, 55}, {410, 55}, {140, 230}, {410, 230}};
    for (int g = 0; g < 4; ++g) {
        m_groups[g] = page::AddCheckBox(this, kFirstGroup + g, GetLangText(302214 + g), groupRects[g], 7);
        for (int k = 0; k < kGroups[g].count; ++k) {
            const int item = kGroups[g].first + k;
            // Items stand 25 apart below their group box: the third item of group A, k = 2, spans
            // 105 to 130.
            const RECT r{firstItem[g].x, firstItem[g].y + 25 * k, firstItem[g].x + 150, firstItem[g].y + 25 + 25 * k};
            m_items[item] = page::AddCheckBox(this, kFirstItem + item, GetLangText(302218 + item), r, 7);
        }
    }
    // The last three continue the numbering of the texts, 302218 + 17 = 302235, but lie outside
    // the group ranges and are placed one by one.
    m_items[17] = page::AddCheckBox(this, 2018, GetLangText(302235), RECT{390, 280, 540, 305}, 7);
    m_items[18] = page::AddCheckBox(this, 2019, GetLangText(302236), RECT{390, 305, 540, 330}, 7);
    m_items[19] = page::AddCheckBox(this, 2020, GetLangText(302237), RECT{120, 305, 270, 330}, 7);
    m_selectAll = page::AddCheckBox(this, kSelectAll, GetLangText(300790), RECT{120, 330, 200, 355}, 7);
    page::AddButton(this, kApply, 300809, RECT{170, 360, 250, 385}, 7);
    page::AddButton(this, kRestore, 300808, RECT{400, 360, 480, 385}, 7);
}

// With 2001 and 2005 ticked the result is bit 10 plus bits 3 and 7, 0x488. Boxes 2008 and 2011
// share bit 20, so it stays set while either is ticked.
uint32_t CDefaultSetPane::MaskOfBoxes() const {
    uint32_t mask = 0;
    for (int k = 0; k < kItemCount; ++k)
        if (Ticked(m_items[k])) mask |= kItemBits[k];
    return mask;
}

// Works one way: the items follow the group box, but unticking an item does not change the group
// box.
void CDefaultSetPane::OnGroupTick(int group) {
    const bool on = Ticked(m_groups[group]);
    for (int k = 0; k < kGroups[group].count; ++k) Give(m_items[kGroups[group].first + k], on);
}

// Reaches all twenty items, including those outside the groups, and leaves the group boxes as they
// are.
void CDefaultSetPane::OnSelectAll() {
    const bool on = Ticked(m_selectAll);
    for (zvUICheckBox* box : m_items) Give(box, on);
}

// Only records the mask for AppliedMask; nothing is sent.
void CDefaultSetPane::OnApplyButton() { m_mask = MaskOfBoxes(); }

void CDefaultSetPane::OnRestore() {
    // The mask sent is the one the operator sees ticked, not a stale Apply, and an empty one
    // would restore nothing while reporting success.
    const uint32_t mask = MaskOfBoxes();
    if (!mask) {
        AfxMessageBox(GetLangText(kTextNothingChosen), MB_OK);
        return;
    }
    if (AfxMessageBox(GetLangText(kTextConfirm), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_mask = mask;
    DeviceIdBuffer id;
    if (!id.Valid()) return;
    CWaitCursor wait;
    // The pane goes along as the user pointer, but OnRestoreResult ignores it. Any nonzero result
    // there counts as a failure.
    OSTREL_RestoreFactorySettings(&OnRestoreResult, id.Get(), mask, this);
}

void CALLBACK CDefaultSetPane::OnRestoreResult(int result, void*) {
    // Ostrel's thread: the text is shown on the GUI thread, and the pane may be gone by now.
    NotifyParamResultText(result ? kTextSaveFailed : kTextSaveSucceeded);
}
