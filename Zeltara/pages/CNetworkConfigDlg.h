#pragma once
// CNetworkConfigDlg (button 123): the host's own network settings (MAC, name, address, gateway,
// mask, two DNS servers), read with GetNet on opening and written with SetNet on Save, which always
// sends DHCP as on (the page has no control for it).
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CNetworkConfigDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1004;
    static constexpr UINT kFirstEdit = 1001;  // 1001 to 1007
    static constexpr int kFields = 7;

    // Titled like the alarm-centre page (30003).
    CNetworkConfigDlg() : CAlarmHostPage(600, 650, 30003) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_edits[kFields];

    DECLARE_MESSAGE_MAP()
};
