/*
 * Moves seven text settings between a column of edits and the host, with one table deciding the
 * element names, the value tags and their order. OnPageStart requests the values, OnReply fills
 * the edits from a successful read, and OnSave sends the edits' trimmed text. The edits hold the
 * only copy of the values, so a failed reply leaves them as they were.
 */
#include "CNetworkConfigDlg.h"

#include "framework/PageControls.h"

namespace {

struct Field {
    const char* element;
    const char* tag;
};

// Edits 1001 to 1007; Dhcp goes between Name and Ip on the wire.
constexpr Field kFieldTable[CNetworkConfigDlg::kFields] = {
    {"Mac", "MAC,17"},    {"Name", "STR,20"},   {"Ip", "IPA,16"},   {"Gate", "IPA,16"},
    {"SubNet", "IPA,16"}, {"Dns1", "IPA,16"},   {"Dns2", "IPA,16"},
};
// An index into the table, used by both requests so that they list their elements in the same
// order: Mac, Name, Dhcp, Ip and so on.
constexpr int kDhcpAfter = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CNetworkConfigDlg, CAlarmHostPage)
    ON_BN_CLICKED(CNetworkConfigDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CNetworkConfigDlg::CreateControls() {
    for (int k = 0; k < kFields; ++k) MakeEdit(m_edits[k], kFirstEdit + UINT(k));
    return 1;
}

void CNetworkConfigDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 140}, 7, 30170);
    page::AddTextLabel(this, 30190, RECT{70, 80, 550, 104});
    page::AddFrame(this, RECT{45, 170, 560, 550}, 7, 30191);
    for (int k = 0; k < kFields; ++k) {
        const int top = 215 + 45 * k;
        // Label texts are numbered in table order, 30192 for Mac up to 30198 for Dns2, so moving a
        // table row also needs its label moved.
        page::AddTextLabel(this, 30192 + k, RECT{70, top, 220, top + 24});
        page::AddAnchor(this, m_edits[k], RECT{270, top, 520, top + 24}, 7);
    }
    AddSaveButton(kSave, 30124, RECT{260, 580, 340, 605});
}

void CNetworkConfigDlg::OnPageStart() {
    if (!CanSend()) return;
    TypedXmlRequest request = NewRequest("GetNet");
    for (int k = 0; k < kFields; ++k) {
        request.Placeholder(kFieldTable[k].element);
        if (k == kDhcpAfter) request.Placeholder("Dhcp");
    }
    Send(request);
}

void CNetworkConfigDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetNet" && command != "SetNet") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetNet") {
        ShowSaved();
        return;
    }
    for (int k = 0; k < kFields; ++k) SetAnsiText(m_edits[k], fields.Value(kFieldTable[k].element));
}

void CNetworkConfigDlg::OnSave() {
    TypedXmlRequest request = NewRequest("SetNet");
    for (int k = 0; k < kFields; ++k) {
        request.Typed(kFieldTable[k].element, kFieldTable[k].tag, TrimmedText(m_edits[k]));
        if (k == kDhcpAfter) request.Typed("Dhcp", "BOL|T");
    }
    if (CanSend()) Send(request);
}
