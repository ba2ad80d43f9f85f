/*
 * Sets up the encoding dialog from a fixed frame description, supplies its tab bar and adds a
 * close button, whose command ends the dialog through OnCancel, just as cancelling it would.
 */
#include "CVideoCodeSetDlg.h"

#include "VideoTabBars.h"

#include "framework/PageControls.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 700, 560}, 0xF0F0F0, CVideoCodeSetDlg::kCaptionText, RECT{10, 62, 690, 520}, 7};
}

BEGIN_MESSAGE_MAP(CVideoCodeSetDlg, CTabDialog)
    ON_COMMAND(CVideoCodeSetDlg::kClose, OnCloseButton)
END_MESSAGE_MAP()

CVideoCodeSetDlg::CVideoCodeSetDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CVideoCodeSetDlg::MakeTabBar() {
    const RECT bar{30, 35, 690, 67};
    return new CVideoCodeSetTabBar(&bar, 7, this);
}

void CVideoCodeSetDlg::BuildUI() {
    CTabDialog::BuildUI();
    page::AddButton(this, kClose, 302209, RECT{600, 528, 680, 553}, 6);
}
