#pragma once
// CMainParamDlg: the parameter menu of a device that is not an alarm host: a fixed 500 x 350
// toolkit dialog with six picture buttons (commands and skin images 120 to 125, captions 30001 to
// 30006, title 30007), each of which opens one parameter dialog modally over it. The menu stays
// open underneath until the operator closes it; nothing is cached between openings.
#include "framework/zv/zvDialog.h"

class CMainParamDlg : public zvDialog {
public:
    // The client rectangle fixes the size ((0, 0, 500, 350) from INIT_VelmarDialog); no owner.
    explicit CMainParamDlg(const RECT* clientRect, CWnd* parent = nullptr);

    static constexpr int kFirstCommand = 120;
    static constexpr int kLastCommand = 125;
    static constexpr int kTitleText = 30007;
    static constexpr COLORREF kBackground = 0xF0F0F0;

    // Runs the dialog of a menu command modally and returns its end code (-1 for an unknown
    // command).
    static int OpenParamDialog(int command);

protected:
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnOpenDialog(UINT command);

    DECLARE_MESSAGE_MAP()
};
