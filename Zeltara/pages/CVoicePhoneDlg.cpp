/*
 * Saves two groups of values as separate SetPhone requests, chained through the reply handler.
 * OnSave builds both texts and sends the first; OnReply sends the second once the first has
 * succeeded and reports the save after the second. Both replies carry the same command name, so
 * m_numbersSent tells them apart.
 */
#include "CVoicePhoneDlg.h"

#include "framework/PageControls.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CVoicePhoneDlg, CAlarmHostPage)
    ON_BN_CLICKED(CVoicePhoneDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CVoicePhoneDlg::CreateControls() {
    for (int k = 0; k < kNumbers; ++k) MakeEdit(m_numbers[k], kFirstNumber + UINT(k));
    MakeEdit(m_repeat, kRepeat);
    return 1;
}

void CVoicePhoneDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 130}, 7, 30170);
    page::AddTextLabel(this, 30200, RECT{70, 80, 550, 104});
    page::AddFrame(this, RECT{45, 150, 560, 400}, 7, 30201);
    for (int k = 0; k <= kNumbers; ++k) {
        // Rows are 35 apart; the last pass, k = 4, puts the repeat count at 320 to 344 beside text
        // 30206.
        const int top = 180 + 35 * k;
        page::AddTextLabel(this, 30202 + k, RECT{70, top, 220, top + 24});
        page::AddAnchor(this, k < kNumbers ? m_numbers[k] : m_repeat, RECT{270, top, 520, top + 24}, 7);
    }
    AddSaveButton(kSave, 30124, RECT{260, 360, 340, 385});
}

void CVoicePhoneDlg::OnPageStart() {
    if (!CanSend()) return;
    Send(NewRequest("GetPhone").Placeholder("Total").Typed("Offset", "S32,0,0|0").Placeholder("Ln").Placeholder("RepeatCnt"));
}

void CVoicePhoneDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetPhone" && command != "SetPhone") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetPhone") {
        if (m_numbersSent) {
            ShowSaved();
        } else {
            m_numbersSent = 1;
            // The text was fixed when Save was pressed, so edits made while waiting for this reply
            // are not sent.
            SendBytes(m_numbersRequest);
        }
        return;
    }
    SetAnsiText(m_repeat, fields.Value("RepeatCnt"));
    // The count comes from Total; lines past the fourth have no edit.
    const int lines = std::min(fields.IntValue("Total"), kNumbers);
    for (int i = 0; i < lines; ++i) SetAnsiText(m_numbers[i], fields.Value("L" + std::to_string(i)));
}

void CVoicePhoneDlg::OnSave() {
    // Without this reset, the first success of a second save would be taken for the last one.
    m_numbersSent = 0;
    m_repeatRequest = NewRequest("SetPhone").Typed("Type", "TYP,F|0").Typed("RepeatCnt", "S32,1,1", TrimmedText(m_repeat)).Text();
    TypedXmlRequest numbers = NewRequest("SetPhone");
    numbers.Typed("Type", "TYP,L|1");
    // One request carries all the numbers as alternating Pos and Num fields; an edit left empty
    // still gets its pair.
    for (int k = 0; k < kNumbers; ++k)
        numbers.Typed("Pos", "S32,0,255|" + std::to_string(k)).Typed("Num", "NUM,0,18", TrimmedText(m_numbers[k]));
    m_numbersRequest = numbers.Text();
    if (CanSend()) SendBytes(m_repeatRequest);
}
