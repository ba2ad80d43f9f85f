/*
 * Shows and saves two groups of settings on one page, one for telephone reporting and one for the
 * alarm server. The row tables drive the creation and placing of the edits, and Edit() turns a
 * control id into its place in the shared array. Replies drive the rest: OnReply picks the handler
 * by command name, and a handled reply may release the next request. A save builds its three
 * requests together and keeps them as members, with m_step telling which one the next SetTel
 * success sends.
 */
#include "CAlarmPlatDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include <algorithm>

namespace {

// Must not exceed the number edits: a third line would go to id 1003, which is the user code's
// edit.
constexpr int kNumberLines = 2;

// One labelled edit: its control id, its label's text id and the top of its 24-high row. The field
// is null in the telephone rows, because FillTel names their elements itself.
struct EditRow {
    UINT id;
    int captionText;
    int top;
    const char* field;  // the server rows' elements
};

constexpr EditRow kTelRows[] = {
    {CAlarmPlatDlg::kFirstNumber, 30176, 215, nullptr},
    {CAlarmPlatDlg::kSecondNumber, 30177, 250, nullptr},
    {CAlarmPlatDlg::kCode, 30178, 285, nullptr},
    {CAlarmPlatDlg::kTelCount, 30179, 320, nullptr},
};
// A row added here is created, placed and filled from the reply without more code, but OnSave
// lists its elements by hand. The array m_edits has exactly nine places, four telephone and five
// server, so it and the index rule in Edit() must grow too.
constexpr EditRow kServerRows[] = {
    {CAlarmPlatDlg::kServerIp, 30182, 420, "Ip"},
    {CAlarmPlatDlg::kServerPort, 30183, 450, "Port"},
    {CAlarmPlatDlg::kServerName, 30184, 480, "Name"},
    {CAlarmPlatDlg::kServerPassword, 30185, 510, "Pwd"},
    {CAlarmPlatDlg::kServerCount, 30186, 540, "Cnt"},
};

const char* Flag(const zvUICheckBox* box) { return page::Checked(box) ? "T" : "F"; }

}  // namespace

// kSave has the same number as the kCode edit, 1003. ON_COMMAND answers notification code 0 only,
// so the edit's own notifications do not start a save.
BEGIN_MESSAGE_MAP(CAlarmPlatDlg, CAlarmHostPage)
    ON_COMMAND(CAlarmPlatDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CAlarmPlatDlg::CreateControls() {
    // Creation stops with 0 at the first edit that cannot be made; 1 means all nine exist.
    for (const EditRow& row : kTelRows)
        if (!MakeEdit(Edit(row.id), row.id)) return 0;
    for (const EditRow& row : kServerRows)
        if (!MakeEdit(Edit(row.id), row.id, row.id == kServerPassword ? ES_PASSWORD : 0)) return 0;
    return 1;
}

void CAlarmPlatDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 150}, 7, 30170);
    page::AddTextLabel(this, 30171, RECT{50, 60, 590, 84});
    page::AddTextLabel(this, 30172, RECT{50, 90, 590, 114});
    page::AddTextLabel(this, 30173, RECT{50, 120, 590, 144});
    page::AddFrame(this, RECT{45, 170, 560, 360}, 7, 30174);
    m_telSwitch = page::AddCheckBox(this, kTelSwitch, GetLangText(30175), RECT{270, 180, 390, 204}, 3);
    for (const EditRow& row : kTelRows) {
        page::AddTextLabel(this, row.captionText, RECT{70, row.top, 220, row.top + 24});
        page::AddAnchor(this, Edit(row.id), RECT{270, row.top, 520, row.top + 24}, 7);
    }
    page::AddFrame(this, RECT{45, 380, 560, 580}, 7, 30180);
    m_serverSwitch = page::AddCheckBox(this, kServerSwitch, GetLangText(30181), RECT{270, 390, 450, 414}, 3);
    for (const EditRow& row : kServerRows) {
        page::AddTextLabel(this, row.captionText, RECT{70, row.top, 220, row.top + 24});
        page::AddAnchor(this, Edit(row.id), RECT{270, row.top, 520, row.top + 24}, 7);
    }
    AddSaveButton(kSave, 30124, RECT{235, 605, 315, 630});
}

// The read starts at offset 0 and is not continued for a longer list, as the page has edits for
// the first two numbers only.
void CAlarmPlatDlg::SendGetTel() {
    if (!CanSend()) return;
    Send(NewRequest("GetTel")
             .Placeholder("En")
             .Placeholder("Code")
             .Placeholder("Cnt")
             .Placeholder("Total")
             .Typed("Offset", "S32,0,0|0")
             .Placeholder("Ln"));
}

void CAlarmPlatDlg::SendGetServ() {
    if (!CanSend()) return;
    Send(NewRequest("GetServ")
             .Placeholder("En")
             .Placeholder("Ip")
             .Placeholder("Port")
             .Placeholder("Name")
             .Placeholder("Pwd")
             .Placeholder("Cnt"));
}

void CAlarmPlatDlg::OnReply(const std::string& command, pugi::xml_node root) {
    const FieldMap fields = ReadFields(root);
    if (command == "GetTel") {
        // FillTel returns early on a failed reply, so the next read is started here and not inside
        // it; otherwise a telephone failure would leave the server half unread.
        FillTel(fields);
        SendGetServ();
    } else if (command == "GetServ") {
        FillServ(fields);
    } else if (command == "SetTel") {
        OnSetTelConfirmed(fields);
    } else if (command == "SetServ") {
        // SetServ is the last request of a save, so its success alone reports the whole save as
        // done.
        if (IsSuccessReply(fields)) ShowSaved();
    }
}

void CAlarmPlatDlg::FillTel(const FieldMap& fields) {
    if (!IsSuccessReply(fields)) return;
    page::SetChecked(m_telSwitch, fields.Value("En") == "T");
    SetAnsiText(Edit(kCode), fields.Value("Code"));
    SetAnsiText(Edit(kTelCount), fields.Value("Cnt"));
    // Only the first two numbers have an edit; the loop stops there whatever Total says.
    const int lines = std::min(GetIntValue(fields.Text("Total")), kNumberLines);
    // Total 5 gives two passes: L0 goes to edit 1001 and L1 to 1002. A zero or negative Total
    // gives none and leaves both edits as they were.
    for (int i = 0; i < lines; ++i)
        SetAnsiText(Edit(UINT(kFirstNumber + i)), fields.Value("L" + std::to_string(i)));
}

void CAlarmPlatDlg::FillServ(const FieldMap& fields) {
    if (!IsSuccessReply(fields)) return;
    page::SetChecked(m_serverSwitch, fields.Value("En") == "T");
    for (const EditRow& row : kServerRows) SetAnsiText(Edit(row.id), fields.Value(row.field));
}

// Both SetTel requests are answered under the same command name, so m_step tells them apart: at 0
// the fixed fields were confirmed and the numbers go out, at 1 the numbers were confirmed and
// SetServ goes out. At 2 nothing more is sent from here. A failed reply ends the chain, and the
// next save starts it again from 0.
void CAlarmPlatDlg::OnSetTelConfirmed(const FieldMap& fields) {
    if (!IsSuccessReply(fields)) return;
    if (m_step == 0) {
        m_step = 1;
        SendBytes(m_setTelNumbers);
    } else if (m_step == 1) {
        m_step = 2;
        SendBytes(m_setServ);
    }
}

// All three texts are taken from the controls now, so typing while the replies come in cannot mix
// old and new values in one save.
void CAlarmPlatDlg::OnSave() {
    m_step = 0;
    m_setTelFixed = NewRequest("SetTel")
                        .Typed("Type", "TYP,F|0")
                        .Typed("En", std::string("BOL|") + Flag(m_telSwitch))
                        .Typed("Code", "NUM,4,4", TrimmedText(Edit(kCode)))
                        .Typed("Cnt", "S32,1,1", TrimmedText(Edit(kTelCount)))
                        .Text();
    // Pos and Num each occur twice, so their order alone ties a number to its position: 0 with the
    // first edit, 1 with the second.
    m_setTelNumbers = NewRequest("SetTel")
                          .Typed("Type", "TYP,L|1")
                          .Typed("Pos", "S32,1,1|0")
                          .Typed("Num", "STR,11", TrimmedText(Edit(kFirstNumber)))
                          .Typed("Pos", "S32,1,1|1")
                          .Typed("Num", "STR,11", TrimmedText(Edit(kSecondNumber)))
                          .Text();
    m_setServ = NewRequest("SetServ")
                    .Typed("En", std::string("BOL|") + Flag(m_serverSwitch))
                    .Typed("Ip", "STR,15", TrimmedText(Edit(kServerIp)))
                    .Typed("Port", "S32,1,1", TrimmedText(Edit(kServerPort)))
                    .Typed("Name", "STR,20", TrimmedText(Edit(kServerName)))
                    .Typed("Pwd", "PWD,8", TrimmedText(Edit(kServerPassword)))
                    .Typed("Cnt", "S32,1,1", TrimmedText(Edit(kServerCount)))
                    .Text();
    // Only the first request leaves here; OnSetTelConfirmed sends the other two.
    if (CanSend()) SendBytes(m_setTelFixed);
}
