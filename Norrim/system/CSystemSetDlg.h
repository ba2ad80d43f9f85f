#pragma once
// CSystemSetDlg: the system dialog that the parameter menu's command 123 opens (800 x 500): a
// vertical bar of eight tabs (basic settings, users, logs, disks, defaults, maintenance, upgrade,
// device setup) and the view of the selected tab. Enter does not close it; Esc and the close box
// do, sending nothing.
#include "framework/CTabDialog.h"

class CSystemSetDlg : public CTabDialog {
public:
    CSystemSetDlg();
    static constexpr int kCaptionText = 300730;

    void OnOK() override {}

protected:
    CLayoutTabBar* MakeTabBar() override;
};
