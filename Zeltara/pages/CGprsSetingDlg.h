#pragma once
// CGprsSetingDlg (button 121): the host's GPRS access point name, user and password, read with
// GetGprs on opening and written with SetGprs on Save. The access point name travels in UTF-8 both
// ways, the rest in the ANSI code page; an APN whose ANSI or UTF-8 form needs more than 259 bytes
// is not sent (logged), and a longer one in a reply is cut at a whole character.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CGprsSetingDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1002;
    enum ControlId : UINT { kApnEdit = 1001, kUserEdit = 1002, kPasswordEdit = 1003 };

    CGprsSetingDlg() : CAlarmHostPage(500, 300, 30017) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_apn, m_user, m_password;

    DECLARE_MESSAGE_MAP()
};
