/*
 * Gives CTabDialog a fixed frame and a vertical tab bar that ends 10 pixels left of the frame's
 * inner rectangle.
 */
#include "CSmartHomeSetDlg.h"

#include "SmartHomeTabBars.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 550}, 0xDCDCDC, CSmartHomeSetDlg::kCaptionText, RECT{130, 32, 795, 545}, 12};
}

CSmartHomeSetDlg::CSmartHomeSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CSmartHomeSetDlg::MakeTabBar() {
    const RECT bar{10, 32, 120, 545};
    return new CSmartHomeSetVTabBar(&bar, 3, this);
}
