#pragma once
// CVideoCodeSetDlg: the encoding dialog (700 x 560) that the camera manager opens for one channel:
// one tab, the encoding pane, and a close button (1371).
#include "framework/CTabDialog.h"

class CVideoCodeSetDlg : public CTabDialog {
public:
    CVideoCodeSetDlg();
    static constexpr int kClose = 1371;
    static constexpr int kCaptionText = 303008;

protected:
    CLayoutTabBar* MakeTabBar() override;
    void BuildUI() override;
    void OnCloseButton() { OnCancel(); }

    DECLARE_MESSAGE_MAP()
};
