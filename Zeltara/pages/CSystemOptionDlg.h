#pragma once
// CSystemOptionDlg (button 124): the host's system options: six numbers (entry and exit delays,
// alarm time, three loss times) and six switches, read with one GetSys when the page opens and
// written with one SetSys on Save. The controls are the page's only state.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CSystemOptionDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1000;
    static constexpr UINT kFirstEdit = 1001;   // 1001 to 1006
    static constexpr UINT kFirstCombo = 1007;  // 1007 to 1012
    static constexpr int kNumbers = 6;
    static constexpr int kSwitches = 6;

    CSystemOptionDlg() : CAlarmHostPage(600, 650, 30005) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_numbers[kNumbers];
    CComboBox m_switches[kSwitches];

    DECLARE_MESSAGE_MAP()
};
