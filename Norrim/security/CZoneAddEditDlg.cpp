/*
 * Gives CTabDialog its fixed frame and, through MakeTabBar, a new two-tab bar parented to the
 * dialog.
 */
#include "CZoneAddEditDlg.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 700, 560}, 0xDCDCDC, 302345, RECT{10, 62, 690, 555}, 7};
}

CZoneAddEditDlg::CZoneAddEditDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CZoneAddEditDlg::MakeTabBar() {
    const RECT bar{30, 35, 690, 67};
    return new CZoneAddEditTabBar(&bar, 7, this);
}
