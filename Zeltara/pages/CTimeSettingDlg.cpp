/*
 * Fills its controls from the host's GetTime reply and sends them back in one SetTime request.
 * CreateControls makes the edit and the list, while BuildUI places them and makes the check box;
 * OnReply tells the two replies apart by command name. No copy of the settings is kept: the
 * controls are the only state, so saving sends whatever they show.
 */
#include "CTimeSettingDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

namespace {

constexpr int kFirstZoneText = 302620;

}  // namespace

BEGIN_MESSAGE_MAP(CTimeSettingDlg, CAlarmHostPage)
    ON_COMMAND(CTimeSettingDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CTimeSettingDlg::CreateControls() {
    MakeEdit(m_name, kNameEdit);
    page::MakeComboBox(m_zone, this, kZoneBox);
    // Entry i shows text 302620 + i, so the entries take 302620 to 302650; 302651 is already the
    // frame's text.
    for (int i = 0; i < kZones; ++i) m_zone.AddString(GetLangText(kFirstZoneText + i));
    m_zone.SetCurSel(0);
    return 1;
}

void CTimeSettingDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 500, 300};
    page::AddFrame(this, RECT{25, 50, 475, 230}, 7, 302651);
    m_switch = page::AddCheckBox(this, kSwitch, GetLangText(302652), RECT{200, 85, 300, 109}, 7);
    page::AddTextLabel(this, 302653, RECT{60, 125, 160, 149});
    page::AddAnchor(this, m_name, RECT{200, 125, 440, 149}, 7);
    page::AddTextLabel(this, 302654, RECT{60, 165, 160, 189});
    page::AddAnchor(this, m_zone, RECT{200, 165, 440, 189}, 7);
    AddSaveButton(kSave, 302655, RECT{195, 250, 275, 275});
}

void CTimeSettingDlg::OnPageStart() {
    if (!CanSend()) return;
    Send(NewRequest("GetTime").Placeholder("En").Placeholder("Name").Placeholder("Type").Placeholder("Time"));
}

void CTimeSettingDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetTime" && command != "SetTime") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetTime") {
        ShowSaved();
        return;
    }
    // Any text but exactly T clears the switch.
    page::SetChecked(m_switch, fields.Value("En") == "T");
    SetAnsiText(m_name, fields.Value("Name"));
    // A number outside the entries leaves none selected.
    const int zone = LeadingNumber(AnsiToWide(fields.Value("Type").c_str()));
    m_zone.SetCurSel(zone >= 0 && zone < kZones ? zone : -1);
}

void CTimeSettingDlg::OnSave() {
    TypedXmlRequest request = NewRequest("SetTime");
    // The list index itself is the Type value: the sixth entry is sent as TYP,NO|5.
    request.Typed("En", page::Checked(m_switch) ? "BOL|T" : "BOL|F")
        .Typed("Name", "STR,63", TrimmedText(m_name))
        .Typed("Type", "TYP,NO|" + std::to_string(m_zone.GetCurSel()));
    if (CanSend()) Send(request);
}
