#pragma once
// CAlarmHostZonePane (view 4416): three tables of four option bits in the alarm-host block, one
// byte per zone (1-112), per group (1-8) and per zone type (4). Each list chooses the entry its
// four boxes show; a click never leaves a group of boxes all clear. Apply (4531) writes the three
// shown entries (bits 4-7 kept), save (4530) sends the copy. Choosing another entry drops what was
// ticked for the one shown unless it was applied.
#include "AlarmHostBlock.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CAlarmHostZonePane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr int kApply = 4531;
    static constexpr int kSave = 4530;
    enum ControlId : UINT { kZoneList = 1001, kGroupList = 1002, kTypeList = 1003 };
    static constexpr int kFirstCheck = 2001;  // four per table: 2001-2004, 2005-2008, 2009-2012
    static constexpr int kTables = 3;

    const AlarmHostBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    // The byte of the table's chosen entry; null without a selection.
    uint8_t* Entry(int table);
    void ShowEntry(int table);
    void OnListChanged(UINT id);
    void OnCheckClicked(UINT id);
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CComboBox m_lists[kTables];
    zvUICheckBox* m_checks[kTables][4] = {};

    DECLARE_MESSAGE_MAP()
};
