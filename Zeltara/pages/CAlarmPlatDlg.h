#pragma once
// CAlarmPlatDlg (button 122): how the host reports to an alarm centre: by telephone (switch, user
// code, count, two numbers: GetTel / SetTel) and through an alarm server (switch, address, port,
// name, password, count: GetServ / SetServ). Opening reads GetTel, then GetServ whatever GetTel
// gave; Save writes SetTel's fixed fields, then its numbers, then SetServ, each after the previous
// one's success, and shows 30130 after the last.
#include "framework/CAlarmHostPage.h"

#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class CAlarmPlatDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1003;
    enum ControlId : UINT {
        kFirstNumber = 1001,
        kSecondNumber = 1002,
        kCode = 1003,
        kTelCount = 1005,
        kServerIp = 1006,
        kServerPort = 1007,
        kServerName = 1008,
        kServerPassword = 1009,
        kServerCount = 1010,
    };
    static constexpr int kTelSwitch = 2001;
    static constexpr int kServerSwitch = 2002;

    CAlarmPlatDlg() : CAlarmHostPage(600, 650, 30003) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnPageStart() override { SendGetTel(); }
    void OnReply(const std::string& command, pugi::xml_node root) override;

    void SendGetTel();
    void SendGetServ();
    void FillTel(const FieldMap& fields);
    void FillServ(const FieldMap& fields);
    void OnSetTelConfirmed(const FieldMap& fields);
    void OnSave();

    // edits 1001, 1002, 1003, 1005 to 1010, in that order
    CEdit m_edits[9];
    CEdit& Edit(UINT id) { return m_edits[id < kTelCount ? id - kFirstNumber : id - kFirstNumber - 1]; }
    zvUICheckBox* m_telSwitch = nullptr;
    zvUICheckBox* m_serverSwitch = nullptr;
    int m_step = 0;
    std::string m_setTelFixed, m_setTelNumbers, m_setServ;

    DECLARE_MESSAGE_MAP()
};
