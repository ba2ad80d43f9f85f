/*
 * Edits one card slot, with the controls as the only store for its values. Picking a slot requests
 * a list that starts at that slot, and OnReply fills the controls from it. Saving turns the
 * message into hex and sends all the controls under the selected position. With no slot picked,
 * both actions just clear the card controls.
 */
#include "CRFIDConfigDlg.h"

#include "framework/AlarmTexts.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

BEGIN_MESSAGE_MAP(CRFIDConfigDlg, CAlarmHostPage)
    ON_CBN_SELCHANGE(CRFIDConfigDlg::kSlotBox, OnSlotChange)
    ON_COMMAND(CRFIDConfigDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CRFIDConfigDlg::CreateControls() {
    page::MakeComboBox(m_slot, this, kSlotBox);
    m_slot.AddString(GetLangTextByKey(L""));
    // The entry ahead of the numbers makes the selection index equal the slot number, so the wire
    // position is the index minus 1.
    for (int n = 1; n <= kSlots; ++n) m_slot.AddString(page::Decimal(n));
    m_slot.SetCurSel(0);
    page::MakeComboBox(m_type, this, kTypeBox);
    // The order of these texts is part of the protocol: the index of the selected entry is sent as
    // Type, and the number in a reply selects the entry again.
    page::FillComboTexts(m_type, {30287, 30288, 30289, 30290, 30291, 30292});
    MakeEdit(m_code, kCodeEdit);
    MakeEdit(m_message, kMessageEdit);
    return 1;
}

void CRFIDConfigDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{25, 50, 475, 150}, 7, 30170);
    page::AddTextLabel(this, 30281, RECT{40, 80, 460, 104});
    page::AddTextLabel(this, 30282, RECT{40, 110, 460, 134});
    // The frame holds the message edit (down to 330) with a margin: on one line their borders merge.
    page::AddFrame(this, RECT{25, 170, 475, 340}, 7, 30280);
    const struct {
        int labelText;
        CWnd& control;
    } rows[] = {{30283, m_slot}, {30284, m_code}, {30285, m_type}, {30286, m_message}};
    for (int k = 0; k < 4; ++k) {
        const int top = 190 + 30 * k;
        page::AddTextLabel(this, rows[k].labelText, RECT{60, top, 180, top + 24});
        // The fourth row, the message, is 50 high instead of 24: it runs from 280 to 330.
        page::AddAnchor(this, rows[k].control, RECT{230, top, 430, top + (k == 3 ? 50 : 24)}, 7);
    }
    AddSaveButton(kSave, 30164, RECT{210, 350, 290, 375});
}

void CRFIDConfigDlg::ClearCard() {
    m_code.SetWindowText(L"");
    m_message.SetWindowText(L"");
    m_type.SetCurSel(0);
}

void CRFIDConfigDlg::OnSlotChange() {
    const int slot = m_slot.GetCurSel();
    if (slot == 0) {
        DropReplacingRead();
        ClearCard();
        return;
    }
    if (!CanSend()) return;
    // The slot is given as a list offset: slot 5 asks for the list from offset 4.
    SendReplacingRead(
        NewRequest("GetRfid").Placeholder("Total").Typed("Offset", "S32,0,0|" + std::to_string(slot - 1)).Placeholder("Ln"));
}

void CRFIDConfigDlg::OnSave() {
    const int slot = m_slot.GetCurSel();
    if (slot == 0) {
        ClearCard();
        return;
    }
    CString message;
    // The hex form is kept in a local string, so the edit goes on showing readable text.
    TextToHex(TrimmedText(m_message), message);
    TypedXmlRequest request = NewRequest("SetRfid");
    request.Typed("Pos", "S32,0,0|" + std::to_string(slot - 1))
        .Typed("Type", "TYP,NONE|" + std::to_string(m_type.GetCurSel()))
        .Typed("Code", "STR,10", TrimmedText(m_code))
        .Typed("Msg", "STR,20", message);
    if (CanSend()) Send(request);
}

void CRFIDConfigDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetRfid" && command != "SetRfid") return;
    const FieldMap fields = ReadFieldsWithList(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetRfid") {
        ShowSaved();
        return;
    }
    // Every line writes the same controls, so only the last one shows: it is applied alone. A count
    // beyond any real list (up to 2^31 - 1) costs nothing.
    const int lines = fields.IntValue("Ln");
    // A reply without lines leaves the controls as they are.
    if (lines < 1) return;
    // Line names count from 0, so with Ln at 3 the line applied is L2.
    const std::string line = "L" + std::to_string(lines - 1);
    m_type.SetCurSel(LeadingNumber(AnsiToWide(fields.Value(line + "Type").c_str())));
    SetAnsiText(m_code, fields.Value(line + "Code"));
    CString message;
    HexToText(AnsiToWide(fields.Value(line + "Msg").c_str()), message);
    m_message.SetWindowText(message);
}
