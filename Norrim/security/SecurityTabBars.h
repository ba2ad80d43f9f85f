#pragma once
// The tab bars of the security dialog and of its arming views: each adds its tabs (the tab id is
// the view id and the image id). The one-row bars lay out as the alarm-host bar does.
#include "CAlarmHostTabBar.h"

// The security dialog's vertical bar: alarm host, scheduled arming, zones, remote controls, event
// arming; buttons of 115 x 32, each 40 lower than the one before.
class CSecuritySetVTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4400;
    CSecuritySetVTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent,
                        {{4401, 300140, 2}, {4402, 300141, 0}, {4403, 300142, 2}, {4405, 300144, 2}, {4404, 300143, 2}},
                        RECT{5, 35, 120, 67}, 0, 40) {}
};

// View 4404: detection, video loss, disk abnormality.
class CDevArmSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4440;
    CDevArmSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4441, 300320, 3}, {4442, 300321, 3}, {4443, 300322, 3}}) {}
};

// View 4402: the arming timetable.
class CTimerSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4420;
    CTimerSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4421, 300370, 0}}) {}
};

// View 4403: the zone tree.
class CZoneMgrSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4990;
    CZoneMgrSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4991, 302550, 0}}) {}
};

// View 4405: the remote controls.
class CControlSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 1329;
    CControlSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{1328, 300144, 0}}) {}
};
