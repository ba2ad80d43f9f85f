#pragma once
// CVersionInfoDlg: ten read-only facts about the device (600 x 450), opened by the parameter menu's
// command 125. It reads the basic settings (type 12), then the device information of command
// 0x9800, and fills its table once both have come: the channel mode or kind, figures of the device
// information word, two fixed values and five texts of the device. It writes nothing; the close
// button, Enter, Esc and the close box end it.
#include "DeviceInfoReply.h"
#include "SystemParamBlocks.h"

#include "framework/zv/zvDialog.h"

#include "platform/mfc/CEdit.h"

class CVersionInfoDlg : public zvDialog {
public:
    CVersionInfoDlg();

    static constexpr int kRows = 10;
    static constexpr UINT kFirstEdit = 1001;  // 1001-1010, one per row
    static constexpr int kClose = 4801;
    static constexpr int kTitleText = 300931;

    // Row 1: "IPC" for kinds 0x40, 0x5A and 0x5C, replaced by the name of the channel mode that the
    // basic settings' capabilities offer (the kind's modes by index 0-2, then the AHD modes 3 and
    // 4 of 4, 8 or 16 channels); empty when nothing applies.
    static CString ChannelModeText(int typeByte, int channelCount, uint8_t capabilities, uint8_t channelMode);
    // Row 3, from bits 20-23 of the word: 1 "100", 0 "104", 2 "112", empty for the others.
    static CString VersionCodeText(int deviceInfo);

    CEdit& Edit(int row) { return m_edits[row]; }
    int IsLoaded() const { return m_loaded; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);
    bool RequestDeviceInfo();
    void FillControls();
    void OnCloseButton() { OnCancel(); }

    BasicParamBlock m_basic{};
    DeviceInfoBlock m_info{};
    CEdit m_edits[kRows];
    int m_loaded = 0;

    DECLARE_MESSAGE_MAP()
};
