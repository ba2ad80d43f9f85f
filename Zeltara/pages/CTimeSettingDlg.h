#pragma once
// CTimeSettingDlg (button 134): the host's network time: a switch, the time server's name and one
// of 31 zone entries, read with GetTime on opening (which also asks for the host's clock, not shown)
// and written with SetTime on Save.
#include "framework/CAlarmHostPage.h"

#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CTimeSettingDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1015;
    enum ControlId : UINT { kNameEdit = 1001, kZoneBox = 1002 };
    static constexpr int kSwitch = 1003;
    static constexpr int kZones = 31;

    CTimeSettingDlg() : CAlarmHostPage(500, 300, 30015) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();

    CEdit m_name;
    CComboBox m_zone;
    zvUICheckBox* m_switch = nullptr;

    DECLARE_MESSAGE_MAP()
};
