/*
 * Reads and writes the reporting routes of one event picked in a combo box. The index of the
 * picked entry is the key to everything: EventCode turns it into the Cid that both requests carry.
 * A pick starts a read that replaces the one before it, and OnReply ticks the four boxes from the
 * answer. Save sends the boxes as they stand for the event selected at that moment.
 */
#include "CAlertSettingDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

namespace {

// The order is tied to the texts: entry 3 is "1110" here and text 302552 in the box. A code put in
// the middle shifts all later ones, so the texts and kEvents must change with it.
constexpr const char* kEventCodes[CAlertSettingDlg::kEvents] = {
    "1100", "1101", "1110", "1113", "1120", "1121", "1131", "1132", "1133", "1134", "1137", "1151",
    "1301", "1302", "1306", "1321", "1350", "1351", "1370", "1381", "1384", "1401", "1406", "1455",
    "1570", "1601", "1602", "1901", "3100", "3110", "3120", "3131", "3132", "3133", "3134", "3137",
    "3301", "3302", "3321", "3350", "3351", "3370", "3381", "3384", "3401", "3441", "3570", "3901",
    "3994", "3995", "9984", "9988", "9991", "9994", "9995", "9996", "9997", "9999",
};
// Entry n (1 to 58) shows text 302550 + n - 1.
constexpr int kFirstEventText = 302550;

// The three route arrays and m_routes share one index; a route moved in one of them must move in
// all, or a box would stand for another route's element.
constexpr const char* kRouteElements[CAlertSettingDlg::kRoutes] = {"Tel", "Voice", "Sms", "Email"};
constexpr int kRouteTexts[CAlertSettingDlg::kRoutes] = {302544, 302545, 302546, 302547};
constexpr RECT kRouteRects[CAlertSettingDlg::kRoutes] = {
    {200, 130, 300, 155}, {340, 130, 440, 155}, {200, 160, 280, 185}, {340, 160, 420, 185}};

}  // namespace

BEGIN_MESSAGE_MAP(CAlertSettingDlg, CAlarmHostPage)
    ON_CBN_SELCHANGE(CAlertSettingDlg::kEventBox, OnEventChange)
    ON_COMMAND(CAlertSettingDlg::kSave, OnSave)
END_MESSAGE_MAP()

const char* CAlertSettingDlg::EventCode(int index) { return index >= 1 && index <= kEvents ? kEventCodes[index - 1] : ""; }

int CAlertSettingDlg::CreateControls() {
    if (!page::MakeComboBox(m_event, this, kEventBox)) return 0;
    // This line takes index 0, so event n lands at index n, as EventCode expects. The box must
    // keep the order of insertion; sorting it would pair texts with the wrong codes.
    m_event.AddString(GetLangTextByKey(L""));
    for (int n = 1; n <= kEvents; ++n) m_event.AddString(GetLangText(kFirstEventText + n - 1));
    m_event.SetCurSel(0);
    return 1;
}

void CAlertSettingDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{25, 50, 475, 230}, 7, 302541);
    page::AddTextLabel(this, 302542, RECT{60, 85, 160, 109});
    page::AddAnchor(this, m_event, RECT{200, 85, 440, 109}, 7);
    page::AddTextLabel(this, 302543, RECT{60, 130, 160, 154});
    for (int i = 0; i < kRoutes; ++i)
        m_routes[i] = page::AddCheckBox(this, kFirstRouteBox + i, GetLangText(kRouteTexts[i]), kRouteRects[i], 7);
    AddSaveButton(kSave, 30164, RECT{195, 250, 275, 275});
}

void CAlertSettingDlg::OnEventChange() {
    const std::string code = EventCode(m_event.GetCurSel());
    // Without an event the pending read is dropped first, so that a late reply cannot tick the
    // boxes again after they are cleared.
    if (code.empty()) {
        DropReplacingRead();
        for (zvUICheckBox* box : m_routes) page::SetChecked(box, false);
        return;
    }
    if (!CanSend()) return;
    TypedXmlRequest request = NewRequest("GetSendby");
    request.Typed("Cid", "STR,4|" + code);
    for (const char* element : kRouteElements) request.Placeholder(element);
    SendReplacingRead(request);
}

void CAlertSettingDlg::OnSave() {
    // The event is read from the box again, not remembered from the last read. Entry 1 gives a Cid
    // of "STR,4|1100"; entry 0 sends nothing.
    const std::string code = EventCode(m_event.GetCurSel());
    if (code.empty() || !CanSend()) return;
    TypedXmlRequest request = NewRequest("SetSendby");
    request.Typed("Cid", "STR,4|" + code);
    for (int i = 0; i < kRoutes; ++i) request.Typed(kRouteElements[i], page::Checked(m_routes[i]) ? "BOL|T" : "BOL|F");
    Send(request);
}

void CAlertSettingDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetSendby" && command != "SetSendby") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    // A confirmed write leaves the boxes alone, since they already show what was sent.
    if (command == "SetSendby") {
        ShowSaved();
        return;
    }
    // Only the reply of the last pick comes here: the replies of earlier picks are dropped unread.
    for (int i = 0; i < kRoutes; ++i) {
        // Blanks around the value are ignored; anything other than a capital T clears the box.
        CString value = AnsiToWide(fields.Value(kRouteElements[i]).c_str());
        value.Trim();
        page::SetChecked(m_routes[i], value == L"T");
    }
}
