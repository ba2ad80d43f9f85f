/*
 * Gives the tab dialog base its frame data and a newly created vertical tab bar with this dialog
 * as parent.
 */
#include "CSecuritySetDlg.h"

#include "SecurityTabBars.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 550}, 0xDCDCDC, CSecuritySetDlg::kCaptionText, RECT{130, 35, 795, 545}, 12};
}

CSecuritySetDlg::CSecuritySetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CSecuritySetDlg::MakeTabBar() {
    const RECT bar{10, 35, 120, 545};
    return new CSecuritySetVTabBar(&bar, 3, this);
}
