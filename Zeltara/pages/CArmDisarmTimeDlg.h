#pragma once
// CArmDisarmTimeDlg (button 130): the host's four timed arming periods, each an arm and a disarm
// time "hh:mm". Opening reads all four with GetDefense; Save checks every time (not empty, with a
// colon), then writes the periods one SetDefense at a time, each after the previous one's success,
// with the texts of that Save, and shows 30130 after the fourth.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CEdit.h"

class CArmDisarmTimeDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1012;
    static constexpr UINT kFirstEdit = 1001;  // arm p: 1001 + 2(p - 1), disarm p: 1002 + 2(p - 1)
    static constexpr int kPeriods = 4;
    static constexpr int kWrongTimeText = 302519;

    CArmDisarmTimeDlg() : CAlarmHostPage(500, 400, 30018) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSave();
    void SendPeriod(int index);

    // arm 1, disarm 1, arm 2 ... in control id order
    CEdit m_edits[2 * kPeriods];
    CString m_armTimes[kPeriods], m_disarmTimes[kPeriods];
    int m_writeIndex = 0;

    DECLARE_MESSAGE_MAP()
};
