#pragma once
// CSecuritySetDlg: the security dialog that the parameter menu's command 121 opens (800 x 550): a
// vertical bar of five tabs on the left (alarm host, scheduled arming, zones, remote controls,
// event arming) and the view of the selected tab on the right; it opens on the alarm host. It has
// no buttons: Enter, Esc and the close box end it; nothing is sent on close.
#include "framework/CTabDialog.h"

class CSecuritySetDlg : public CTabDialog {
public:
    CSecuritySetDlg();
    static constexpr int kCaptionText = 300131;

protected:
    CLayoutTabBar* MakeTabBar() override;
};
