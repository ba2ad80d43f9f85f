#pragma once
// CGroupZoneDlg (button 131): the host's overlapped zones, eight entries of two zone numbers and a
// time. Opening reads the list page by page with GetOverlapZone into three tables keyed by entry
// (line k of the whole list under key k + 1); picking an entry shows it and Save writes it with
// SetOverlapZone. Entry n of the entry box is position n - 1 on the wire.
#include "framework/CAlarmHostPage.h"
#include "framework/CLockedTextMap.h"
#include "framework/ListReadGuard.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CGroupZoneDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1010;
    enum ControlId : UINT { kEntryBox = 1005, kZone1Edit = 1006, kZone2Edit = 1007, kTimeEdit = 1008 };
    static constexpr int kEntries = 8;

    CGroupZoneDlg() : CAlarmHostPage(600, 400, 30008) {}

    // The number of entries the tables hold; for tests.
    size_t StoredEntries();

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnDestroy();
    void OnEntryChange();
    void OnSave();
    void SendRead(int offset);

    CComboBox m_entry;
    CEdit m_zone1, m_zone2, m_time;
    int m_received = 0;
    int m_total = 0;
    CLockedTextMap m_zone1s, m_zone2s, m_times;
    ListReadGuard m_guard;

    DECLARE_MESSAGE_MAP()
};
