#pragma once
// CWirelessSettingDlg: the prompt shown before a wireless device's code is taken (400 x 200). Its
// OK button starts disabled and nothing here learns a code: Enter still ends it with IDOK, and the
// result text (GetText) is then empty. The caller runs it once and reads the text afterwards.
#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUILabel.h"

#include "platform/mfc/CString.h"

class CWirelessSettingDlg : public zvDialog {
public:
    CWirelessSettingDlg();

    static constexpr int kLearn = 1325;
    static constexpr int kOk = 1326;
    static constexpr int kCancel = 1327;

    CString GetText() const { return text_; }
    zvUIBtn* OkButton() const { return m_pOk; }
    const zvUILabel* PromptLabel() const { return m_pPrompt; }
    const zvUILabel* SecondLabel() const { return m_pSecond; }

protected:
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnOkButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    void OnLearnButton() {}

    zvUIBtn* m_pOk = nullptr;
    zvUILabel* m_pPrompt = nullptr;
    zvUILabel* m_pSecond = nullptr;
    CString text_;

    DECLARE_MESSAGE_MAP()
};
