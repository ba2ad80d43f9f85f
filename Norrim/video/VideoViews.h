#pragma once
// The views of the video settings dialog (and the encoding view): each a tab bar of one tab above
// a container that shows the tab's pane.
#include "VideoTabBars.h"

#include "framework/CTabViewWnd.h"

// View 4606: the camera tree pane (4608).
class CCameraMgrViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CCameraMgrSetTabBar(r, anchors, this); }
};

// View 4601: the encoding pane (4611).
class CVideoCodeSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CVideoCodeSetTabBar(r, anchors, this); }
};

// View 4602: the schedule pane (4621).
class CVideoDispatchViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CVideoDispatchTabBar(r, anchors, this); }
};

// View 4603: the PTZ pane (4631).
class CVideoPTZSetViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CVideoPTZSetTabBar(r, anchors, this); }
};

// View 4604: the colour pane (4641).
class CVideoColorViewWnd : public CTabViewWnd {
protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override { return new CVideoColorTabBar(r, anchors, this); }
};
