#pragma once
// CSmartHomeAreaViewWnd (view 1602): the area pane 1661 under a one-row bar. Each time the view is
// shown, the pane it shows reads the areas again.
#include "framework/CTabViewWnd.h"

class CSmartHomeAreaViewWnd : public CTabViewWnd {
public:
    static constexpr COLORREF kViewBackground = 0xDCDCDC;
    void Refresh() override;

protected:
    CLayoutTabBar* MakeTabBar(const RECT* r, int anchors) override;
    int OnCreate(LPCREATESTRUCT cs);

    DECLARE_MESSAGE_MAP()
};
