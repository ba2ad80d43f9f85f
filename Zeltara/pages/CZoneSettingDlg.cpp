/*
 * Reads zone settings into three text maps and shows, edits and writes them from there.
 * OnPageStart sends the first read; each GetZone reply goes through StoreLines and brings on the
 * next read until the fixed number is reached, whether or not it reported success. OnZoneChange
 * fills the controls from the maps, and OnSave puts the controls' values into the maps and sends
 * them to the host. The index selected in the zone box is the maps' key, so its blank first entry
 * must stay.
 */
#include "CZoneSettingDlg.h"

#include "framework/AlarmTexts.h"
#include "framework/ListReadGuard.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CZoneSettingDlg, CAlarmHostPage)
    ON_WM_DESTROY()
    ON_COMMAND(CZoneSettingDlg::kSave, OnSave)
    ON_CBN_SELCHANGE(CZoneSettingDlg::kZoneBox, OnZoneChange)
END_MESSAGE_MAP()

namespace {

// Selects the entry a cached number names; a number outside the box leaves it without a selection.
void SelectCached(CComboBox& box, const std::wstring& text) {
    const int index = LeadingNumber(CString(text));
    box.SetCurSel(index >= 0 && index < box.GetCount() ? index : -1);
}

// Stores a value under a key only when the key is absent: the first value read wins.
void StoreIfAbsent(CLockedTextMap& map, uint32_t key, const std::string& ansi) {
    if (map.Find(key) == map.End()) map.GetOrAdd(key) = AnsiToWide(ansi.c_str()).str();
}

// Changes only zones already read. Adding an entry here would make StoreIfAbsent drop the host's
// own value when its line arrives.
void ReplaceIfPresent(CLockedTextMap& map, uint32_t key, const CString& text) {
    const auto it = map.Find(key);
    if (it != map.End()) it->second = text.str();
}

}  // namespace

int CZoneSettingDlg::CreateControls() {
    page::MakeComboBox(m_zone, this, kZoneBox);
    m_zone.AddString(L"");
    for (int z = 1; z <= kZones; ++z) m_zone.AddString(page::Decimal(z));
    m_zone.SetCurSel(0);
    page::MakeComboBox(m_type, this, kTypeBox);
    // The order of the entries is the wire value, since SelectCached and OnSave use the bare
    // index: text 30259 is type 0 and 30266 is type 7.
    page::FillComboTexts(m_type, {30259, 30260, 30261, 30262, 30263, 30264, 30265, 30266});
    page::MakeComboBox(m_voice, this, kVoiceBox);
    // Here the texts are not in number order: voice 0 is 30269, voice 1 is 30267 and voice 2 is
    // 30268.
    page::FillComboTexts(m_voice, {30269, 30267, 30268});
    MakeEdit(m_name, kNameEdit);
    return 1;
}

void CZoneSettingDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    page::AddFrame(this, RECT{45, 50, 560, 130}, 7, 30170);
    page::AddTextLabel(this, 30251, RECT{50, 70, 590, 94});
    page::AddTextLabel(this, 30252, RECT{50, 100, 590, 124});
    page::AddFrame(this, RECT{45, 155, 560, 380}, 7, 30250);
    const struct {
        int labelText;
        CWnd& control;
    } rows[] = {{30255, m_zone}, {30256, m_type}, {30257, m_voice}, {30258, m_name}};
    for (int k = 0; k < 4; ++k) {
        // Rows are 40 apart, so the name, k = 3, stands at 300 to 324, above the save button at
        // 340.
        const int top = 180 + 40 * k;
        page::AddTextLabel(this, rows[k].labelText, RECT{70, top, 220, top + 24});
        page::AddAnchor(this, rows[k].control, RECT{270, top, 520, top + 24}, 7);
    }
    AddSaveButton(kSave, 30124, RECT{235, 340, 315, 365});
}

std::wstring CZoneSettingDlg::Cached(int which, uint32_t zone) {
    // 0 picks the types and 1 the voices; any other value picks the names.
    CLockedTextMap& map = which == 0 ? m_types : which == 1 ? m_voices : m_names;
    CSectionLock lock(map.Section());
    const auto it = map.Find(zone);
    return it == map.End() ? std::wstring() : it->second;
}

void CZoneSettingDlg::OnPageStart() { SendRead(0); }

void CZoneSettingDlg::SendRead(int offset) {
    if (!CanSend()) return;
    Send(NewRequest("GetZone").Placeholder("Total").Typed("Offset", "S32,0,0|" + std::to_string(offset)).Placeholder("Ln"));
}

void CZoneSettingDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command == "GetZone") {
        StoreLines(ReadFieldsWithList(root));
        // Offsets follow the replies counted, not the lines stored: the first reply asks for
        // offset 2, the 19th for 38, and the 20th ends the chain. A failed reply counts too.
        if (++m_replies < kReads) SendRead(2 * m_replies);
    } else if (command == "SetZone") {
        if (IsSuccessReply(ReadFields(root))) ShowSaved();
    }
}

// Each line is the next zone, counted over all replies. Only lines that land on zones 1 to 40 are
// stored (a missing one as empty texts); the rest are counted, so a count up to 2^31 - 1 costs nothing.
void CZoneSettingDlg::StoreLines(const FieldMap& fields) {
    // A failed reply leaves m_stored alone, so the lines of the next good one take the zone
    // numbers it would have filled.
    if (!IsSuccessReply(fields)) return;
    const int lines = fields.IntValue("Ln");
    if (lines <= 0) return;
    // With 38 lines counted and Ln 5, two are stored, as zones 39 and 40, and the other three are
    // only added to the count below.
    const int stored = m_stored >= kZones ? 0 : std::min(lines, kZones - std::max(m_stored, 0));
    for (int i = 0; i < stored; ++i) {
        const std::string line = "L" + std::to_string(i);
        // ReadFieldsWithList joins a line's name with its child's name, so the type of the first
        // line is the field L0Type.
        const std::string type = fields.Value(line + "Type"), voice = fields.Value(line + "Voice"),
                          name = fields.Value(line + "Name");
        // All three sections are held together, so a zone's type, voice and name go in as one
        // step.
        CSectionLock typeLock(m_types.Section()), voiceLock(m_voices.Section()), nameLock(m_names.Section());
        const uint32_t zone = uint32_t(m_stored + 1);
        StoreIfAbsent(m_types, zone, type);
        StoreIfAbsent(m_voices, zone, voice);
        StoreIfAbsent(m_names, zone, name);
        ++m_stored;
    }
    m_stored = SaturatingAdd(m_stored, lines - stored);
}

void CZoneSettingDlg::OnZoneChange() {
    const int k = m_zone.GetCurSel();
    if (k <= 0) {
        m_name.SetWindowText(L"");
        return;
    }
    CSectionLock lock(m_types.Section());
    const uint32_t zone = uint32_t(k);
    if (const auto it = m_types.Find(zone); it != m_types.End()) SelectCached(m_type, it->second);
    if (const auto it = m_voices.Find(zone); it != m_voices.End()) SelectCached(m_voice, it->second);
    if (const auto it = m_names.Find(zone); it != m_names.End()) {
        // The map holds the name as hex from the wire, decoded only for showing. HexToText leaves
        // its output alone for empty or odd-length hex, so name stays empty and the edit is
        // cleared.
        CString hex(it->second), name;
        hex.Trim();
        HexToText(hex, name);
        m_name.SetWindowText(name);
    }
}

void CZoneSettingDlg::OnSave() {
    const int k = m_zone.GetCurSel();
    if (k <= 0) {
        m_name.SetWindowText(L"");
        return;
    }
    CString name;
    // TextToHex writes nothing for an empty text, so an empty edit is sent as an empty name.
    TextToHex(TrimmedText(m_name), name);
    const CString type = page::Decimal(m_type.GetCurSel()), voice = page::Decimal(m_voice.GetCurSel());
    const uint32_t zone = uint32_t(k);
    // The caches take what is sent, whatever the host answers.
    ReplaceIfPresent(m_types, zone, type);
    ReplaceIfPresent(m_voices, zone, voice);
    ReplaceIfPresent(m_names, zone, name);
    if (!CanSend()) return;
    Send(NewRequest("SetZone")
             .Typed("Pos", "S32,0,0|" + std::to_string(k - 1))
             .Typed("Type", "TYP,NONE", type)
             .Typed("Voice", "TYP,NONE", voice)
             .Typed("Name", "GBA,30", name));
}

void CZoneSettingDlg::OnDestroy() {
    // The sections are taken in the same order as in StoreLines: types, voices, names. Keeping one
    // order prevents two threads from each waiting for a section the other holds.
    CSectionLock typeLock(m_types.Section());
    m_types.Clear();
    CSectionLock voiceLock(m_voices.Section());
    m_voices.Clear();
    CSectionLock nameLock(m_names.Section());
    m_names.Clear();
    CAlarmHostPage::OnDestroy();
}
