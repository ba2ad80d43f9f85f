#pragma once
// CZoneLinkSetPane (view 4431): a zone's linkage record in the zone linkage block: three sets of
// linked channels (32 boxes each, those past the device's channel count hidden), two options and
// the linked smart device. It also reads the alarm-host block, to refuse linkage for a zone that is
// not in use. Apply (4514) writes the shown zone's record and change bit, save (4513) sends the
// block; 4515 opens the zone's PTZ linkage.
#include "AlarmHostBlock.h"
#include "ZoneBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/CUIShowSliderNumber.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"

class CZoneLinkSetPane : public CParamBlockPage<ZoneLinkBlock, ParamType::ZoneLinkage> {
public:
    static constexpr int kPtzLink = 4515;
    static constexpr int kApply = 4514;
    static constexpr int kSave = 4513;
    static constexpr int kSmartDevice = 2013;
    static constexpr int kOptionA = 2014;
    static constexpr int kOptionB = 2015;
    static constexpr UINT kZoneList = 1001;
    static constexpr int kSetFirstIds[3] = {1021, 1061, 1121};

    const ZoneLinkBlock& Block() const { return m_block; }
    const AlarmHostBlock& ZoneBlock() const { return zones_; }
    zvUICheckBox* ChannelBox(int set, int k) const { return m_boxes[set][k]; }
    const zvUILabel* SmartDeviceLabel() const { return m_pSmartLabel; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    bool RequestParam() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnOtherBlock(int type, const uint8_t* data, size_t length) override;

    void SelectInitialZone();
    void OnZoneChanged();
    void ShowSmartDevice();
    void OnPtzLink();
    // Command 2013: no control of the pane sends it.
    void OnSmartDevice();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CComboBox m_zone;
    zvUICheckBox* m_boxes[3][32] = {};
    zvUICheckBox* m_pOptionA = nullptr;
    zvUICheckBox* m_pOptionB = nullptr;
    CUIShowSliderNumber* m_pSmartLabel = nullptr;
    int smartFlag_ = 0;
    int smartNumber_ = 0;
    AlarmHostBlock zones_{};

    DECLARE_MESSAGE_MAP()
};
