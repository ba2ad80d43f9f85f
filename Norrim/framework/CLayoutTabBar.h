#pragma once
// CLayoutTabBar: the tab bar of a parameter dialog or view; its element id is also its skin image
// id, so the skin may give the bar a picture of its own. It adds its tabs (each with its id as
// image id, its text taken by number, optionally after a run of blanks that belongs to the text)
// and lays their buttons out from a first rectangle in equal steps, across or down, for as long as
// a button ends inside the bar in the direction of the steps; a button that would not is left where it was. A bar without tabs
// is left alone. The named bars of the pages are this with their own tabs and steps.
#include "framework/zv/zvUITab.h"

#include <vector>

struct TabSpec {
    int id;      // the tab's id, image id and view id
    int textId;  // language text
    int blanks;  // spaces put before the text
};

class CLayoutTabBar : public zvUITab {
public:
    CLayoutTabBar(int id, const RECT* designRect, int anchorFlags, zvUIElem* parent, std::vector<TabSpec> tabs,
                  RECT firstTab, int stepX, int stepY);

    // The base's child list, then the tabs in order (no redraw).
    int CreateChildren() override;
    void LayoutTabs() override;
    // The id of the first tab, which the host selects when it is made; -1 without tabs.
    int FirstTabId() const { return tabs_.empty() ? -1 : tabs_.front().id; }

private:
    std::vector<TabSpec> tabs_;
    RECT firstTab_;
    int stepX_;
    int stepY_;
};
