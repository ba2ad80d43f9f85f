#pragma once
// CRFIDConfigDlg (button 128): one of the host's 16 RFID card slots at a time: type, card code and
// a message (on the wire as hex of its ANSI bytes). Nothing is read on opening: picking a slot reads
// it (GetRfid), Save writes it (SetRfid). Slot box entry 0 stands for no slot; entry n is position
// n - 1 on the wire.
#include "framework/CAlarmHostPage.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"

class CRFIDConfigDlg : public CAlarmHostPage {
public:
    static constexpr int kSave = 1011;
    enum ControlId : UINT { kSlotBox = 1001, kTypeBox = 1002, kCodeEdit = 1003, kMessageEdit = 1004 };
    static constexpr int kSlots = 16;
    static constexpr int kTypes = 6;

    CRFIDConfigDlg() : CAlarmHostPage(500, 400, 30009) {}

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnReply(const std::string& command, pugi::xml_node root) override;
    void OnSlotChange();
    void OnSave();
    void ClearCard();

    CComboBox m_slot, m_type;
    CEdit m_code, m_message;

    DECLARE_MESSAGE_MAP()
};
