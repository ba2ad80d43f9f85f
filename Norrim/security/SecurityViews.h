#pragma once
// The views of the security dialog that hold panes under a tab bar of their own: each a bar above
// a container that shows the selected tab's pane, made on first choice and kept.
#include "SecurityTabBars.h"

#include "framework/CTabViewWnd.h"

// View 4401: the alarm-host panes 4411-4416 (the siren pane 4417 is registered but has no tab).
class CAlarmHostWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CAlarmHostTabBar(r, anchors, this); }
};

// View 4404: event arming, panes 4441-4443.
class CDevArmSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CDevArmSetTabBar(r, anchors, this); }
};

// View 4402: scheduled arming, pane 4421.
class CTimerSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CTimerSetTabBar(r, anchors, this); }
};

// View 4403: the zone tree, pane 4991.
class CZoneMgrViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CZoneMgrSetTabBar(r, anchors, this); }
};

// View 4405: the remote controls, pane 1328.
class CControllerViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CControlSetTabBar(r, anchors, this); }
};
