#pragma once
// CIpcCameraPane: the base of the panes of the IP-camera parameter dialog. Each works on the camera
// record of the open login dialog (a copy for every command) and asks for its payload with its
// read operation when it is made; without a login dialog it sends nothing.
#include "IpcChannelRecord.h"

#include "framework/CParamPage.h"

class CIpcCameraPane : public CParamPage {
public:
    explicit CIpcCameraPane(int readOperation) : CParamPage(0, nullptr, 0), readOperation_(readOperation) {}

    // The camera record of the open login dialog, or null.
    static IpcChannelRecord* Camera();
    // 1 once the read was answered with a whole record.
    int IsReadAnswered() const { return readAnswered_; }
    // Sends the read operation again (also when the pane is made).
    bool RequestRead();

protected:
    int OnCreate(LPCREATESTRUCT cs);
    bool SendCommand(const IpcChannelRecord& record, int operation, ExtGetParamCallback callback = nullptr);

    int readOperation_;
    int readAnswered_ = 0;

    DECLARE_MESSAGE_MAP()
};
