#pragma once
// CNetworkSetDlg: the network dialog that the parameter menu's command 124 opens (800 x 500): a
// vertical bar of four tabs (basic, advanced, platform, IP filter) and the view of the selected
// tab. Enter, Esc and the close box close it, sending nothing.
#include "framework/CTabDialog.h"

class CNetworkSetDlg : public CTabDialog {
public:
    CNetworkSetDlg();
    static constexpr int kCaptionText = 300530;

protected:
    CLayoutTabBar* MakeTabBar() override;
};
