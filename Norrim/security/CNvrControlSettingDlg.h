#pragma once
// CNvrControlSettingDlg: one remote-control slot of the alarm-host block (600 x 400): its ID
// (three groups of 0-255 shown as nine digits), enable flag, name and linked channel. It works on
// the remote-control pane's copy of the block: apply (1335) and clear (1334) change the copy at
// once, save (1336) sends the whole copy. An ID group above 255 refuses the apply whole.
#include "AlarmHostBlock.h"

#include "framework/zv/zvDialog.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CNvrControlSettingDlg : public zvDialog {
public:
    CNvrControlSettingDlg();

    static constexpr int kClear = 1334;
    static constexpr int kApply = 1335;
    static constexpr int kSave = 1336;
    static constexpr int kLearn = 1337;
    static constexpr int kEnable = 2001;
    enum ControlId : UINT { kIdEdit = 1001, kNameEdit = 1002, kSlotList = 1003, kChannelList = 1004 };

    // Slot number text ("1"-"8") and mode (0 add, 1 edit); the block is the pane's and outlives the run.
    void SetSlot(const CString& slot, int mode) {
        if (!slot.IsEmpty()) slot_ = slot;
        mode_ = mode;
    }
    void SetBlock(AlarmHostBlock* block, int loaded) {
        block_ = block;
        loaded_ = loaded;
    }

    bool OnApply();
    bool OnClear();
    bool OnSave();

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void FillFromRecord();
    RemoteControlRecord* Slot(int* index = nullptr);
    void OnApplyCommand() { OnApply(); }
    void OnClearCommand() { OnClear(); }
    void OnSaveCommand() { OnSave(); }
    void OnLearn();

    AlarmHostBlock* block_ = nullptr;
    int loaded_ = 0;
    CString slot_;
    int mode_ = 0;
    CEdit m_id, m_name;
    CComboBox m_slot, m_channel;
    zvUICheckBox* m_pEnable = nullptr;

    DECLARE_MESSAGE_MAP()
};
