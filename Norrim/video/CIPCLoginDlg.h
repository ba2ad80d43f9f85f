#pragma once
// CIPCLoginDlg: logging in to an IP camera through the recorder (500 x 400). The button (1338)
// writes the user name and password into the camera record and sends operation 7 (log in), or
// operation 8 once logged in; an answered login opens the camera's parameter dialog. The record
// belongs to the caller and lives while this dialog runs; the parameter panes reach it through
// CNorrimApp's login-dialog window handle.
#include "IpcChannelRecord.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUIBtn.h"

#include "platform/mfc/CEdit.h"

class CIPCLoginDlg : public zvDialog {
public:
    CIPCLoginDlg();

    static constexpr int kLogInOut = 1338;
    enum ControlId : UINT { kUserEdit = 1001, kPasswordEdit = 1002 };

    void SetCameraRecord(IpcChannelRecord* record) { camera_ = record; }
    IpcChannelRecord* CameraRecord() const { return camera_; }
    int IsLoggedIn() const { return loggedIn_; }
    // The login dialog that is open, or null.
    static CIPCLoginDlg* Find();

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnLogInOut();
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);

    CEdit m_user;
    CEdit m_password;
    zvUIBtn* m_pButton = nullptr;
    int loggedIn_ = 0;
    IpcChannelRecord* camera_ = nullptr;

    DECLARE_MESSAGE_MAP()
};
