#pragma once
// CAlertSettingDlg (button 132): the routes by which the host reports one alarm event (telephone,
// voice, short message, e-mail). Nothing is read on opening: picking one of the 58 event codes reads
// its routes (GetSendby), Save writes them (SetSendby). Entry 0 stands for no event.
#include "framework/CAlarmHostPage.h"

#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"

class CAlertSettingDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1013;
    static constexpr UINT kEventBox = 1001;
    static constexpr int kFirstRouteBox = 1002;  // telephone, voice, short message, e-mail
    static constexpr int kRoutes = 4;
    static constexpr int kEvents = 58;

    CAlertSettingDlg() : CAlarmHostPage(500, 300, 30013) {}

    // The event code of an entry of the event box; empty for entry 0 and any index outside 1 to 58.
    static const char* EventCode(int index);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnEventChange();
    void OnSave();

    CComboBox m_event;
    zvUICheckBox* m_routes[kRoutes] = {};

    DECLARE_MESSAGE_MAP()
};
