#pragma once
// CZonePtzLinkDlg: the PTZ actions a zone's alarm starts, one channel at a time (550 x 300), in
// the zone PTZ linkage block (type 21). The caller sets the zone index (-1: none) before the run.
// Apply (4517) writes the shown channel's entry and the zone's change bit, save (4516) sends the
// block.
#include "ZoneBlocks.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUIRadioBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

#include <memory>

class CZonePtzLinkDlg : public zvDialog {
public:
    CZonePtzLinkDlg();

    static constexpr int kApply = 4517;
    static constexpr int kSave = 4516;
    enum ControlId : UINT { kNumberA = 1001, kNumberB = 1002, kChannelList = 1003, kChoiceList = 1004 };
    static constexpr int kActionA = 1005;

    void SetZoneIndex(int zone) { zone_ = zone; }
    int IsLoaded() const { return loaded_; }
    const ZonePtzBlock& Block() const { return *block_; }

    void OnChannelChanged();
    bool OnApply();
    bool OnSave();

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }

    CEdit m_numberA, m_numberB;
    CComboBox m_channel, m_choice;
    zvUIRadioBox* m_radios[3] = {};
    int zone_ = -1;
    int loaded_ = 0;
    // 28 KB: kept off the caller's stack.
    std::unique_ptr<ZonePtzBlock> block_;

    DECLARE_MESSAGE_MAP()
};
