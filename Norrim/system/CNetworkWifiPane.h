#pragma once
// CNetworkWifiPane (pane 4214): the device's wireless settings for two networks (type 16): the
// mode, the security, and per network on or off, SSID and password. Apply (4308) takes the
// controls into the copy (change bits 0x3F3), save (4307) sends it. A device with bit 16 of its
// information word shows the settings read-only: only the passwords and their show boxes stay
// usable.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvEditPasswd.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNetworkWifiPane : public CParamBlockPage<WifiParamBlock, ParamType::Wifi> {
public:
    static constexpr int kApply = 4308;
    static constexpr int kSave = 4307;
    static constexpr int kNetworkCheck = 2001;  // both networks' boxes
    static constexpr int kShowFirstPassword = 2003;
    static constexpr int kShowSecondPassword = 2004;
    enum ControlId : UINT {
        kFirstSsidEdit = 1001,
        kFirstPasswordEdit = 1002,
        kSecurityCombo = 1003,
        kSecondSsidEdit = 1004,
        kSecondPasswordEdit = 1005,
        kModeCombo = 1006,
    };

    const WifiParamBlock& Block() const { return m_block; }
    zvUICheckBox* NetworkCheck(int network) const { return network == 0 ? m_firstOn : m_secondOn; }
    static bool IsReadOnly(int deviceInfo) { return (uint32_t(deviceInfo) & 0x10000) != 0; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand();
    void OnShowFirstPassword() { ShowPlainly(m_firstPassword, m_showFirst); }
    void OnShowSecondPassword() { ShowPlainly(m_secondPassword, m_showSecond); }
    void ShowPlainly(CEdit& edit, zvUICheckBox* box);

    CEdit m_firstSsid;
    zvEditPasswd m_firstPassword;
    CEdit m_secondSsid;
    zvEditPasswd m_secondPassword;
    CComboBox m_security, m_mode;
    zvUICheckBox* m_firstOn = nullptr;
    zvUICheckBox* m_secondOn = nullptr;
    zvUICheckBox* m_showFirst = nullptr;
    zvUICheckBox* m_showSecond = nullptr;
    zvUIBtn* m_applyButton = nullptr;
    zvUIBtn* m_saveButton = nullptr;

    DECLARE_MESSAGE_MAP()
};
