#pragma once
// CDefaultSetPane (pane 4021): which parts of the device's settings go back to their factory values.
// The ticked boxes make a restore mask; Restore asks before sending it and refuses an empty one.
// The pane reads nothing from the device.
#include "framework/CParamPage.h"

#include <cstdint>

class zvUICheckBox;

class CDefaultSetPane : public CParamPage {
public:
    static constexpr int kSelectAll = 2000;
    static constexpr int kFirstItem = 2001;  // 2001-2020
    static constexpr int kItemCount = 20;
    static constexpr int kFirstGroup = 2030;  // 2030-2033
    static constexpr int kApply = 4074;
    static constexpr int kRestore = 4073;
    static constexpr int kTextConfirm = 300810;
    static constexpr int kTextNothingChosen = 300811;

    CDefaultSetPane() : CParamPage(0, nullptr, 0) {}

    // The mask of the boxes as they are now: the OR of each ticked box's bits.
    uint32_t MaskOfBoxes() const;
    // The mask of the last Apply (0 before any).
    uint32_t AppliedMask() const { return m_mask; }

protected:
    void BuildUI() override;

    void OnGroupTick(int group);
    void OnGroupA() { OnGroupTick(0); }
    void OnGroupB() { OnGroupTick(1); }
    void OnGroupC() { OnGroupTick(2); }
    void OnGroupD() { OnGroupTick(3); }
    void OnSelectAll();
    void OnApplyButton();
    void OnRestore();
    static void CALLBACK OnRestoreResult(int result, void* user);

    zvUICheckBox* m_selectAll = nullptr;
    zvUICheckBox* m_groups[4] = {};
    zvUICheckBox* m_items[kItemCount] = {};  // 2001-2020
    uint32_t m_mask = 0;

    DECLARE_MESSAGE_MAP()
};
