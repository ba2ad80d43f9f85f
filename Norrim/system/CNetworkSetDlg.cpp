/*
 * Fixes the size, caption and layout of a CTabDialog and gives it a new CNetworkSetVTabBar beside
 * the page area.
 */
#include "CNetworkSetDlg.h"

#include "SystemTabBars.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 500}, 0xDCDCDC, CNetworkSetDlg::kCaptionText, RECT{130, 35, 795, 495}, 12};
}

CNetworkSetDlg::CNetworkSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CNetworkSetDlg::MakeTabBar() {
    const RECT bar{10, 35, 120, 495};
    return new CNetworkSetVTabBar(&bar, 3, this);
}
