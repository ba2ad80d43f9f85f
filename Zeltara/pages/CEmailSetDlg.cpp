/*
 * Shows six mail settings, reads them when the page opens and writes them all in one request. A
 * single table ties each setting's element, type tag and label to an edit by position, and the
 * creation, layout, read, fill and save loops all walk it in the same order.
 */
#include "CEmailSetDlg.h"

#include "framework/PageControls.h"

namespace {

struct Field {
    const char* element;
    const char* tag;
    int labelText;
};

// Entry k belongs to edit 1001 + k. If entries move, kPasswordField (3) and kPortEdit (1002, so
// entry 1) must follow, or the masking and the length limit would land on other fields.
constexpr Field kFieldTable[CEmailSetDlg::kFields] = {
    {"Ip", "STR,47", 302613},   {"Port", "S32,1,65536", 302614},    {"User", "STR,47", 302615},
    {"Pwd", "PWD,23", 302616},  {"EmailSend", "STR,47", 302617},    {"EmailRecv", "STR,127", 302618},
};
constexpr int kPasswordField = 3;

}  // namespace

BEGIN_MESSAGE_MAP(CEmailSetDlg, CAlarmHostPage)
    ON_COMMAND(CEmailSetDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CEmailSetDlg::CreateControls() {
    for (int k = 0; k < kFields; ++k) MakeEdit(m_edits[k], kFirstEdit + UINT(k), k == kPasswordField ? ES_PASSWORD : 0);
    return 1;
}

void CEmailSetDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 500, 400};
    page::AddFrame(this, RECT{25, 50, 475, 330}, 7, 302612);
    for (int k = 0; k < kFields; ++k) {
        // The rows run from 85 to 260, so the last ends at 284, inside the frame's 330; two more
        // would cross its lower edge.
        const int top = 85 + 35 * k;
        page::AddTextLabel(this, kFieldTable[k].labelText, RECT{60, top, 160, top + 24});
        page::AddAnchor(this, m_edits[k], RECT{200, top, 440, top + 24}, 7);
        // Typing stops at five digits; a longer port from the host is still shown and sent whole.
        if (kFirstEdit + UINT(k) == kPortEdit) m_edits[k].SetLimitText(5);
    }
    AddSaveButton(kSave, 30164, RECT{195, 350, 275, 375});
}

void CEmailSetDlg::OnPageStart() {
    if (!CanSend()) return;
    TypedXmlRequest request = NewRequest("GetEmail");
    request.Placeholder("SSL");
    for (const Field& field : kFieldTable) request.Placeholder(field.element);
    Send(request);
}

void CEmailSetDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetEmail" && command != "SetEmail") return;
    const FieldMap fields = ReadFields(root);
    // A failed read leaves the edits untouched, and a failed write shows no saved message.
    if (!IsSuccessReply(fields)) return;
    if (command == "SetEmail") {
        ShowSaved();
        return;
    }
    // Values are looked up by element name, so the order of elements in the reply does not matter.
    for (int k = 0; k < kFields; ++k) SetAnsiText(m_edits[k], fields.Value(kFieldTable[k].element));
}

void CEmailSetDlg::OnSave() {
    TypedXmlRequest request = NewRequest("SetEmail");
    request.Placeholder("SSL");
    for (int k = 0; k < kFields; ++k) request.Typed(kFieldTable[k].element, kFieldTable[k].tag, TrimmedText(m_edits[k]));
    if (CanSend()) Send(request);
}
