#pragma once
// CIPCSetupDlg: the IP-camera set-up of one channel (800 x 500), opened by the camera manager for
// a channel that takes an IP camera: the channel's binding (tab 1301) and the search for cameras
// on the recorder's network (tab 1302). A camera taken over from the search list reaches the
// binding pane through this dialog (WM_DECODECHPARASET, passed on as WM_IPCDOMAINPORTSET).
#include "framework/CTabDialog.h"

class CIPCSetupDlg : public CTabDialog {
public:
    CIPCSetupDlg();
    static constexpr int kClose = 1308;
    static constexpr int kBindingTab = 1301;
    static constexpr int kSearchTab = 1302;

protected:
    CLayoutTabBar* MakeTabBar() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnTakeOver(WPARAM wParam, LPARAM record);
    void OnCloseButton() { OnCancel(); }

    DECLARE_MESSAGE_MAP()
};
