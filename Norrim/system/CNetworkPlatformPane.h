#pragma once
// CNetworkPlatformPane (pane 4231): the device's access to a platform server: on or off (2001),
// or the default platform instead (2002, which turns 2001 off and locks the fields), the servers
// and ports, the device's platform ID and password, and a heartbeat of 5 to 60 seconds. A writer
// of the network block (type 1, change bit 0x800): apply (4316) checks the server, the ID and the
// heartbeat while access is on, and refuses a port that does not fit 16 bits; save (4315) sends.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvEditPasswd.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CEdit.h"

class CNetworkPlatformPane : public CParamBlockPage<NetworkParamBlock, ParamType::Network> {
public:
    static constexpr int kApply = 4316;
    static constexpr int kSave = 4315;
    static constexpr int kOnCheck = 2001;
    static constexpr int kDefaultPlatformCheck = 2002;
    enum ControlId : UINT {
        kServerEdit = 1001,
        kPortEdit = 1002,
        kSpareServerEdit = 1003,
        kSparePortEdit = 1004,
        kIdEdit = 1005,
        kPasswordEdit = 1006,
        kHeartbeatEdit = 1007,
    };

    const NetworkParamBlock& Block() const { return m_block; }
    void SetPlatformEnabled(bool enable);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnApplyCommand();
    void OnSaveCommand() { OnSave(); }
    void OnDefaultPlatform();

    CEdit m_server, m_port, m_spareServer, m_sparePort, m_id;
    zvEditPasswd m_password;
    CEdit m_heartbeat;
    zvUICheckBox* m_defaultPlatform = nullptr;
    zvUICheckBox* m_on = nullptr;

    DECLARE_MESSAGE_MAP()
};
