#pragma once
// zvSingleSelListCtrl: a zvListCtrl in which at most the clicked row stays ticked: a click first
// clears the tick of every other row that is selected or ticked (a click below the last row clears
// them all), then toggles the clicked box as the plain list does.
#include "zvListCtrl.h"

class zvSingleSelListCtrl : public zvListCtrl {
protected:
    void OnClick(NMHDR* header, LRESULT* result) override;
};
