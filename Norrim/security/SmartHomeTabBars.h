#pragma once
// The tab bars of the smart-home dialog: its vertical bar (areas, and a second tab that no view
// serves) and the area view's one-row bar.
#include "CAlarmHostTabBar.h"

// Buttons of 115 x 32, each 40 lower than the one before.
class CSmartHomeSetVTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 1600;
    CSmartHomeSetVTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{1602, 302125, 0}, {1601, 302126, 0}}, RECT{5, 32, 120, 64}, 0,
                        40) {}
};

// View 1602: the area list.
class CSmartHomeAreaTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 1660;
    CSmartHomeAreaTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{1661, 301561, 3}}) {}
};
