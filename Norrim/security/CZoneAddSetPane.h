#pragma once
// CZoneAddSetPane (view 4671): one zone record of the alarm-host block, for the zone the zone tree
// chose (edit: the zone list is fixed) or any zone (add). Apply (1322) checks everything first and
// writes the record and the zone's change bit only when the input is whole; save (1390) sends the
// copy; reset (1321) clears the ID, type and name. Zones 1-32 are wireless and carry a detector ID
// (three groups of 0-255 shown as nine digits); the other zones store none and their ID edit is
// disabled.
#include "AlarmHostBlock.h"
#include "ZoneBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvUIBtn.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

// The nine digits of a detector ID; empty for 0, 0, 0.
CString DetectorIdText(const uint8_t (&id)[3]);
// Reads a typed ID (padded on the left with "0" to nine characters, three groups of three);
// false when a group is above 255.
bool ParseDetectorId(const CString& text, uint8_t (&id)[3]);
// Whether zone index i (0-111) carries a detector ID.
constexpr bool ZoneCarriesId(int i) { return i >= 0 && i < 32; }

class CZoneAddSetPane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr int kReset = 1321;
    static constexpr int kApply = 1322;
    static constexpr int kSave = 1390;
    static constexpr int kLearn = 1324;
    enum ControlId : UINT { kIdEdit = 1001, kNameEdit = 1002, kTypeList = 1003, kKindList = 1004, kZoneList = 1007 };

    const AlarmHostBlock& Block() const { return m_block; }
    zvUIBtn* LearnButton() const { return m_pLearn; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;

    void OnZoneChanged();
    void OnReset();
    void OnLearn();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CComboBox m_zone, m_type, m_kind;
    CEdit m_id, m_name;
    zvUIBtn* m_pLearn = nullptr;

    DECLARE_MESSAGE_MAP()
};
