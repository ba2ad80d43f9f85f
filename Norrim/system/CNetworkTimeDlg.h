#pragma once
// CNetworkTimeDlg: how the device sets its clock from a time server (500 x 400), a writer of the
// network block (type 1): synchronisation on or off, the server (four public servers from the
// settings, or the device's own "DVR server"), the time zone (whole hours, -12 to +12) and two
// numbers. Apply (4320) takes the controls into the dialog's copy; save (4319) sends it. Enter,
// Esc and the close box close it, sending nothing.
#include "SystemParamBlocks.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNetworkTimeDlg : public zvDialog {
public:
    CNetworkTimeDlg();

    static constexpr int kApply = 4320;
    static constexpr int kSave = 4319;
    static constexpr int kOnCheck = 2001;
    enum ControlId : UINT { kNumber1Edit = 1001, kZoneCombo = 1002, kServerCombo = 1003, kNumber2Edit = 1004 };
    static constexpr const wchar_t* kDeviceServer = L"DVR server";

    const NetworkParamBlock& Block() const { return m_block; }
    int IsLoaded() const { return m_loaded; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);
    void FillControls();
    void OnApply();
    void OnSave();

    CEdit m_number1;
    CComboBox m_zone;
    CComboBox m_server;
    CEdit m_number2;
    zvUICheckBox* m_on = nullptr;
    NetworkParamBlock m_block{};
    int m_loaded = 0;

    DECLARE_MESSAGE_MAP()
};
