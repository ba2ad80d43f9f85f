/*
 * Holds the binding and search tabs of one channel and carries a chosen camera from one to the
 * other. The search pane sends its record to this dialog, whose handle OnCreate stores in
 * CNorrimApp, and OnTakeOver passes it to the binding pane.
 */
#include "CIPCSetupDlg.h"

#include "IpcCommands.h"
#include "VideoTabBars.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"

namespace {
const TabDialogFrame kFrame{RECT{0, 0, 800, 500}, 0xDCDCDC, 301151, RECT{30, 62, 770, 450}, 7};
}

BEGIN_MESSAGE_MAP(CIPCSetupDlg, CTabDialog)
    ON_WM_CREATE()
    ON_COMMAND(CIPCSetupDlg::kClose, OnCloseButton)
    ON_REGISTERED_MESSAGE(WM_DECODECHPARASET, OnTakeOver)
END_MESSAGE_MAP()

CIPCSetupDlg::CIPCSetupDlg() : CTabDialog(kFrame) {}

CLayoutTabBar* CIPCSetupDlg::MakeTabBar() {
    const RECT bar{30, 35, 790, 67};
    return new CIpcSettingTabBar(&bar, 7, this);
}

void CIPCSetupDlg::BuildUI() {
    CTabDialog::BuildUI();
    page::AddButton(this, kClose, 301152, RECT{685, 460, 765, 485}, 6);
}

int CIPCSetupDlg::OnCreate(LPCREATESTRUCT cs) {
    if (CTabDialog::OnCreate(cs) == -1) return -1;
    GetNorrimApp().m_hSetupDlgWnd = m_hWnd;
    return 0;
}

LRESULT CIPCSetupDlg::OnTakeOver(WPARAM, LPARAM record) {
    // The tab is selected before the handle is read, so that a binding pane made by the selection
    // is found too. The record belongs to the sender and is valid only during this call, hence
    // SendMessage.
    m_pTabBar->SelectTabById(kBindingTab);
    const HWND binding = GetNorrimApp().m_hBindingPaneWnd;
    if (::IsWindow(binding)) ::SendMessage(binding, WM_IPCDOMAINPORTSET, 0, record);
    return 0;
}
