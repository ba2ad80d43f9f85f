/*
 * Fixes the size, caption and layout of a CTabDialog and gives it a new CSystemSetVTabBar to the
 * left of the page area.
 */
#include "CSystemSetDlg.h"

#include "SystemTabBars.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 500}, RGB(220, 220, 220), CSystemSetDlg::kCaptionText,
                            RECT{130, 35, 795, 495}, 12};
}

CSystemSetDlg::CSystemSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CSystemSetDlg::MakeTabBar() {
    const RECT bar{10, 35, 120, 495};
    return new CSystemSetVTabBar(&bar, 3, this);
}
