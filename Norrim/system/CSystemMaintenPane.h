#pragma once
// CSystemMaintenPane (pane 4031): the device's automatic maintenance (type 13), a time of day and
// the days of the week it runs on. Apply stores the controls and marks the block applied, Save
// sends it; the all-days box only drives the seven day boxes.
#include "framework/CParamPage.h"

#include "platform/mfc/CDateTimeCtrl.h"

#include <cstddef>
#include <cstdint>

class zvUICheckBox;

#pragma pack(push, 1)
// Type 13. Bytes named reserved travel back as read.
struct MaintenanceBlock {
    uint8_t reserved0;
    uint8_t days;  // bit 0: box 2007; bits 1-6: boxes 2001-2006; bit 7 kept as read
    uint8_t reserved2;
    uint8_t hour;    // 0-23; 0xFF without a valid time
    uint8_t minute;  // 0-59; 0xFF as hour
    uint8_t reserved5[7];
    uint32_t applyMark;  // 1 once applied
};
#pragma pack(pop)
static_assert(sizeof(MaintenanceBlock) == ParamBlockSize(ParamType::Maintenance), "type 13 is 16 bytes");
static_assert(offsetof(MaintenanceBlock, hour) == 3 && offsetof(MaintenanceBlock, minute) == 4 &&
                  offsetof(MaintenanceBlock, applyMark) == 12,
              "maintenance offsets");

class CSystemMaintenPane : public CParamBlockPage<MaintenanceBlock, ParamType::Maintenance> {
public:
    static constexpr int kApply = 4076;
    static constexpr int kSave = 4075;
    static constexpr int kAllDays = 2008;
    static constexpr int kFirstDay = 2001;  // 2001-2007
    static constexpr UINT kTime = 1001;

    const MaintenanceBlock& Block() const { return m_block; }
    CDateTimeCtrl& TimeControl() { return m_time; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void OnAllDays();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    zvUICheckBox* m_days[8] = {};  // 2001-2008
    CDateTimeCtrl m_time;

    DECLARE_MESSAGE_MAP()
};
