#pragma once
// CAlarmHostTabBar: the one-row bar of the alarm-host view (4410: system, centre, dial, users, GSM,
// zone options; the siren pane 4417 has no tab). Its layout is the one the one-row bars of the
// security and system pages share: tabs of 85 x 23 from (1, 5), each next one 90 pixels to the
// right, while a tab ends inside the bar; a bar of other tabs takes it through the protected
// constructor.
#include "framework/CLayoutTabBar.h"

class CAlarmHostTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4410;
    static constexpr RECT kFirstTab{1, 5, 86, 28};
    static constexpr int kTabStep = 90;

    CAlarmHostTabBar(const RECT* designRect, int anchorFlags, zvUIElem* parent);

protected:
    CAlarmHostTabBar(int id, const RECT* designRect, int anchorFlags, zvUIElem* parent, std::vector<TabSpec> tabs)
        : CLayoutTabBar(id, designRect, anchorFlags, parent, std::move(tabs), kFirstTab, kTabStep, 0) {}
};
