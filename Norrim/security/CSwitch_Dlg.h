#pragma once
// CSwitch_Dlg: the smart-switch dialog (dialog resource 2000), a plain dialog run modally without
// a parent. It asks the device for its switches once, lists them (2019) and shows the gangs of the
// selected one as up to eight on/off buttons (2010 to 2017), with its automatic closing (2022) and
// a rename (2018). A gang press sends one CtrlDev; until its answer comes (or for 500 seconds)
// further presses are ignored. A press the device refuses, or whose exchange fails, puts the
// button back and says so. Replies arrive as posted copies; the records live until the dialog goes.
#include "SwitchRecords.h"

#include "framework/zv/CSkinButton.h"
#include "framework/zv/CSkinCheck.h"

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CListBox.h"

#include <cstdint>
#include <functional>

class CSwitch_Dlg : public CDialog {
public:
    enum { IDD = 2000 };
    static constexpr int kFirstGang = 2010;
    static constexpr int kGangs = 8;
    static constexpr int kRenameButton = 2018;
    static constexpr int kDeviceList = 2019;
    static constexpr int kAutoCheck = 2022;
    static constexpr int kTitleText = 502438;
    static constexpr int64_t kBusySeconds = 500;
    static constexpr size_t kMaxReplyBytes = 4096;
    static constexpr const wchar_t* kControlFailed = L"控制失败！";

    explicit CSwitch_Dlg(CWnd* parent = nullptr);

    // Registers resource 2000 (done by the constructor; once per process).
    static void RegisterTemplate();
    // Seconds since 1970 of the local date and time.
    static int64_t LocalTimeSeconds();
    // Tests replace the clock of the busy guard (null restores it).
    static void SetClockForTesting(std::function<int64_t()> clock);

    CSkinButton& Gang(int k) { return gangs_[k]; }
    CSkinCheck& AutoCheck() { return autoCheck_; }
    CListBox& DeviceList() { return list_; }
    const SwitchDeviceList& Devices() const { return devices_; }
    bool IsBusy() const { return busy_ != 0; }

    void OnGangClicked(UINT id);
    void OnRenameSwitch();
    void OnSelectDevice();
    void OnAutoClose();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);
    void ParseDevList(const char* text);
    void OnControlAnswer(bool done);
    void OnAutoCloseAnswer(bool done);
    void ShowGang(int j, int count, const SwitchNodeRecord& node);
    void ShowRecord(SwitchDeviceRecord* record);
    SwitchDeviceRecord* CurrentRecord() const;

    CSkinButton gangs_[kGangs];
    CListBox list_;
    CSkinCheck autoCheck_;
    int current_ = 0;
    int busy_ = 0;
    int64_t lastPress_ = 0;
    SwitchDeviceList devices_;
    // The press whose answer is awaited: its record, gang and the state it asked for.
    struct PendingControl {
        SwitchDeviceRecord* record = nullptr;
        int gang = -1;
        int onOff = 0;
    } control_;
    // The automatic closing whose answer is awaited.
    struct PendingAutoClose {
        SwitchDeviceRecord* record = nullptr;
        int autoClose = 0;
        int delay = 0;
    } autoClose_;

    DECLARE_MESSAGE_MAP()
};
