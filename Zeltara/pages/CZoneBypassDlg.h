#pragma once
// CZoneBypassDlg (button 120): the zones the host reports bypassed (bits 0 and 2 of a zone's state
// value), read page by page with GetByWay on opening; the bypass and restore buttons send SetByWay
// for the zone picked, and a confirmed one (302666) reads the list again from the start. Zone z is
// entry z - 1 of the zone box and position z - 1 on the wire.
#include "framework/CAlarmHostPage.h"
#include "framework/ListReadGuard.h"

#include "framework/zv/zvListCtrl.h"

#include "platform/mfc/CComboBox.h"

class CZoneBypassDlg : public CAlarmHostPage {
public:
    static constexpr int kBypass = 1054;
    static constexpr int kRestore = 1055;
    enum ControlId : UINT { kZoneBox = 1001, kBypassList = 1002 };
    static constexpr int kZones = 40;
    static constexpr int kBypassedText = 302672;
    static constexpr int kDoneText = 302666;

    CZoneBypassDlg() : CAlarmHostPage(500, 700, 30001) {}

    zvListCtrl& List() { return m_list; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnBypass() { SendBypass(true); }
    void OnRestore() { SendBypass(false); }
    void SendBypass(bool on);
    void ReadFromStart();
    void SendRead();
    void AddListedZones(const FieldMap& fields);

    CComboBox m_zone;
    zvListCtrl m_list;
    int m_total = 0;
    int m_offset = 0;
    ListReadGuard m_guard;

    DECLARE_MESSAGE_MAP()
};
