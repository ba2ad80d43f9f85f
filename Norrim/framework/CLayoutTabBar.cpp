/*
 * Builds the tabs from their specifications once the base has made its own children, then places
 * each button by multiplying the step by its index.
 */
#include "CLayoutTabBar.h"

#include "framework/zv/CLanguage.h"

CLayoutTabBar::CLayoutTabBar(int id, const RECT* designRect, int anchorFlags, zvUIElem* parent,
                             std::vector<TabSpec> tabs, RECT firstTab, int stepX, int stepY)
    : zvUITab(id, id, nullptr, designRect, anchorFlags, parent), tabs_(std::move(tabs)), firstTab_(firstTab),
      stepX_(stepX), stepY_(stepY) {}

int CLayoutTabBar::CreateChildren() {
    const int made = zvUITab::CreateChildren();
    for (const TabSpec& tab : tabs_) {
        const CString text = CString(L' ', tab.blanks) + GetLangText(tab.textId);
        AddTab(tab.id, text, tab.id, 0);
    }
    return made;
}

void CLayoutTabBar::LayoutTabs() {
    const int count = GetTabCount();
    if (count == 0) return;
    for (int i = 0; i < count; ++i) {
        // With a first tab of (10, 0, 90, 30) and a step of 100 across, tab 2 gets (210, 0, 290,
        // 30); in a bar 280 wide it and the tabs after it are not placed.
        const RECT r{firstTab_.left + i * stepX_, firstTab_.top + i * stepY_, firstTab_.right + i * stepX_,
                     firstTab_.bottom + i * stepY_};
        // Only the direction of the steps is checked: a bar across ends at its right, a bar down at
        // its bottom.
        if ((stepX_ && r.right > Width()) || (stepY_ && r.bottom > Height())) break;
        GetTab(i)->SetRect(r);
    }
}
