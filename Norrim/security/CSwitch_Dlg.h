#pragma once
// CSwitch_Dlg: the smart-switch dialog (dialog resource 2000), a plain dialog run modally without
// a parent: a list box of the switch devices (2019), eight gang buttons (2010 to 2017), the
// automatic-closing check box (2022) and the rename button (2018). Until its page is built it
// shows the eight gangs captioned "开关1" to "开关8" and asks the device for nothing.
#include "framework/zv/CSkinButton.h"
#include "framework/zv/CSkinCheck.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CListBox.h"

class CSwitch_Dlg : public CDialog {
public:
    enum { IDD = 2000 };
    static constexpr int kFirstGang = 2010;
    static constexpr int kRenameButton = 2018;
    static constexpr int kDeviceList = 2019;
    static constexpr int kAutoCheck = 2022;
    static constexpr int kTitleText = 502438;

    explicit CSwitch_Dlg(CWnd* parent = nullptr);

    // Registers resource 2000 (done by the constructor; once per process).
    static void RegisterTemplate();

    CSkinButton& Gang(int k) { return gangs_[k]; }
    CSkinCheck& AutoCheck() { return autoCheck_; }
    CListBox& DeviceList() { return list_; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;

    CSkinButton gangs_[8];
    CListBox list_;
    CSkinCheck autoCheck_;
};
