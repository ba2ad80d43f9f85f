/*
 * Edits one zone pair in a private copy of the alarm-host block. SetZoneName and SetAlarmParam
 * must run before DoModal, since OnCreate fills the controls from them. Reset puts defaults into
 * the copy and the controls without sending; save takes the controls into the copy, marks the pair
 * section and sends the whole block. The caller's block is not changed by either and has to be
 * read again to show the result.
 */
#include "CRelatedZoneDlg.h"

#include "framework/PageControls.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

BEGIN_MESSAGE_MAP(CRelatedZoneDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CRelatedZoneDlg::kReset, OnResetCommand)
    ON_COMMAND(CRelatedZoneDlg::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CRelatedZoneDlg::CRelatedZoneDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 500, 400})) {}

int CRelatedZoneDlg::CreateControls() {
    if (!page::MakeEdit(m_value, this, kValueEdit) || !page::MakeComboBox(m_pair, this, kPairList) ||
        !page::MakeComboBox(m_first, this, kFirstList) || !page::MakeComboBox(m_second, this, kSecondList))
        return 0;
    for (int n = 1; n <= 8; ++n) m_pair.AddString(page::Decimal(n));
    m_pair.SetCurSel(0);
    // The list only shows which pair is open. Pair() reads its selection, so locking it keeps
    // reset and save on the pair that was loaded.
    m_pair.EnableWindow(FALSE);
    // Index i stands for zone i + 1 in both lists; loading and saving rely on that shift.
    for (int n = 1; n <= AlarmHostBlock::kZones; ++n) {
        m_first.AddString(page::Decimal(n));
        m_second.AddString(page::Decimal(n));
    }
    m_first.SetCurSel(0);
    m_second.SetCurSel(0);
    m_value.SetLimitText(3);
    return 1;
}

void CRelatedZoneDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{20, 50, w - 20, h - 60});
    const CString hint = GetLangText(301386) + L"1~32" + GetLangText(301379) + L"33~96" + GetLangText(301380) +
                         L"97~112" + GetLangText(301381);
    page::AddLabel(this, hint, RECT{90, 75, 450, 99});
    page::AddTextLabel(this, 302359, RECT{90, 120, 170, 144});
    page::AddAnchor(this, m_pair, RECT{180, 120, 300, 144}, 7);
    m_pSwitch = page::AddCheckBox(this, kSwitch, GetLangText(302360), RECT{330, 120, 390, 140}, 7);
    page::AddTextLabel(this, 302361, RECT{90, 160, 150, 184});
    page::AddAnchor(this, m_first, RECT{180, 160, 300, 184}, 7);
    page::AddTextLabel(this, 302362, RECT{90, 200, 150, 224});
    page::AddAnchor(this, m_second, RECT{180, 200, 300, 224}, 7);
    page::AddTextLabel(this, 302363, RECT{90, 240, 150, 264});
    page::AddAnchor(this, m_value, RECT{180, 240, 300, 264}, 7);
    page::AddButton(this, kReset, 302364, RECT{110, 360, 190, 385}, 7);
    page::AddButton(this, kSave, 302365, RECT{290, 360, 370, 385}, 7);
}

int CRelatedZoneDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(302359), 0);
    // The base OnCreate has to succeed first, because this writes to the controls.
    FillFromRecord();
    return 0;
}

RelatedZoneRecord* CRelatedZoneDlg::Pair() {
    const int i = m_pair.GetCurSel();
    return i >= 0 && i < 8 ? &block_.zonePairs[i] : nullptr;
}

void CRelatedZoneDlg::FillFromRecord() {
    if (!hasBlock_) return;
    const int n = LeadingNumber(pairNumber_);
    // A number outside 1 to 8 leaves pair 1 selected with the default control values.
    if (n < 1 || n > 8) return;
    m_pair.SetCurSel(n - 1);
    const RelatedZoneRecord& r = block_.zonePairs[n - 1];
    // A zone byte of 0 leaves its list without a selection.
    m_first.SetCurSel(int(r.firstZone) - 1);
    // Zone 96 selects index 95.
    m_second.SetCurSel(int(r.secondZone) - 1);
    m_value.SetWindowText(page::Decimal(r.value));
    page::SetChecked(m_pSwitch, r.on != 0);
}

// Both zones go to 1, which is index 0 in the lists. Nothing is sent until save, which reads the
// controls again, so record and controls are reset together.
bool CRelatedZoneDlg::OnReset() {
    RelatedZoneRecord* r = hasBlock_ ? Pair() : nullptr;
    if (!r) return false;
    *r = RelatedZoneRecord{1, 1, 0, 0};
    m_first.SetCurSel(0);
    m_second.SetCurSel(0);
    m_value.SetWindowText(L"0");
    page::SetChecked(m_pSwitch, false);
    // One bit stands for all eight pairs; it is bit 16, apart from the remote slots' bits 4 to 11.
    block_.sectionMask |= kPairSection;
    return true;
}

bool CRelatedZoneDlg::OnSave() {
    RelatedZoneRecord* r = hasBlock_ ? Pair() : nullptr;
    if (!r) return false;
    // An empty selection is -1 and gives 0, so a zone byte of 0 that was loaded is saved as 0
    // again.
    r->firstZone = uint8_t(m_first.GetCurSel() + 1);
    r->secondZone = uint8_t(m_second.GetCurSel() + 1);
    r->value = uint8_t(page::NumberOf(m_value));
    r->on = uint8_t(page::Checked(m_pSwitch));
    // Set before the send, so that the block goes out with its pair section marked as changed.
    block_.sectionMask |= kPairSection;
    return SaveParamBlock(&block_, sizeof block_, ParamType::AlarmHost, this);
}
