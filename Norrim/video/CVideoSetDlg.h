#pragma once
// CVideoSetDlg: the video settings dialog that the parameter menu's video button opens (800 x 550):
// a vertical bar of four tabs on the left (camera manager, schedule, PTZ, colour) and the view of
// the selected tab on the right. It has no buttons: it closes through its title bar's close box or
// Esc, without asking; changes applied but not saved are then dropped.
#include "framework/CTabDialog.h"

class CVideoSetDlg : public CTabDialog {
public:
    CVideoSetDlg();
    static constexpr int kCaptionText = 300940;

protected:
    CLayoutTabBar* MakeTabBar() override;
};
