#pragma once
// CNVRTreeCameraPane (view 4608): the camera tree of the recorder with three buttons: disable the
// IP-camera binding of the selected channel (1338), set up the selected channel (1339: the IPC
// set-up dialog for a channel that takes an IP camera, the encoding dialog for any other) and the
// channel overview (1340). It reads the binding block (type 25) and the encoding block (type 3)
// once, when it is made, and keeps the binding block while the video settings dialog is open: the
// binding pane finds this pane through CNorrimApp and edits that block in place (GUI thread).
#include "CNVRCameraTreeCtrl.h"
#include "IpcChannelRecord.h"
#include "VideoParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUIBtn.h"

#include "platform/mfc/CComboBox.h"

class CNVRTreeCameraPane : public CParamPage {
public:
    CNVRTreeCameraPane();

    static constexpr int kDisableBinding = 1338;
    static constexpr int kSetUpChannel = 1339;
    static constexpr int kOverview = 1340;
    enum ControlId : UINT { kTree = 1001, kIpcChannelList = 1002 };

    // The pane of the open video settings dialog, or null.
    static CNVRTreeCameraPane* Find();

    IpcBindingBlock& Binding() { return binding_; }
    const EncodingBlock& Encoding() const { return encoding_; }
    int IsBindingReceived() const { return bindingReceived_; }
    int IsIpcChannelSelected() const { return ipcChannelSelected_; }
    // The channels that can take an IP camera ("1", "2", ... in a hidden list).
    const CComboBox& IpcChannelList() const { return m_ipcChannels; }
    CNVRCameraTreeCtrl& Tree() { return m_tree; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnShowWindow(BOOL show, UINT status);
    void OnOtherReply(const uint8_t* data, size_t length) override;

    bool IsIpcChannel(int channel) const;
    bool ButtonsRestrictedByType() const;
    // Leaves the channel of the selected item as CNorrimApp's camera channel text; false (and the
    // text empty) when no channel item is selected.
    bool TakeSelectedChannel();
    void OnTreeClick(NMHDR* header, LRESULT* result);
    void OnDisableBinding();
    void OnSetUpChannel();
    void OnOverview();

    CNVRCameraTreeCtrl m_tree;
    CComboBox m_ipcChannels;
    zvUIBtn* m_pDisable = nullptr;
    zvUIBtn* m_pSetUp = nullptr;
    zvUIBtn* m_pOverview = nullptr;
    EncodingBlock encoding_{};
    IpcBindingBlock binding_{};
    int bindingReceived_ = 0;
    int ipcChannelSelected_ = 0;

    DECLARE_MESSAGE_MAP()
};
