#pragma once
// CSmartHomeSetDlg: the smart-home dialog that the parameter menu's command 122 opens (800 x 550):
// a vertical bar on the left whose area tab shows the area view; its second tab has no view, so
// choosing it leaves the areas shown. Nothing is sent on close.
#include "framework/CTabDialog.h"

class CSmartHomeSetDlg : public CTabDialog {
public:
    CSmartHomeSetDlg();
    static constexpr int kCaptionText = 302536;

protected:
    CLayoutTabBar* MakeTabBar() override;
};
