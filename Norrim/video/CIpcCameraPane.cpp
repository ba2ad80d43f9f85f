/*
 * Gives the camera parameter panes their shared access to the camera. Camera looks the login
 * dialog up afresh on each call, so a pane keeps no pointer to the record that could outlive the
 * dialog.
 */
#include "CIpcCameraPane.h"

#include "CIPCLoginDlg.h"
#include "IpcCommands.h"

BEGIN_MESSAGE_MAP(CIpcCameraPane, CParamPage)
    ON_WM_CREATE()
END_MESSAGE_MAP()

IpcChannelRecord* CIpcCameraPane::Camera() {
    CIPCLoginDlg* login = CIPCLoginDlg::Find();
    return login ? login->CameraRecord() : nullptr;
}

int CIpcCameraPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    // The request names this window, so it follows the base class's creation. Its result is
    // ignored: a pane without a camera still opens.
    RequestRead();
    return 0;
}

bool CIpcCameraPane::RequestRead() {
    const IpcChannelRecord* camera = Camera();
    return camera && SendIpcCommand(m_hWnd, *camera, readOperation_);
}

bool CIpcCameraPane::SendCommand(const IpcChannelRecord& record, int operation, ExtGetParamCallback callback) {
    return SendIpcCommand(m_hWnd, record, operation, callback);
}
