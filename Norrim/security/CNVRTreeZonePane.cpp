/*
 * Shows the zones in use and the eight zone pairs as a tree and opens the matching dialog for the
 * selected item. Each item's data packs kind and number, which FindItem, the click handler, edit
 * and delete decode instead of reading labels. The zone dialog gets its input through fields of
 * the application object, the pair dialog gets a copy of m_block. Neither changes m_block here, so
 * the block is requested again after a dialog closes; delete works on m_block directly and saves
 * it.
 */
#include "CNVRTreeZonePane.h"

#include "CRelatedZoneDlg.h"
#include "CZoneAddEditDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CNVRTreeZonePane, CAlarmHostTreePane)
    ON_NOTIFY(NM_CLICK, CNVRTreeZonePane::kTree, OnTreeClick)
    ON_NOTIFY(NM_DBLCLK, CNVRTreeZonePane::kTree, OnTreeDblClk)
    ON_COMMAND(CNVRTreeZonePane::kAdd, OnAddZone)
    ON_COMMAND(CNVRTreeZonePane::kEdit, OnEditZone)
    ON_COMMAND(CNVRTreeZonePane::kDelete, OnDeleteZone)
END_MESSAGE_MAP()

void CNVRTreeZonePane::BuildUI() {
    CAlarmHostTreePane::BuildUI();
    m_pAdd = page::AddButton(this, kAdd, 301331, RECT{120, 415, 200, 440}, 7);
    m_pDelete = page::AddButton(this, kDelete, 301333, RECT{285, 415, 365, 440}, 7);
    page::AddButton(this, kEdit, 301332, RECT{450, 415, 530, 440}, 7);
}

void CNVRTreeZonePane::FillTree() {
    m_tree.DeleteAllItems();
    const HTREEITEM root = m_tree.AddItem(GetLangText(301390), TVI_ROOT, 0);
    const CString zoneLabel = GetLangText(301391);
    // Bounds are zero-based and inclusive: {32, 95} covers zones 33 to 96.
    const struct { int text, first, last; } groups[3] = {{302129, 0, 31}, {302130, 32, 95}, {302131, 96, 111}};
    for (const auto& g : groups) {
        const HTREEITEM group = m_tree.AddItem(GetLangText(g.text), root, 0);
        for (int i = g.first; i <= g.last; ++i)
            if (m_block.zones[i].inUse == 1)
                m_tree.AddItem(zoneLabel + page::Decimal(i + 1), group, ZoneItemData(ZoneItemKind::Zone, i + 1));
        m_tree.Expand(group, TVE_EXPAND);
    }
    m_tree.Expand(root, TVE_EXPAND);
    const HTREEITEM pairs = m_tree.AddItem(GetLangText(302367), TVI_ROOT, 0);
    const CString pairLabel = GetLangText(302368);
    // Pairs are listed whatever the block holds. Pair 3 carries 0x203, while zone 3 carries 0x103,
    // so equal numbers do not clash.
    for (int n = 1; n <= 8; ++n) m_tree.AddItem(pairLabel + page::Decimal(n), pairs, ZoneItemData(ZoneItemKind::Pair, n));
}

// Looks two levels below the top items: pairs are children of their root, zones are grandchildren
// under a group. Headings carry 0, which matches no zone or pair.
HTREEITEM CNVRTreeZonePane::FindItem(ZoneItemKind kind, int number) const {
    const DWORD_PTR wanted = ZoneItemData(kind, number);
    for (HTREEITEM top = m_tree.GetChildItem(TVI_ROOT); top; top = m_tree.GetNextItem(top, TVGN_NEXT))
        for (HTREEITEM a = m_tree.GetChildItem(top); a; a = m_tree.GetNextItem(a, TVGN_NEXT)) {
            if (m_tree.GetItemData(a) == wanted) return a;
            for (HTREEITEM b = m_tree.GetChildItem(a); b; b = m_tree.GetNextItem(b, TVGN_NEXT))
                if (m_tree.GetItemData(b) == wanted) return b;
        }
    return nullptr;
}

// Add and delete are switched off for a pair only; a heading or a click on empty space (null)
// switches both on again.
void CNVRTreeZonePane::OnItemClicked(HTREEITEM item) {
    const bool pair = item && ZoneItemKindOf(m_tree.GetItemData(item)) == ZoneItemKind::Pair;
    page::EnableButton(m_pAdd, !pair);
    page::EnableButton(m_pDelete, !pair);
}

void CNVRTreeZonePane::OnTreeClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // At NM_CLICK the tree's selection can still be the previous item, so the item is found from
    // the cursor position.
    POINT at{};
    ::GetCursorPos(&at);
    m_tree.ScreenToClient(&at);
    OnItemClicked(m_tree.HitTest(CPoint(at)));
}

void CNVRTreeZonePane::OnTreeDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    OnEditZone();
}

void CNVRTreeZonePane::OnEditZone() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    const DWORD_PTR data = m_tree.GetItemData(item);
    const int n = ZoneItemNumberOf(data);
    switch (ZoneItemKindOf(data)) {
    case ZoneItemKind::Zone: {
        if (n < 1 || n > AlarmHostBlock::kZones) return;
        CNorrimApp& app = GetNorrimApp();
        // Both fields must be set before the dialog runs; OnAddZone sets the mode to 1 in the same
        // way.
        app.ZoneDialogNumber = page::Decimal(n);
        app.ZoneDialogAddMode = 0;
        CZoneAddEditDlg dialog;
        dialog.DoModal();
        break;
    }
    case ZoneItemKind::Pair: {
        CRelatedZoneDlg dialog;
        dialog.SetZoneName(page::Decimal(n));
        dialog.SetAlarmParam(m_block, IsLoaded());
        dialog.DoModal();
        break;
    }
    // A heading opens nothing, so it also skips the new request below.
    case ZoneItemKind::None: return;
    }
    // The dialog may have written the block: a later delete sends what the device holds.
    if (m_hWnd) RequestParam();
}

void CNVRTreeZonePane::OnAddZone() {
    GetNorrimApp().ZoneDialogAddMode = 1;
    CZoneAddEditDlg dialog;
    dialog.DoModal();
    // The modal loop handles messages, so the pane's window may be gone by the time the dialog
    // returns.
    if (m_hWnd) RequestParam();
}

void CNVRTreeZonePane::OnDeleteZone() {
    const HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    const DWORD_PTR data = m_tree.GetItemData(item);
    if (ZoneItemKindOf(data) != ZoneItemKind::Zone) return;
    if (DeleteZone(ZoneItemNumberOf(data))) FillTree();
}

bool CNVRTreeZonePane::DeleteZone(int n) {
    if (!IsLoaded() || n < 1 || n > AlarmHostBlock::kZones) return false;
    // Zeroing the record also clears inUse, which is what makes FillTree drop the zone.
    std::memset(&m_block.zones[n - 1], 0, sizeof(ZoneRecord));
    // The mask holds 32 zones a word: zone 33 is word 1, bit 0, and zone 112 is word 3, bit 15. It
    // must be set before OnSave.
    m_block.zoneMask[(n - 1) / 32] |= uint32_t(1) << ((n - 1) % 32);
    OnSave();
    return true;
}
