#pragma once
// CDeviceAndIpcPane (view 1301): the IP-camera binding of the channel chosen in the camera tree.
// It owns no block: it edits the record of that channel in the camera tree pane's binding block
// (apply, 1304, which for ONVIF also asks the recorder for the camera's port and service texts)
// and sends the whole block (save, 1303). A camera taken over from the search list fills its
// controls. Channels that take no IP camera, and channels past the block's 16, leave it disabled.
#include "IpcChannelRecord.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvEditPasswd.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNVRTreeCameraPane;

class CDeviceAndIpcPane : public CParamPage {
public:
    CDeviceAndIpcPane();

    static constexpr int kApply = 1304;
    static constexpr int kSave = 1303;
    enum ControlId : UINT {
        kProtocolCombo = 1001,
        kAddressEdit = 1002,
        kPortEdit = 1003,
        kUserEdit = 1004,
        kPasswordEdit = 1005,
        kRemoteChannelEdit = 1006,
    };
    enum CheckId : int { kEnabledCheck = 2001, kSyncTimeCheck = 2002, kMainStreamCheck = 2003, kSubStreamCheck = 2004 };

    const CString& ServiceText(int index) const { return services_[index]; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnOtherReply(const uint8_t* data, size_t length) override;

    // The camera pane with its binding block, and the record of the chosen channel; null when
    // the pane is gone, the block has not arrived or the channel has no record.
    IpcChannelRecord* ChosenRecord(CNVRTreeCameraPane** pane = nullptr) const;
    void ShowRecord(const IpcChannelRecord& record);
    void DisableAll();
    void ShowRemoteChannelForProtocol();
    void OnProtocolChange() { ShowRemoteChannelForProtocol(); }
    void OnRemoteChannelChange();
    void OnApplyCommand();
    void OnSaveCommand();
    LRESULT OnCameraChosen(WPARAM wParam, LPARAM record);

    CComboBox m_protocol;
    CEdit m_address, m_port, m_user;
    zvEditPasswd m_password;
    CEdit m_remoteChannel;
    int remoteChannelNumber_ = 0;
    zvUICheckBox* m_checks[4] = {};
    zvUIBtn* m_pApply = nullptr;
    zvUIBtn* m_pSave = nullptr;
    CString services_[4];

    DECLARE_MESSAGE_MAP()
};
