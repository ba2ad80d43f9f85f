#pragma once
// CNVRRemoteControlPane (view 1328): the remote-control slots of the alarm-host block in use (any
// ID byte set) as a tree, with add (1332), edit (1331, or a double click) and delete (1330). The
// slot dialog edits this pane's copy in place; delete clears the slot's ID and enable flag and
// writes the block at once. Items carry their slot number as item data.
#include "CAlarmHostTreePane.h"

class CNVRRemoteControlPane : public CAlarmHostTreePane {
public:
    static constexpr int kDelete = 1330;
    static constexpr int kEdit = 1331;
    static constexpr int kAdd = 1332;
    static constexpr int kTreeImage = 1333;

    CNVRRemoteControlPane() : CAlarmHostTreePane(kTreeImage) {}

    // The item of slot n (1-8); null when it is not listed.
    HTREEITEM FindSlot(int n) const;
    // Clears slot index i (0-7) and writes the block.
    bool DeleteSlot(int i);

protected:
    void BuildUI() override;
    void FillControls() override { FillTree(); }
    void FillTree();
    int SelectedSlot() const;

    void OnTreeDblClk(NMHDR* header, LRESULT* result);
    void OnEditRemote();
    void OnAddRemote();
    void OnDeleteRemote();

    DECLARE_MESSAGE_MAP()
};
