/*
 * Shows the switches in a fixed grid and runs two exchanges with the host. Opening resets the
 * offset and reads pages of the list until the offset reaches the total. A row button checks the
 * times, remembers the chosen operation and sends the row; the confirmation in OnReply then either
 * ends the save or sends the operation as a second request. The remembered operation and position
 * are the only link between those two steps. ShowStatus sets the row icons for both exchanges.
 */
#include "CHomeAutoDlg.h"

#include "framework/AlarmTexts.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIBtn.h"
#include "framework/zv/zvUIShowText.h"

#include "typedxml/TextConversions.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CHomeAutoDlg, CAlarmHostPage)
    ON_COMMAND_RANGE(CHomeAutoDlg::kFirstRowButton, CHomeAutoDlg::kLastRowButton, OnRowButton)
END_MESSAGE_MAP()

namespace {

// The order matters: ShowStatus uses a status as the index into a row's icons, and ShownIcon maps
// that index back through this array.
constexpr int kIcons[3] = {CHomeAutoDlg::kOffIcon, CHomeAutoDlg::kOnIcon, CHomeAutoDlg::kUnknownIcon};

struct Header {
    int text;
    int left, right;
};
constexpr Header kHeaders[] = {{302530, 40, 70},   {302531, 71, 214},  {302532, 216, 253}, {302533, 254, 352},
                               {302534, 354, 424}, {302535, 435, 505}, {302536, 506, 566}};

bool HasColon(const CString& text) { return text.Find(L':') >= 0; }

}  // namespace

int CHomeAutoDlg::CreateControls() {
    for (int k = 0; k < kRows; ++k) {
        // Three consecutive ids per row: row 2 has 1007, 1008 and 1009, and the last row ends at
        // 1048, just before the first operation box.
        MakeEdit(m_names[k], kFirstNameEdit + UINT(3 * k));
        MakeEdit(m_onTimes[k], kFirstNameEdit + UINT(3 * k + 1));
        MakeEdit(m_offTimes[k], kFirstNameEdit + UINT(3 * k + 2));
    }
    for (int k = 0; k < kRows; ++k) {
        page::MakeComboBox(m_operations[k], this, kFirstOperationBox + UINT(k));
        // The index carries the meaning: 0 asks for no operation, 1 is later sent as En false and
        // 2 as En true.
        m_operations[k].AddString(L"");
        m_operations[k].AddString(GetLangText(302537));
        m_operations[k].AddString(GetLangText(302538));
        m_operations[k].SetCurSel(0);
    }
    return 1;
}

void CHomeAutoDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    for (const Header& h : kHeaders) {
        const RECT rect{h.left, 60, h.right, 84};
        auto* label = new zvUILabel(10, -1, GetLangText(h.text), &rect, 7, this);
        label->SetTextFormat(DT_CENTER | DT_VCENTER);
        AddChild(label);
    }
    for (int r = 1; r <= kRows; ++r) {
        const int k = r - 1;
        // y is the bottom edge of the row's edits: 119 for row 1 and 644 for row 16, in steps of
        // 35.
        const int y = 84 + 35 * r;
        const RECT number{45, y - 22, 70, y + 2};
        AddChild(new zvUIShowText(page::Decimal(r), &number, this));
        page::AddAnchor(this, m_names[k], RECT{71, y - 24, 221, y}, 7);
        m_names[k].SetLimitText(16);
        const RECT icon{226, y - 24, 242, y};
        // The three icons lie on the same rectangle, so at most one may be visible. The unknown
        // icon is shown until a reply brings a status.
        for (int i = 0; i < 3; ++i) {
            m_icons[k][i] = new zvUILabel(kIcons[i], kIcons[i], nullptr, &icon, 7, this);
            AddChild(m_icons[k][i]);
            m_icons[k][i]->SetVisible(0, 1);
        }
        m_icons[k][2]->SetVisible(1, 1);
        page::AddAnchor(this, m_operations[k], RECT{253, y - 24, 353, y}, 7);
        page::AddAnchor(this, m_onTimes[k], RECT{365, y - 24, 425, y}, 7);
        m_onTimes[k].SetLimitText(5);
        page::AddAnchor(this, m_offTimes[k], RECT{445, y - 24, 505, y}, 7);
        m_offTimes[k].SetLimitText(5);
        AddSaveButton(kFirstRowButton + k, 302539, RECT{521, y - 24, 561, y - 2});
    }
}

int CHomeAutoDlg::ShownIcon(int row) const {
    // The icon pointers are null until BuildUI has run; the loop skips them and the result is then
    // 0.
    if (row < 0 || row >= kRows) return 0;
    for (int i = 0; i < 3; ++i)
        if (m_icons[row][i] && m_icons[row][i]->IsVisible()) return kIcons[i];
    return 0;
}

void CHomeAutoDlg::ShowStatus(int row, int status) {
    if (row < 0 || row >= kRows || status < 0 || status > 3) return;
    // Status 2 and status 3 share the icon at index 2.
    const int shown = std::min(status, 2);
    for (int i = 0; i < 3; ++i)
        if (i != shown) m_icons[row][i]->SetVisible(0, 1);
    m_icons[row][shown]->SetVisible(1, 1);
}

void CHomeAutoDlg::OnPageStart() {
    m_offset = 0;
    m_total = 0;
    m_guard.Restart();
    SendRead();
}

void CHomeAutoDlg::SendRead() {
    if (!CanSend()) return;
    Send(NewRequest("GetSwitchInfo").Placeholder("Total").Typed("Offset", "S32,0,0|" + std::to_string(m_offset)).Placeholder("Ln"));
}

void CHomeAutoDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command == "GetSwitchInfo") {
        const FieldMap fields = ReadFieldsWithList(root);
        if (IsSuccessReply(fields)) {
            m_total = fields.IntValue("Total");
            ReadLines(fields);
        }
        // ReadLines has already moved the offset, so this asks for the next page. With a total of
        // 16 and pages of 6 lines, the requests start at 0, 6 and 12; the last 4 lines bring the
        // offset to 16 and the reading ends.
        if (m_offset < m_total && m_guard.Advance(m_offset)) SendRead();
    } else if (command == "SetSwitchInfo") {
        if (!IsSuccessReply(ReadFields(root))) return;
        if (!m_pendingOperation) {
            ShowSaved();
            return;
        }
        // Cleared before the switch request goes out, so that one save leads to one OpSwitch at
        // most. The saved message then waits for the OpSwitch reply.
        m_pendingOperation = 0;
        if (!CanSend()) return;
        Send(NewRequest("OpSwitch").Typed("Pos", "S32,0,255", m_pendingPosition).Bool("En", m_operation == 2));
    } else if (command == "OpSwitch") {
        const FieldMap fields = ReadFields(root);
        if (!IsSuccessReply(fields)) return;
        // The row comes from the reply, not from m_pendingPosition, and ShowStatus ignores a
        // position outside the grid.
        ShowStatus(fields.IntValue("Pos"), fields.IntValue("Status"));
        ShowSaved();
    }
}

// Line i fills the row at the list offset; lines past the sixteenth row only move the offset, so a
// count far beyond the reply (up to 2^31 - 1) costs nothing.
void CHomeAutoDlg::ReadLines(const FieldMap& fields) {
    const int lines = fields.IntValue("Ln");
    if (lines <= 0) return;
    // At offset 12 with 6 lines, min(6, 16 - 12) = 4 rows are filled and the offset still moves on
    // to 18.
    const int shown = m_offset >= kRows ? 0 : std::min(lines, kRows - std::max(m_offset, 0));
    for (int i = 0; i < shown; ++i) {
        const int row = m_offset + i;
        if (row < 0) continue;
        const std::string line = "L" + std::to_string(i);
        CString name;
        // A name that is not valid hex is shown as empty; the rest of the line is still used.
        if (!HexToText(AnsiToWide(fields.Value(line + "Name").c_str()), name)) name.Empty();
        m_names[row].SetWindowText(name);
        SetAnsiText(m_onTimes[row], fields.Value(line + "Open"));
        SetAnsiText(m_offTimes[row], fields.Value(line + "Close"));
        ShowStatus(row, fields.IntValue(line + "Status"));
    }
    m_offset = SaturatingAdd(m_offset, lines);
}

void CHomeAutoDlg::OnRowButton(UINT id) {
    const int k = int(id) - kFirstRowButton;
    if (k < 0 || k >= kRows) return;
    CString name;
    TextToHex(TrimmedText(m_names[k]), name);
    const CString on = TrimmedText(m_onTimes[k]);
    const CString off = TrimmedText(m_offTimes[k]);
    // The on time is checked before the off time, and the first one without a colon, an empty one
    // included, is set to 00:00. Returning here sends nothing and leaves the remembered operation
    // as it was.
    for (CEdit* edit : {&m_onTimes[k], &m_offTimes[k]}) {
        if (HasColon(edit == &m_onTimes[k] ? on : off)) continue;
        ShowMessage(kWrongTimeText);
        edit->SetWindowText(L"00:00");
        return;
    }
    // Copied now because the reply comes later, when the box may show another choice.
    m_operation = m_operations[k].GetCurSel();
    m_pendingOperation = m_operation != 0 ? 1 : 0;
    m_pendingPosition = page::Decimal(k);
    if (!CanSend()) return;
    Send(NewRequest("SetSwitchInfo")
             .Typed("Pos", "S32,0,0|" + std::to_string(k))
             .Typed("Name", "GBA,16", name)
             .Typed("Open", "HMA,5", on)
             .Typed("Close", "HMA,5", off));
}
