#pragma once
// CAutoTimeDlg (dialog resource 2002): asks for a switch's automatic closing delay in seconds. It
// talks to nobody: the caller sets the delay, runs it, and on IDOK takes the delay. OK refuses a
// text that is not a whole number (saying so) and stays open.
#include "platform/mfc/CDialog.h"

class CAutoTimeDlg : public CDialog {
public:
    enum { IDD = 2002 };
    static constexpr int kDelayEdit = 2023;
    static constexpr const wchar_t* kNotAnInteger = L"请输入一个整数。";

    explicit CAutoTimeDlg(CWnd* parent = nullptr);
    static void RegisterTemplate();

    int m_delay = 0;

    // The whole number a text holds (blanks around it, an optional sign); false for any other text
    // or one outside the range of an int.
    static bool ParseInteger(const CString& text, int* value);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
