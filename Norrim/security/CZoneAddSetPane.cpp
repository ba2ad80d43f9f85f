/*
 * Moves one zone record between the block copy m_block and the edit controls. FillControls unpacks
 * the record of the zone being edited; ApplyControls goes the other way, checks the input in full
 * before it writes, then marks the zone as changed. OnZoneChanged follows the zone selection and
 * decides whether the ID controls are enabled. Detector IDs pass through DetectorIdText and
 * ParseDetectorId, which turn three bytes into nine digits and back.
 */
#include "CZoneAddSetPane.h"

#include "CWirelessSettingDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CZoneAddSetPane, CParamPage)
    ON_CBN_SELCHANGE(CZoneAddSetPane::kZoneList, OnZoneChanged)
    ON_COMMAND(CZoneAddSetPane::kReset, OnReset)
    ON_COMMAND(CZoneAddSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CZoneAddSetPane::kSave, OnSaveCommand)
    ON_COMMAND(CZoneAddSetPane::kLearn, OnLearn)
END_MESSAGE_MAP()

CString DetectorIdText(const uint8_t (&id)[3]) {
    // Three zeros show as an empty edit; ParseDetectorId pads an empty text back to zeros, so the
    // round trip holds.
    if (!id[0] && !id[1] && !id[2]) return CString();
    wchar_t text[16];
    // Three digits per byte let the text be split again by position: 1, 20, 255 gives "001020255".
    std::swprintf(text, 16, L"%03u%03u%03u", id[0], id[1], id[2]);
    return CString(text);
}

bool ParseDetectorId(const CString& text, uint8_t (&id)[3]) {
    std::wstring digits(text.GetString());
    // Padding restores leading zeros that were not typed: "1020255" becomes "001020255" and reads
    // as 1, 20, 255. Characters after the ninth are not read.
    if (digits.size() < 9) digits.insert(0, 9 - digits.size(), L'0');
    int groups[3];
    for (int g = 0; g < 3; ++g) {
        groups[g] = LeadingNumber(CString(digits.substr(size_t(3 * g), 3).c_str()));
        if (groups[g] < 0 || groups[g] > 255) return false;
    }
    // Written after all three groups have passed, so a false return leaves the caller's bytes
    // untouched.
    for (int g = 0; g < 3; ++g) id[g] = uint8_t(groups[g]);
    return true;
}

int CZoneAddSetPane::CreateControls() {
    if (!page::MakeComboBox(m_zone, this, kZoneList) || !page::MakeEdit(m_id, this, kIdEdit) ||
        !page::MakeEdit(m_name, this, kNameEdit) || !page::MakeComboBox(m_type, this, kTypeList) ||
        !page::MakeComboBox(m_kind, this, kKindList))
        return 0;
    for (int n = 1; n <= AlarmHostBlock::kZones; ++n) m_zone.AddString(page::Decimal(n));
    m_zone.SetCurSel(0);
    page::FillComboTexts(m_type, {301360, 301361, 301362, 301363, 301364, 301365, 301366});
    page::FillComboTexts(m_kind, {301367, 301368});
    m_id.SetLimitText(9);
    m_name.SetLimitText(21);
    return 1;
}

void CZoneAddSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 488};
    page::AddFrame(this, RECT{5, 2, 640, 487});
    const CString hint = GetLangText(301386) + L"1~32" + GetLangText(301379) + L"33~96" + GetLangText(301380) +
                         L"97~112" + GetLangText(301381);
    page::AddLabel(this, hint, RECT{90, 50, 450, 74});
    page::AddTextLabel(this, 301369, RECT{110, 100, 170, 124});
    page::AddAnchor(this, m_zone, RECT{170, 100, 230, 124}, 7);
    page::AddLabel(this, L"ID", RECT{110, 138, 170, 162});
    page::AddAnchor(this, m_id, RECT{170, 138, 290, 162}, 7);
    m_pLearn = page::AddButton(this, kLearn, 301371, RECT{390, 138, 470, 163}, 7);
    m_pLearn->SetVisible(0, 0);
    page::AddTextLabel(this, 301372, RECT{110, 180, 170, 204});
    page::AddAnchor(this, m_type, RECT{170, 180, 290, 204}, 7);
    page::AddTextLabel(this, 301373, RECT{110, 220, 170, 244});
    page::AddAnchor(this, m_kind, RECT{170, 220, 290, 244}, 7);
    page::AddTextLabel(this, 301374, RECT{110, 260, 170, 284});
    page::AddAnchor(this, m_name, RECT{170, 260, 350, 284}, 7);
    page::AddButton(this, kReset, 301375, RECT{110, 380, 190, 405}, 7);
    page::AddButton(this, kApply, 301376, RECT{250, 380, 330, 405}, 7);
    page::AddButton(this, kSave, 302347, RECT{390, 380, 470, 405}, 7);
}

void CZoneAddSetPane::FillControls() {
    // In add mode the controls keep their first state.
    if (GetNorrimApp().ZoneDialogAddMode != 0) {
        // Selecting a row from code raises no CBN_SELCHANGE, so the ID controls have to be brought
        // into line with a direct call.
        OnZoneChanged();
        return;
    }
    const int n = LeadingNumber(GetNorrimApp().ZoneDialogNumber);
    if (n < 1 || n > AlarmHostBlock::kZones) return;
    // The number is one-based: zone 5 is zones[4].
    const ZoneRecord& r = m_block.zones[n - 1];
    m_zone.SetCurSel(n - 1);
    m_zone.EnableWindow(FALSE);
    // The high half of the byte is the kind (1 is row 0, other values row 1), the low half the row
    // of the type: 0x23 selects kind row 1 and type row 3.
    m_kind.SetCurSel((r.typeAndKind >> 4) == 1 ? 0 : 1);
    m_type.SetCurSel(r.typeAndKind & 0x0F);  // an index without an entry leaves no selection
    m_id.SetWindowText(DetectorIdText(r.detectorId));
    m_name.SetWindowText(AnsiFieldText(r.name, sizeof r.name));
    OnZoneChanged();
}

bool CZoneAddSetPane::ApplyControls() {
    const int i = m_zone.GetCurSel();
    if (i < 0 || i >= AlarmHostBlock::kZones) return false;
    // Stays zero for a zone without an ID, so applying zone 33 (index 32) stores 0, 0, 0.
    uint8_t id[3] = {0, 0, 0};
    if (ZoneCarriesId(i)) {
        CString text;
        m_id.GetWindowText(text);
        if (!ParseDetectorId(text, id)) {
            AfxMessageBox(GetLangText(301383), MB_OK);
            m_id.SetFocus();
            return false;
        }
    }
    const int type = m_type.GetCurSel();
    if (type < 0) {
        AfxMessageBox(GetLangText(301384), MB_OK);
        m_type.SetFocus();
        return false;
    }
    const int kind = m_kind.GetCurSel();
    if (kind < 0) {
        AfxMessageBox(GetLangText(301385), MB_OK);
        m_kind.SetFocus();
        return false;
    }
    ZoneRecord& r = m_block.zones[i];
    r.inUse = 1;
    std::copy(id, id + 3, r.detectorId);
    // Packs what FillControls unpacks: type row 3 gives 0x13 with kind row 0 and 0x23 with kind
    // row 1.
    r.typeAndKind = uint8_t(((kind == 0 ? 1 : 2) << 4) | (type & 0x0F));
    CString name;
    m_name.GetWindowText(name);
    CopyAnsiToField(r.name, sizeof r.name, name);
    MarkZone(m_block.zoneMask, i);
    return true;
}

// Switches the ID controls and nothing else: no record is loaded for the newly chosen zone, and
// the other fields keep their input.
void CZoneAddSetPane::OnZoneChanged() {
    const bool carriesId = ZoneCarriesId(m_zone.GetCurSel());
    m_id.EnableWindow(carriesId);
    page::EnableButton(m_pLearn, carriesId);
}

// Changes the controls, not m_block, so the record keeps its values until Apply. The zone and the
// kind stay as chosen.
void CZoneAddSetPane::OnReset() {
    m_id.SetWindowText(L"000000000");
    m_type.SetCurSel(0);
    m_name.SetWindowText(L"");
}

void CZoneAddSetPane::OnLearn() {
    CWirelessSettingDlg prompt;
    if (prompt.DoModal() != IDOK) return;
    // Nothing learnt leaves the typed ID as it was.
    const CString text = prompt.GetText();
    if (!text.IsEmpty()) m_id.SetWindowText(text);
}
