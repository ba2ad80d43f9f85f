#pragma once
// CEmailSetDlg (button 133): the host's mail settings (server, port, user, password, sender,
// receiver), read with GetEmail on opening and written with SetEmail on Save. Both carry an empty
// SSL element, which the page neither shows nor sets.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CEmailSetDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1014;
    static constexpr UINT kFirstEdit = 1001;  // 1001 to 1006
    static constexpr UINT kPortEdit = 1002;
    static constexpr int kFields = 6;

    CEmailSetDlg() : CAlarmHostPage(500, 400, 30014) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_edits[kFields];

    DECLARE_MESSAGE_MAP()
};
