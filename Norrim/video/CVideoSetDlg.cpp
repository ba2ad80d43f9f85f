/*
 * Supplies the frame and the tab bar; the bar ends at x = 120, left of the view area at 130.
 */
#include "CVideoSetDlg.h"

#include "VideoTabBars.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 550}, 0xDCDCDC, CVideoSetDlg::kCaptionText, RECT{130, 32, 795, 545}, 12};
}

CVideoSetDlg::CVideoSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CVideoSetDlg::MakeTabBar() {
    const RECT bar{10, 32, 120, 545};
    return new CVideoSetVTabBar(&bar, 3, this);
}
