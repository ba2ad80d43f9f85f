#pragma once
// CRelatedZoneDlg: one of the eight zone pairs of the alarm-host block (500 x 400): its two zones,
// a value and a switch. It edits a copy the zone tree hands over and sends the whole copy on save
// (1851); reset (1850) clears the pair in the copy. Without a block both buttons do nothing.
#include "AlarmHostBlock.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CRelatedZoneDlg : public zvDialog {
public:
    CRelatedZoneDlg();

    static constexpr int kReset = 1850;
    static constexpr int kSave = 1851;
    static constexpr int kSwitch = 1005;
    enum ControlId : UINT { kValueEdit = 1001, kPairList = 1002, kFirstList = 1003, kSecondList = 1004 };
    // The pair section's bit of the section change mask.
    static constexpr uint32_t kPairSection = 0x10000;

    void SetZoneName(const CString& pairNumber) { pairNumber_ = pairNumber; }
    void SetAlarmParam(const AlarmHostBlock& block, int loaded) {
        block_ = block;
        hasBlock_ = loaded;
    }
    const AlarmHostBlock& Block() const { return block_; }

    bool OnReset();
    bool OnSave();

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void FillFromRecord();
    void OnResetCommand() { OnReset(); }
    void OnSaveCommand() { OnSave(); }
    // The pair of the pair list; null without a selection.
    RelatedZoneRecord* Pair();

    int hasBlock_ = 0;
    AlarmHostBlock block_{};
    CComboBox m_pair, m_first, m_second;
    CEdit m_value;
    zvUICheckBox* m_pSwitch = nullptr;
    CString pairNumber_;

    DECLARE_MESSAGE_MAP()
};
