#pragma once
// The tab bars of the video and IP-camera dialogs and views: each adds its tabs (the tab id is the
// view id and the image id) and lays them out from its first button in equal steps.
#include "framework/CLayoutTabBar.h"

// The video settings dialog's vertical bar: camera manager, schedule, PTZ, colour.
class CVideoSetVTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4600;
    CVideoSetVTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4606, 303000, 3}, {4602, 300951, 3}, {4603, 300952, 3}, {4604, 300953, 3}},
                        RECT{5, 32, 120, 64}, 0, 40) {}
};

// One-tab bars of the encoding dialog and of the views. The two whose caption begins with four
// blanks have a wider button, so that the caption is not cut.
class CVideoCodeSetTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4610;
    CVideoCodeSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4611, 301010, 4}}, RECT{1, 5, 111, 28}, 86, 0) {}
};

class CVideoDispatchTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4620;
    CVideoDispatchTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4621, 301075, 0}}, RECT{1, 5, 86, 28}, 90, 0) {}
};

class CVideoPTZSetTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4630;
    CVideoPTZSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4631, 301102, 4}}, RECT{1, 5, 111, 28}, 90, 0) {}
};

class CVideoColorTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4640;
    CVideoColorTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4641, 301050, 0}}, RECT{1, 5, 86, 28}, 90, 0) {}
};

class CCameraMgrSetTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4605;
    CCameraMgrSetTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4608, 303000, 0}}, RECT{1, 5, 86, 28}, 90, 0) {}
};

// The IP-camera set-up dialog: the channel's binding and the search.
class CIpcSettingTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 1300;
    CIpcSettingTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{1301, 301160, 3}, {1302, 301161, 0}}, RECT{1, 5, 86, 28}, 86, 0) {}
};

// The IP-camera parameter dialog: network, streams, device information.
class CIPCParameterTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 1340;
    CIPCParameterTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{1341, 301230, 3}, {1342, 301231, 3}, {1343, 301232, 3}},
                        RECT{1, 5, 86, 28}, 86, 0) {}
};
