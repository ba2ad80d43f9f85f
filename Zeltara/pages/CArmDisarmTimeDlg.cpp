/*
 * Shows four arm and disarm time pairs and writes them back one period per request. Edits are held
 * flat, with period p at 2p and 2p + 1, and a save copies them into two arrays before anything is
 * sent. From then on the SetDefense replies drive the work: each success moves m_writeIndex on and
 * sends the next period from the copies.
 */
#include "CArmDisarmTimeDlg.h"

#include "framework/PageControls.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CArmDisarmTimeDlg, CAlarmHostPage)
    ON_COMMAND(CArmDisarmTimeDlg::kSave, OnSave)
END_MESSAGE_MAP()

namespace {

bool LooksLikeTime(const CString& text) { return !text.IsEmpty() && text.Find(L':') >= 0; }

}  // namespace

int CArmDisarmTimeDlg::CreateControls() {
    for (int k = 0; k < 2 * kPeriods; ++k) MakeEdit(m_edits[k], kFirstEdit + UINT(k));
    return 1;
}

void CArmDisarmTimeDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{30, 55, 470, 325}, 7, 302510);
    for (int k = 0; k < 2 * kPeriods; ++k) {
        // Edit 3, the second disarm time, sits at top 170 with label text 302514.
        const int top = 80 + 30 * k;
        page::AddTextLabel(this, 302511 + k, RECT{60, top, 510, top + 24});
        page::AddAnchor(this, m_edits[k], RECT{230, top, 460, top + 24}, 7);
        m_edits[k].SetLimitText(5);
    }
    AddSaveButton(kSave, 30164, RECT{210, 350, 290, 375});
}

void CArmDisarmTimeDlg::OnPageStart() {
    if (!CanSend()) return;
    Send(NewRequest("GetDefense").Placeholder("Total").Typed("Offset", "S32,0,0|0").Placeholder("Ln"));
}

void CArmDisarmTimeDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetDefense" && command != "SetDefense") return;
    const FieldMap fields = ReadFieldsWithList(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetDefense") {
        // Success for period 0 makes the index 1 and sends period 1; success for period 3 makes it
        // 4, which ends the save. A failed reply has returned above, so the remaining periods are
        // not sent.
        if (++m_writeIndex >= kPeriods)
            ShowSaved();
        else
            SendPeriod(m_writeIndex);
        return;
    }
    // Lines past the fourth period have no edits.
    const int lines = std::min(fields.IntValue("Ln"), kPeriods);
    for (int i = 0; i < lines; ++i) {
        // Line names and element names are joined: Def inside L0 is read as "L0Def" and fills edit
        // 0, "L0Undef" fills edit 1.
        const std::string line = "L" + std::to_string(i);
        SetAnsiText(m_edits[2 * i], fields.Value(line + "Def"));
        SetAnsiText(m_edits[2 * i + 1], fields.Value(line + "Undef"));
    }
}

void CArmDisarmTimeDlg::OnSave() {
    for (int p = 0; p < kPeriods; ++p) {
        m_armTimes[p] = TrimmedText(m_edits[2 * p]);
        m_disarmTimes[p] = TrimmedText(m_edits[2 * p + 1]);
        // Every period is checked before the first is sent, so a wrong time never leaves a save
        // half written. The first wrong one is reset to 00:00 and ends the save; k = 5 is the
        // disarm time of the third period.
        for (int k : {2 * p, 2 * p + 1}) {
            if (LooksLikeTime(k % 2 ? m_disarmTimes[p] : m_armTimes[p])) continue;
            ShowMessage(kWrongTimeText);
            m_edits[k].SetWindowText(L"00:00");
            return;
        }
    }
    m_writeIndex = 0;
    SendPeriod(0);
}

void CArmDisarmTimeDlg::SendPeriod(int index) {
    if (!CanSend()) return;
    Send(NewRequest("SetDefense")
             .Typed("Pos", "S32,0,255|" + std::to_string(index))
             .Typed("Def", "HMA,5", m_armTimes[index])
             .Typed("Undef", "HMA,5", m_disarmTimes[index]));
}
