/*
 * Builds a list of bypassed zones out of paged replies that hold one state value per line.
 * ReadFromStart zeroes the running offset and starts the chain; for each successful page
 * AddListedZones appends rows and moves m_offset past the page's lines, and OnReply asks for more
 * while the offset is below Total and the guard agrees. A confirmed SetByWay empties the list and
 * starts the chain again.
 */
#include "CZoneBypassDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

BEGIN_MESSAGE_MAP(CZoneBypassDlg, CAlarmHostPage)
    ON_COMMAND(CZoneBypassDlg::kBypass, OnBypass)
    ON_COMMAND(CZoneBypassDlg::kRestore, OnRestore)
END_MESSAGE_MAP()

namespace {

// The index of a list line's name ("L12" gives 12), -1 for any other name.
int LineIndex(const std::string& name) {
    // L and ten digits make the longest name an int index can have, and the limit also keeps stoll
    // in range.
    if (name.size() < 2 || name.size() > 11 || name[0] != 'L') return -1;
    for (size_t i = 1; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return -1;
    const long long index = std::stoll(name.substr(1));
    // Printing the number again turns down leading zeros: L01 gives 1, which prints as 1.
    // L2147483648 passes the length test but is above INT_MAX.
    return index <= INT_MAX && std::to_string(index) == name.substr(1) ? int(index) : -1;
}

}  // namespace

int CZoneBypassDlg::CreateControls() {
    page::MakeComboBox(m_zone, this, kZoneBox);
    for (int z = 1; z <= kZones; ++z) m_zone.AddString(page::Decimal(z));
    m_zone.SetCurSel(0);
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 180, 22), this, kBypassList);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.ApplyRowHeight();
    m_list.InsertColumn(0, GetLangText(302674), LVCFMT_CENTER, 50);
    m_list.InsertColumn(1, GetLangText(302675), LVCFMT_CENTER, 120);
    m_list.InsertColumn(2, GetLangText(302676), LVCFMT_CENTER, 230);
    return 1;
}

void CZoneBypassDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{25, 50, 475, 680}, 7, 302670);
    page::AddTextLabel(this, 302671, RECT{50, 70, 110, 94});
    page::AddAnchor(this, m_zone, RECT{120, 72, 200, 96}, 7);
    AddSaveButton(kBypass, kBypassedText, RECT{250, 68, 330, 93});
    AddSaveButton(kRestore, 302673, RECT{350, 68, 430, 93});
    page::AddAnchor(this, m_list, RECT{50, 100, 450, 670}, 7);
}

void CZoneBypassDlg::OnPageStart() { ReadFromStart(); }

void CZoneBypassDlg::ReadFromStart() {
    m_total = 0;
    m_offset = 0;
    m_guard.Restart();
    SendRead();
}

void CZoneBypassDlg::SendRead() {
    if (!CanSend()) return;
    // A read from the start after a bypass replaces the page of the earlier read still on its way.
    SendReplacingRead(
        NewRequest("GetByWay").Placeholder("Total").Typed("Offset", "S32,0,0|" + std::to_string(m_offset)).Placeholder("Ln"));
}

void CZoneBypassDlg::SendBypass(bool on) {
    if (!CanSend()) return;
    // This box has no blank first entry, so its index is already the position: zone 5 is sent as
    // 4.
    Send(NewRequest("SetByWay").Typed("Pos", "S32,1,1|" + std::to_string(m_zone.GetCurSel())).Bool("En", on));
}

void CZoneBypassDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command == "SetByWay") {
        if (!IsSuccessReply(ReadFields(root))) return;
        ShowMessage(kDoneText);
        // The old rows must go first, since AddListedZones appends after whatever the list holds.
        m_list.DeleteAllItems();
        ReadFromStart();
        return;
    }
    if (command != "GetByWay") return;
    const FieldMap fields = ReadFields(root);
    if (IsSuccessReply(fields)) {
        m_total = fields.IntValue("Total");
        AddListedZones(fields);
    }
    if (m_offset < m_total && m_guard.Advance(m_offset)) SendRead();
}

// Each of the reply's Ln lines is the next zone; only lines the reply holds can be listed, so a
// count far beyond them (up to 2^31 - 1) only moves the offset.
void CZoneBypassDlg::AddListedZones(const FieldMap& fields) {
    const int lines = fields.IntValue("Ln");
    std::vector<std::pair<int, int>> present;  // line index, state value
    for (const auto& [name, text] : fields.All()) {
        const int index = LineIndex(name);
        if (index >= 0 && index < lines) present.emplace_back(index, GetIntValue(text));
    }
    // The fields come in text order, where L10 stands before L2; sorting by index puts the zones
    // in number order.
    std::sort(present.begin(), present.end());
    for (const auto& [index, value] : present) {
        // Both bits must be set: 5 and 7 are listed, 1 and 4 are not. The sign test is needed
        // because -1 has both bits set too.
        if (value < 0 || (value & 5) != 5) continue;
        const int row = m_list.GetItemCount();
        m_list.InsertItem(row, page::Decimal(row + 1));
        // Line index 3 of a page at offset 20 is zone 24.
        m_list.SetItemText(row, 1, page::Decimal(SaturatingAdd(m_offset, index + 1)));
        m_list.SetItemText(row, 2, GetLangText(kBypassedText));
    }
    // Moved only after the rows are added, as their zone numbers count from this page's start.
    if (lines > 0) m_offset = SaturatingAdd(m_offset, lines);
}
