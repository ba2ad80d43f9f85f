#pragma once
// CAlarmHostGSMPane (view 4415): the GSM settings of the alarm-host block: the GSM switch and an
// option that is only on with it, the APN and two more texts, two server addresses with their
// ports, an ID and its password. Apply (4510) copies the controls into the page's copy, refusing
// an address that is not complete or a port outside 0-65535; save (4509) sends it.
#include "AlarmHostBlock.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "framework/zv/zvEditPasswd.h"

#include "platform/mfc/CIPAddressCtrl.h"

class CAlarmHostGSMPane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr int kApply = 4510;
    static constexpr int kSave = 4509;
    static constexpr int kGsmCheck = 2001;
    static constexpr int kOptionCheck = 2002;
    enum ControlId : UINT {
        kApn = 1001, kText2 = 1002, kPassword = 1003, kServer1 = 1004, kPort1 = 1005, kId = 1006,
        kIdPassword = 1007, kServer2 = 1008, kPort2 = 1009
    };

    const AlarmHostBlock& Block() const { return m_block; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void OnGsmClicked();
    void OnOptionClicked();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_apn, m_text2;
    zvEditPasswd m_password;
    CIPAddressCtrl m_server1;
    CEdit m_port1;
    CIPAddressCtrl m_server2;
    CEdit m_port2, m_id;
    zvEditPasswd m_idPassword;
    zvUICheckBox* m_gsm = nullptr;
    zvUICheckBox* m_option = nullptr;

    DECLARE_MESSAGE_MAP()
};
