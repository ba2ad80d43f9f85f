#pragma once
// CRemoteServerDlg (button 129): the host's pairing server (address, port, the host's id on it,
// password), read with GetPairServ on opening and written with SetPairServ on Save. The id is shown
// but cannot be edited; Save sends it back as the last reply set it.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CRemoteServerDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1016;
    static constexpr UINT kFirstEdit = 1006;  // 1006 to 1009
    static constexpr int kFields = 4;

    CRemoteServerDlg() : CAlarmHostPage(600, 350, 30207) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_edits[kFields];

    DECLARE_MESSAGE_MAP()
};
