/*
 * Shows the remote-control slots that hold an ID as tree items and lets the user add, edit or
 * delete them. FillTree rebuilds the tree from m_block, and the handlers get from the selected
 * item back to its slot through the item data. Add and edit lend the dialog a pointer to m_block,
 * so what is applied there is already in this pane's block; delete changes the block itself and
 * then calls OnSave.
 */
#include "CNVRRemoteControlPane.h"

#include "CNvrControlSettingDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

BEGIN_MESSAGE_MAP(CNVRRemoteControlPane, CAlarmHostTreePane)
    ON_NOTIFY(NM_DBLCLK, CNVRRemoteControlPane::kTree, OnTreeDblClk)
    ON_COMMAND(CNVRRemoteControlPane::kEdit, OnEditRemote)
    ON_COMMAND(CNVRRemoteControlPane::kAdd, OnAddRemote)
    ON_COMMAND(CNVRRemoteControlPane::kDelete, OnDeleteRemote)
END_MESSAGE_MAP()

void CNVRRemoteControlPane::BuildUI() {
    CAlarmHostTreePane::BuildUI();
    page::AddButton(this, kAdd, 301303, RECT{120, 415, 200, 440}, 7);
    page::AddButton(this, kDelete, 301301, RECT{285, 415, 365, 440}, 7);
    page::AddButton(this, kEdit, 301302, RECT{450, 415, 530, 440}, 7);
    FillTree();
}

void CNVRRemoteControlPane::FillTree() {
    if (!m_tree.m_hWnd) return;
    m_tree.DeleteAllItems();
    // The root carries 0 as item data, so SelectedSlot treats it as no slot.
    const HTREEITEM root = m_tree.AddItem(GetLangText(301290), TVI_ROOT, 0);
    if (!IsLoaded()) return;
    const CString label = GetLangText(301291);
    for (int n = 1; n <= 8; ++n) {
        const uint8_t* id = m_block.remotes[n - 1].remoteId;
        // The ID alone decides: a slot with enabled set but ID bytes 0, 0, 0 is not listed.
        if (!id[0] && !id[1] && !id[2]) continue;
        m_tree.AddItem(label + page::Decimal(n), root, DWORD_PTR(n));
        // An item without children cannot expand, so this follows the insert.
        m_tree.Expand(root, TVE_EXPAND);
    }
}

HTREEITEM CNVRRemoteControlPane::FindSlot(int n) const {
    const HTREEITEM root = m_tree.GetChildItem(TVI_ROOT);
    for (HTREEITEM item = root ? m_tree.GetChildItem(root) : nullptr; item; item = m_tree.GetNextItem(item, TVGN_NEXT))
        if (int(m_tree.GetItemData(item)) == n) return item;
    return nullptr;
}

int CNVRRemoteControlPane::SelectedSlot() const {
    const HTREEITEM item = m_tree.GetSelectedItem();
    const int n = item ? int(m_tree.GetItemData(item)) : 0;
    return n >= 1 && n <= 8 ? n : 0;
}

void CNVRRemoteControlPane::OnTreeDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEditRemote();
}

void CNVRRemoteControlPane::OnEditRemote() {
    const int n = SelectedSlot();
    if (!n) return;
    CNvrControlSettingDlg dialog;
    dialog.SetSlot(page::Decimal(n), 1);
    dialog.SetBlock(&m_block, IsLoaded());
    dialog.DoModal();
}

void CNVRRemoteControlPane::OnAddRemote() {
    CNvrControlSettingDlg dialog;
    dialog.SetSlot(L"1", 0);
    dialog.SetBlock(&m_block, IsLoaded());
    if (dialog.DoModal() == IDCANCEL) FillTree();
}

void CNVRRemoteControlPane::OnDeleteRemote() {
    if (const int n = SelectedSlot(); n && DeleteSlot(n - 1)) FillTree();
}

bool CNVRRemoteControlPane::DeleteSlot(int i) {
    if (i < 0 || i >= 8) return false;
    RemoteControlRecord& r = m_block.remotes[i];
    // Name and linked channel stay in the record; the zeroed ID is what takes the slot off the
    // tree.
    std::fill(r.remoteId, r.remoteId + 3, uint8_t(0));
    r.enabled = 0;
    // Must be set before OnSave. Index 0 gives 0x10, index 7 gives 0x800.
    m_block.sectionMask |= uint32_t(1) << (i + 4);
    OnSave();
    return true;
}
