#pragma once
// The tab bars of the system and network dialogs and of their views: each adds its tabs (the tab
// id is the view or pane id and the image id) and lays them out from its first button in equal
// steps.
#include "framework/CLayoutTabBar.h"
#include "security/CAlarmHostTabBar.h"

#include <vector>

// --- System dialog --------------------------------------------------------------------------------

// Basic, users, logs, disks, defaults, maintenance, upgrade, device setup.
class CSystemSetVTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4000;
    CSystemSetVTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent,
                        {{4001, 300740, 3}, {4002, 300741, 3}, {4007, 300443, 3}, {4008, 301116, 3},
                         {4003, 300742, 3}, {4004, 300743, 3}, {4005, 300744, 3}, {4006, 302485, 3}},
                        RECT{5, 35, 114, 67}, 0, 40) {}
};

// The one-row bars of the views take the alarm-host bar's layout.
class CBasicSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4040;
    CBasicSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4041, 300784, 0}}) {}
};

class CUserManagerTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4010;
    CUserManagerTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4011, 302127, 0}}) {}
};

class CDefaultSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4020;
    CDefaultSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4021, 300812, 0}}) {}
};

class CSystemMaintenTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4030;
    CSystemMaintenTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4031, 300861, 0}}) {}
};

// The bars of the device command views: one tab each, captioned with the bare text. The log and
// disk bars have a skin image of their own beside their element id.
class CDeviceSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4060;
    CDeviceSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4061, 300841, 0}}) {}
};

class CDevSetupTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4065;
    CDevSetupTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4066, 302486, 0}}) {}
};

class CLogQueryTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 5000;
    static constexpr int kImage = 5001;
    CLogQueryTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{5002, 300443, 0}}) {
        SetImageId(kImage);
    }
};

class CDiskHddTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 5010;
    static constexpr int kImage = 5011;
    CDiskHddTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{5012, 301116, 0}}) {
        SetImageId(kImage);
    }
};

// --- Network dialog -------------------------------------------------------------------------------

// Basic, advanced, platform, IP filter.
class CNetworkSetVTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4200;
    CNetworkSetVTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4201, 300540, 3}, {4202, 300541, 3}, {4203, 300542, 3}, {4205, 300544, 3}},
                        RECT{10, 35, 119, 67}, 0, 40) {}
};

// Address and ports, and Wi-Fi for the devices that have it (WifiTabShown).
class CNetworkSetTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4210;
    CNetworkSetTabBar(const RECT* rect, int anchors, zvUIElem* parent);
    // Kind 0x5C, or bit 16 of the device information word.
    static bool WifiTabShown(int deviceInfo);
};

// PPPoE, DDNS, SMS.
class CNetworkHighTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4220;
    CNetworkHighTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4221, 300600, 3}, {4222, 300601, 3}, {4223, 300602, 3}},
                        RECT{1, 5, 106, 28}, 110, 0) {}
};

// Platform, FTP.
class CNetworkPlatformTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4230;
    CNetworkPlatformTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4231, 300680, 3}, {4232, 300681, 3}}, RECT{1, 5, 106, 28}, 110, 0) {}
};

class CNetworkIpFilterTabBar : public CAlarmHostTabBar {
public:
    static constexpr int kId = 4250;
    CNetworkIpFilterTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CAlarmHostTabBar(kId, rect, anchors, parent, {{4251, 300640, 3}}) {}
};
