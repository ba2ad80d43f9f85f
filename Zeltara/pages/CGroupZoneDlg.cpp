/*
 * Keeps a local copy of the host's zone entries in three tables and lets the user view and save
 * one entry at a time. OnPageStart asks for the list from offset 0; OnReply stores the lines and
 * asks again from the next offset until the announced total is in. Choosing an entry reads only
 * the tables and sends nothing. Saving updates the tables first and then sends the entry.
 */
#include "CGroupZoneDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGroupZoneDlg, CAlarmHostPage)
    ON_WM_DESTROY()
    ON_COMMAND(CGroupZoneDlg::kSave, OnSave)
    ON_CBN_SELCHANGE(CGroupZoneDlg::kEntryBox, OnEntryChange)
END_MESSAGE_MAP()

namespace {

// The first text stored under a key stays, so a line that arrives again cannot overwrite an entry,
// even one changed by a save in the meantime.
void StoreIfAbsent(CLockedTextMap& map, uint32_t key, const std::string& ansi) {
    if (map.Find(key) == map.End()) map.GetOrAdd(key) = AnsiToWide(ansi.c_str()).str();
}

// Adds nothing for an entry no reply has delivered, so StoreIfAbsent can still take the host's
// text for it later.
void ReplaceIfPresent(CLockedTextMap& map, uint32_t key, const CString& text) {
    const auto it = map.Find(key);
    if (it != map.End()) it->second = text.str();
}

void ShowIfPresent(CLockedTextMap& map, uint32_t key, CEdit& edit) {
    const auto it = map.Find(key);
    if (it != map.End()) edit.SetWindowText(CString(it->second));
}

}  // namespace

int CGroupZoneDlg::CreateControls() {
    page::MakeComboBox(m_entry, this, kEntryBox);
    m_entry.AddString(GetLangTextByKey(L""));
    // With one entry ahead of the numbers, the selection index equals the entry number, which the
    // other methods use directly as the table key.
    for (int n = 1; n <= kEntries; ++n) m_entry.AddString(page::Decimal(n));
    m_entry.SetCurSel(0);
    MakeEdit(m_zone1, kZone1Edit);
    MakeEdit(m_zone2, kZone2Edit);
    MakeEdit(m_time, kTimeEdit);
    return 1;
}

void CGroupZoneDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 130}, 7, 30170);
    page::AddTextLabel(this, 30253, RECT{50, 70, 590, 94});
    page::AddTextLabel(this, 30254, RECT{50, 100, 590, 124});
    page::AddFrame(this, RECT{45, 150, 560, 380}, 7, 30270);
    const struct {
        int labelText;
        CWnd& control;
    } rows[] = {{30271, m_entry}, {30272, m_zone1}, {30273, m_zone2}, {30274, m_time}};
    for (int k = 0; k < 4; ++k) {
        const int top = 170 + 40 * k;
        page::AddTextLabel(this, rows[k].labelText, RECT{70, top, 220, top + 24});
        page::AddAnchor(this, rows[k].control, RECT{270, top, 520, top + 24}, 7);
    }
    AddSaveButton(kSave, 30124, RECT{235, 335, 315, 360});
}

size_t CGroupZoneDlg::StoredEntries() {
    CSectionLock lock(m_zone1s.Section());
    return m_zone1s.Size();
}

void CGroupZoneDlg::OnPageStart() {
    m_guard.Restart();
    SendRead(0);
}

void CGroupZoneDlg::SendRead(int offset) {
    if (!CanSend()) return;
    Send(NewRequest("GetOverlapZone").Placeholder("Total").S32("Offset", offset, offset, offset).Placeholder("Ln"));
}

void CGroupZoneDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command == "SetOverlapZone") {
        if (IsSuccessReply(ReadFields(root))) ShowSaved();
        return;
    }
    if (command != "GetOverlapZone") return;
    const FieldMap fields = ReadFieldsWithList(root);
    if (IsSuccessReply(fields)) {
        if (m_total == 0) m_total = fields.IntValue("Total");
        // Line k of the whole list is entry k + 1; only entries 1 to 8 are kept, the rest counted,
        // so a count up to 2^31 - 1 costs nothing.
        const int lines = fields.IntValue("Ln");
        // Worked out before the loop, because m_received grows inside it. With 6 lines received
        // and 5 in this reply, kept is min(5, 8 - 6) = 2: they become entries 7 and 8, and the
        // other 3 are only counted below, which brings m_received to 11.
        const int kept = lines <= 0 || m_received >= kEntries ? 0 : std::min(lines, kEntries - std::max(m_received, 0));
        for (int i = 0; i < kept; ++i) {
            const std::string line = "L" + std::to_string(i);
            const uint32_t key = uint32_t(m_received + 1);
            CSectionLock zone1Lock(m_zone1s.Section());
            StoreIfAbsent(m_zone1s, key, fields.Value(line + "Zone1"));
            CSectionLock zone2Lock(m_zone2s.Section());
            StoreIfAbsent(m_zone2s, key, fields.Value(line + "Zone2"));
            CSectionLock timeLock(m_times.Section());
            StoreIfAbsent(m_times, key, fields.Value(line + "Time"));
            ++m_received;
        }
        if (lines > kept) m_received = SaturatingAdd(m_received, lines - kept);
    }
    // The count received so far is the offset of the next page. Once the total is reached or the
    // guard refuses, both counts return to 0, so the next list takes its total and its keys from
    // the start.
    if (m_total > m_received && m_guard.Advance(m_received)) {
        SendRead(m_received);
    } else {
        m_total = 0;
        m_received = 0;
    }
}

void CGroupZoneDlg::OnEntryChange() {
    const int n = m_entry.GetCurSel();
    // Covers entry 0 and also the -1 that GetCurSel gives when nothing is selected.
    if (n <= 0) {
        for (CEdit* edit : {&m_zone1, &m_zone2, &m_time}) edit->SetWindowText(L"");
        return;
    }
    CSectionLock lock(m_zone1s.Section());
    ShowIfPresent(m_zone1s, uint32_t(n), m_zone1);
    ShowIfPresent(m_zone2s, uint32_t(n), m_zone2);
    ShowIfPresent(m_times, uint32_t(n), m_time);
}

void CGroupZoneDlg::OnSave() {
    const int n = m_entry.GetCurSel();
    if (n <= 0) {
        for (CEdit* edit : {&m_zone1, &m_zone2, &m_time}) edit->SetWindowText(L"");
        return;
    }
    const CString zone1 = TrimmedText(m_zone1), zone2 = TrimmedText(m_zone2), time = TrimmedText(m_time);
    // The tables take what is sent, whatever the host answers.
    ReplaceIfPresent(m_zone1s, uint32_t(n), zone1);
    ReplaceIfPresent(m_zone2s, uint32_t(n), zone2);
    ReplaceIfPresent(m_times, uint32_t(n), time);
    if (!CanSend()) return;
    // The position is sent as a value inside the tag: entry 3 goes out as "S32,0,255|2".
    Send(NewRequest("SetOverlapZone")
             .Typed("Pos", "S32,0,255|" + std::to_string(n - 1))
             .Typed("Zone1", "S32,1,64", zone1)
             .Typed("Zone2", "S32,1,64", zone2)
             .Typed("Time", "S32,0,255", time));
}

void CGroupZoneDlg::OnDestroy() {
    // Replies do not replace stored entries, so the tables have to be emptied here for a later
    // opening of the same object to show fresh values from the host.
    m_zone1s.Clear();
    m_zone2s.Clear();
    m_times.Clear();
    CAlarmHostPage::OnDestroy();
}
