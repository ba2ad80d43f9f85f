#pragma once
// CHomeAutoDlg (button 135): the host's sixteen home-automation switches, one row each: name (on
// the wire as hex of its ANSI bytes), state icon, an operation to run, on and off times, and a
// button that saves the row. The list is read page by page with GetSwitchInfo on opening; a row is
// written with SetSwitchInfo and, when an operation was picked, switched with OpSwitch once the
// write is confirmed. Row k (number k + 1) is position k on the wire.
#include "framework/CAlarmHostPage.h"
#include "framework/ListReadGuard.h"

#include "framework/zv/zvUILabel.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CHomeAutoDlg : public CAlarmHostPage {
public:
    static constexpr int kRows = 16;
    static constexpr UINT kFirstNameEdit = 1001;  // then on time, off time: 1001 + 3k, 1002 + 3k, 1003 + 3k
    static constexpr UINT kFirstOperationBox = 1049;
    static constexpr int kFirstRowButton = 1030;
    static constexpr int kLastRowButton = kFirstRowButton + kRows - 1;
    // The state icons by status: 0 off, 1 on, 2 or 3 unknown.
    static constexpr int kOffIcon = 1046;
    static constexpr int kOnIcon = 1047;
    static constexpr int kUnknownIcon = 1048;
    static constexpr int kWrongTimeText = 302519;

    CHomeAutoDlg() : CAlarmHostPage(600, 700, 30016) {}

    // The skin image of the icon row k shows (0 when none is shown).
    int ShownIcon(int row) const;

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnRowButton(UINT id);
    void SendRead();
    void ReadLines(const FieldMap& fields);
    // Shows the icon of a status; any other status than 0 to 3 changes nothing.
    void ShowStatus(int row, int status);

    CEdit m_names[kRows], m_onTimes[kRows], m_offTimes[kRows];
    CComboBox m_operations[kRows];
    zvUILabel* m_icons[kRows][3] = {};
    // The operation of the row last saved, sent when its write is confirmed.
    CString m_pendingPosition;
    int m_pendingOperation = 0;
    int m_operation = 0;
    int m_total = 0;
    int m_offset = 0;
    ListReadGuard m_guard;

    DECLARE_MESSAGE_MAP()
};
