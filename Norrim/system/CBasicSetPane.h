#pragma once
// CBasicSetPane (pane 4041): the basic settings of the device (type 12) in nine drop-down lists,
// below a clock of the computer's local time (refreshed every second, display only). Apply asks
// before it takes over a change of the lists that restart the device or change its recording
// (No puts the list back), save sends the block; defaults puts the lists on fixed entries; 4095
// makes the device apply its basic settings (command 0x7FFE) after a question; 4096 opens the
// network time dialog.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

#include <vector>

class CBasicSetPane : public CParamBlockPage<BasicParamBlock, ParamType::BasicSettings> {
public:
    static constexpr int kDefaults = 1015;
    static constexpr int kApply = 4078;
    static constexpr int kSave = 4077;
    static constexpr int kNetworkTime = 4096;
    static constexpr int kDeviceCommand = 4095;
    static constexpr UINT_PTR kClockTimer = 100;
    enum ControlId : UINT {
        kFirstClockField = 1001,  // 1001-1006: year, month, day, hour, minute, second
        kList1007 = 1007,
        kHourFormatList = 1008,
        kVideoStandardList = 1009,
        kList1010 = 1010,
        kList1011 = 1011,
        kChannelModeList = 1012,
        kResolutionList = 1013,
        kList1014 = 1014,
        kSplitModeList = 1016,
    };

    const BasicParamBlock& Block() const { return m_block; }

    // The mode names the list offers for a device (the type byte and channel count of its
    // information word, and the block's capability byte), in list order.
    static std::vector<CString> ChannelModes(int typeByte, int channelCount, uint8_t capabilities);
    // The split-mode values offered for a channel count, in list order.
    static std::vector<int> SplitModes(int channelCount);

    // Where the clock takes the local time from (GetLocalTime unless a test sets another).
    using ClockSource = void (*)(SYSTEMTIME*);
    static void SetClockSourceForTesting(ClockSource source);

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void ShowClock();
    void StopClock();
    void OnDefaults();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }
    void OnNetworkTime();
    void OnDeviceCommand();
    void OnCommandCompleted() override;

    // The lists into the copy (step three of apply): a list without a selection keeps its byte.
    void StoreLists();
    CComboBox& List(UINT id);

    CComboBox m_lists[9];
    CEdit m_clock[6];
    UINT_PTR m_clockTimer = 0;
    // The bytes of the lists that ask before a change, as read.
    int m_read1014 = -1, m_readChannelMode = -1, m_readResolution = -1, m_readVideoStandard = -1, m_read1011 = -1;

    DECLARE_MESSAGE_MAP()
};
