#pragma once
// CNVRTreeZonePane (view 4991): the zones of the alarm-host block as a tree, in three groups
// (1-32, 33-96, 97-112), and the eight zone pairs under a second root. Add (1317) and edit (1318,
// or a double click) open the zone dialog, a pair item the pair dialog; delete (1319) clears the
// chosen zone and writes the block at once. Items carry their kind and number as item data, so
// labels of any length work; the block is read again after every dialog, so that a later delete
// sends what the device holds.
#include "CAlarmHostTreePane.h"

#include "framework/zv/zvUIBtn.h"

// What a tree item stands for: its item data.
enum class ZoneItemKind { None = 0, Zone = 1, Pair = 2 };
constexpr DWORD_PTR ZoneItemData(ZoneItemKind kind, int number) { return DWORD_PTR(int(kind) << 8 | (number & 0xFF)); }
constexpr ZoneItemKind ZoneItemKindOf(DWORD_PTR data) { return ZoneItemKind((data >> 8) & 0xFF); }
constexpr int ZoneItemNumberOf(DWORD_PTR data) { return int(data & 0xFF); }

class CNVRTreeZonePane : public CAlarmHostTreePane {
public:
    static constexpr int kAdd = 1317;
    static constexpr int kEdit = 1318;
    static constexpr int kDelete = 1319;
    static constexpr int kTreeImage = 1320;

    CNVRTreeZonePane() : CAlarmHostTreePane(kTreeImage) {}

    zvUIBtn* AddButton() const { return m_pAdd; }
    zvUIBtn* DeleteButton() const { return m_pDelete; }

    // The item of a zone or pair; null when the tree has none.
    HTREEITEM FindItem(ZoneItemKind kind, int number) const;
    // Clears zone n (1-112) and writes the block; false before the block arrived.
    bool DeleteZone(int n);
    // The add and delete buttons for a clicked item (null: a click beside every item).
    void OnItemClicked(HTREEITEM item);

protected:
    void BuildUI() override;
    void FillControls() override { FillTree(); }
    void FillTree();

    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnTreeDblClk(NMHDR* header, LRESULT* result);
    void OnEditZone();
    void OnDeleteZone();
    void OnAddZone();

    zvUIBtn* m_pAdd = nullptr;
    zvUIBtn* m_pDelete = nullptr;

    DECLARE_MESSAGE_MAP()
};
