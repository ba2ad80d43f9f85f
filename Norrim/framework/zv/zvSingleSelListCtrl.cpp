/*
 * Unticks the other rows first but skips the clicked one, so ToggleClickedBox still finds its old
 * tick to flip.
 */
#include "zvSingleSelListCtrl.h"

void zvSingleSelListCtrl::OnClick(NMHDR* header, LRESULT* result) {
    const auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
    for (int row = 0; row < GetItemCount(); ++row) {
        if (row == activate->iItem) continue;
        if ((GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) || GetCheck(row)) SetCheck(row, FALSE);
    }
    ToggleClickedBox(activate);
    *result = 0;
}
