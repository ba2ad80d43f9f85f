#pragma once
// The views of the system and network dialogs: each a tab bar above a container that shows the
// pane of the selected tab, the first one when the view is made.
#include "SystemTabBars.h"

#include "framework/CTabViewWnd.h"

// System dialog, view 4001: the basic settings pane (4041).
class CBasicSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CBasicSetTabBar(r, anchors, this); }
};

// View 4002: the device users pane (4011).
class CSystemSetUserWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CUserManagerTabBar(r, anchors, this); }
};

// View 4003: the factory defaults pane (4021).
class CDefaultSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CDefaultSetTabBar(r, anchors, this); }
};

// View 4004: the automatic maintenance pane (4031).
class CSystemMaintenViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CSystemMaintenTabBar(r, anchors, this); }
};

// View 4005: the upgrade and parameter file pane (4061).
class CDeviceSetWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CDeviceSetTabBar(r, anchors, this); }
};

// View 4006: the device setup pane (4066).
class CDeviceSetupWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CDevSetupTabBar(r, anchors, this); }
};

// View 4007: the device log pane (5002).
class CLogQuerySetWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CLogQueryTabBar(r, anchors, this); }
};

// View 4008: the disk pane (5012).
class CDiskHddSet : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CDiskHddTabBar(r, anchors, this); }
};

// Network dialog, view 4201: address, ports and Wi-Fi.
class CNetworkViewBasic : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CNetworkSetTabBar(r, anchors, this); }
};

// View 4202: PPPoE, DDNS and SMS.
class CNetworkViewHigh : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CNetworkHighTabBar(r, anchors, this); }
};

// View 4203: platform and FTP.
class CNetworkViewPlatform : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CNetworkPlatformTabBar(r, anchors, this); }
};

// View 4205: the IP filter.
class CNetworkIPFilter : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CNetworkIpFilterTabBar(r, anchors, this); }
};
