#pragma once
// CDevSetupPane (pane 4066): the device's setup record, a channel mask shown as channel boxes and
// two numbers of 0 to 255. It is read with 0x7FF0 when the pane is made and with 0x7FEF on 4099;
// Apply (4100) stores the controls, Save (4101) writes the record with 0x7FEE once one was read,
// and the device's u32 answer shows as 300732 or, for 0xFFFFFFFF, 300733.
#include "framework/CParamPage.h"

#include "platform/mfc/CEdit.h"

#include <cstddef>
#include <cstdint>

class zvUICheckBox;

#pragma pack(push, 1)
struct DeviceSetupRecord {
    uint32_t channelMask;  // bit i: channel i + 1 ticked
    uint8_t valueA;        // edit field 1001
    uint8_t valueB;        // edit field 1002
    uint8_t reserved[2];   // as last read
};
#pragma pack(pop)
static_assert(sizeof(DeviceSetupRecord) == 8, "the setup record is 8 bytes");
static_assert(offsetof(DeviceSetupRecord, valueA) == 4 && offsetof(DeviceSetupRecord, valueB) == 5,
              "setup record offsets");

class CDevSetupPane : public CParamPage {
public:
    static constexpr UINT kValueA = 1001;
    static constexpr UINT kValueB = 1002;
    static constexpr int kFirstChannel = 1061;  // 1061-1076
    static constexpr int kChannelBoxes = 16;
    static constexpr int kShownChannels = 4;
    static constexpr int kRead = 4099;
    static constexpr int kApply = 4100;
    static constexpr int kSave = 4101;

    CDevSetupPane() : CParamPage(0, nullptr, 0) {}

    const DeviceSetupRecord& Record() const { return m_record; }
    // 1 once a record has arrived.
    int IsRecordLoaded() const { return m_loaded; }

    // Reads the record with 0x7FF0 (as when the pane is made) or 0x7FEF (command 4099).
    bool RequestRecord();
    bool RequestAlternateRecord();
    // The controls into the record, whether or not one was read; nothing is sent.
    bool OnApply() override;
    // Writes the record as it stands; nothing before a record was read.
    bool OnSave() override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    // 8 bytes: a record; 4 bytes: the result of a write.
    void OnCommandReply(const uint8_t* data, size_t length) override;

    void OnReadCommand() { RequestAlternateRecord(); }
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_valueA;
    CEdit m_valueB;
    zvUICheckBox* m_channels[kChannelBoxes] = {};
    DeviceSetupRecord m_record{};
    int m_loaded = 0;

    DECLARE_MESSAGE_MAP()
};
