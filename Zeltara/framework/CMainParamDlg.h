#pragma once
// CMainParamDlg: the alarm-host window that INIT_NewOldVelmar runs: a fixed 540 x 590 toolkit
// dialog (title 30007) with sixteen 64 x 64 picture buttons, commands and skin images 120 to 135,
// each with its caption under it; a button runs its page modally over the window. Norrim has a
// class of the same name; each library keeps its own (hidden symbols).
#include "framework/zv/zvDialog.h"

class CMainParamDlg : public zvDialog {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 590;
    static constexpr int kFirstCommand = 120;
    static constexpr int kLastCommand = 135;
    static constexpr int kTitleText = 30007;
    static constexpr COLORREF kBackground = 0xF0F0F0;

    CMainParamDlg();

    // Runs the page of a command modally and returns its end code (-1 for an unknown command).
    static int OpenPage(int command);

protected:
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnOpenPage(UINT command);

    DECLARE_MESSAGE_MAP()
};
