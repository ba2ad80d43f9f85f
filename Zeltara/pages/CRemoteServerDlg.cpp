/*
 * Reads and writes four settings through one table that fixes the order of edits, labels and
 * request elements. OnPageStart asks for them, OnReply puts a successful read into the edits, and
 * OnSave sends back the text of every edit. No other copy is kept, so what the edits show is what
 * Save sends.
 */
#include "CRemoteServerDlg.h"

#include "framework/PageControls.h"

namespace {

struct Field {
    const char* element;
    const char* tag;
    int labelText;
};

// kIdField and kPasswordField are positions in this table and have to follow if its rows are
// reordered.
constexpr Field kFieldTable[CRemoteServerDlg::kFields] = {
    {"Ip", "STR,15", 30208}, {"Port", "S32,1,1", 30209}, {"Id", "NEA,20", 30210}, {"Pwd", "PWD,8", 30211}};
constexpr int kIdField = 2;
constexpr int kPasswordField = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CRemoteServerDlg, CAlarmHostPage)
    ON_COMMAND(CRemoteServerDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CRemoteServerDlg::CreateControls() {
    // Only the password edit gets the style that masks typed characters; its text is read and sent
    // like the others.
    for (int k = 0; k < kFields; ++k) MakeEdit(m_edits[k], kFirstEdit + UINT(k), k == kPasswordField ? ES_PASSWORD : 0);
    return 1;
}

void CRemoteServerDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 600, 350};
    page::AddFrame(this, RECT{45, 70, 560, 275}, 7, 30207);
    for (int k = 0; k < kFields; ++k) {
        const int top = 100 + 40 * k;
        page::AddTextLabel(this, kFieldTable[k].labelText, RECT{70, top, 220, top + 24});
        page::AddAnchor(this, m_edits[k], RECT{270, top, 520, top + 24}, 7);
        // A disabled edit refuses typing but still gives out its text, so OnSave can include the
        // id.
        if (k == kIdField) m_edits[k].EnableWindow(FALSE);
    }
    AddSaveButton(kSave, 30124, RECT{245, 300, 325, 325});
}

void CRemoteServerDlg::OnPageStart() {
    if (!CanSend()) return;
    TypedXmlRequest request = NewRequest("GetPairServ");
    for (const Field& field : kFieldTable) request.Placeholder(field.element);
    Send(request);
}

void CRemoteServerDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetPairServ" && command != "SetPairServ") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetPairServ") {
        ShowSaved();
        return;
    }
    for (int k = 0; k < kFields; ++k) SetAnsiText(m_edits[k], fields.Value(kFieldTable[k].element));
}

void CRemoteServerDlg::OnSave() {
    TypedXmlRequest request = NewRequest("SetPairServ");
    for (int k = 0; k < kFields; ++k) request.Typed(kFieldTable[k].element, kFieldTable[k].tag, TrimmedText(m_edits[k]));
    if (CanSend()) Send(request);
}
