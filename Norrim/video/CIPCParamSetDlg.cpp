/*
 * Supplies the frame, the tab bar and the close button that turn the general tab dialog into the
 * camera parameter dialog. CTabDialog calls for the bar through MakeTabBar, and the button ends
 * the dialog through OnCancel.
 */
#include "CIPCParamSetDlg.h"

#include "VideoTabBars.h"

#include "framework/PageControls.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 500}, 0xDCDCDC, 301241, RECT{30, 62, 770, 450}, 7};
}

BEGIN_MESSAGE_MAP(CIPCParamSetDlg, CTabDialog)
    ON_COMMAND(CIPCParamSetDlg::kClose, OnCloseButton)
END_MESSAGE_MAP()

CIPCParamSetDlg::CIPCParamSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CIPCParamSetDlg::MakeTabBar() {
    const RECT bar{30, 35, 790, 67};
    return new CIPCParameterTabBar(&bar, 7, this);
}

void CIPCParamSetDlg::BuildUI() {
    CTabDialog::BuildUI();
    page::AddButton(this, kClose, 301240, RECT{685, 460, 765, 485}, 6);
}
