#pragma once
// CIPCParamSetDlg: the parameters of an IP camera the operator logged in to (800 x 500): its
// network (tab 1341), streams (1342) and device information (1343), each read from the camera
// through the recorder when its tab is first shown.
#include "framework/CTabDialog.h"

class CIPCParamSetDlg : public CTabDialog {
public:
    CIPCParamSetDlg();
    static constexpr int kClose = 1354;

protected:
    CLayoutTabBar* MakeTabBar() override;
    void BuildUI() override;
    void OnCloseButton() { OnCancel(); }

    DECLARE_MESSAGE_MAP()
};
