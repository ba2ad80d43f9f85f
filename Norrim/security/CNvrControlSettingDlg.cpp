/*
 * Edits one remote-control slot directly in the block that the caller lends through SetBlock.
 * SetSlot and SetBlock have to be called before DoModal, because OnCreate already fills the
 * controls from them in edit mode. Apply and clear change the record of the slot selected in the
 * list and mark it in sectionMask; save then sends the block as it stands. The learn prompt only
 * fills the ID field, so its result reaches the record through apply.
 */
#include "CNvrControlSettingDlg.h"

#include "CWirelessSettingDlg.h"
#include "CZoneAddSetPane.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>

namespace {
// The remote slots' bits of the section change mask: slot n is bit n + 3.
constexpr uint32_t SlotBit(int index) { return uint32_t(1) << (index + 4); }
}  // namespace

BEGIN_MESSAGE_MAP(CNvrControlSettingDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CNvrControlSettingDlg::kClear, OnClearCommand)
    ON_COMMAND(CNvrControlSettingDlg::kApply, OnApplyCommand)
    ON_COMMAND(CNvrControlSettingDlg::kSave, OnSaveCommand)
    ON_COMMAND(CNvrControlSettingDlg::kLearn, OnLearn)
END_MESSAGE_MAP()

CNvrControlSettingDlg::CNvrControlSettingDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 600, 400})) {}

int CNvrControlSettingDlg::CreateControls() {
    if (!page::MakeEdit(m_id, this, kIdEdit) || !page::MakeEdit(m_name, this, kNameEdit) ||
        !page::MakeComboBox(m_slot, this, kSlotList) || !page::MakeComboBox(m_channel, this, kChannelList))
        return 0;
    m_id.SetLimitText(9);
    m_name.SetLimitText(21);
    for (int n = 1; n <= 8; ++n) m_slot.AddString(page::Decimal(n));
    // Add mode keeps this default and leaves the list enabled, so the user picks the slot; edit
    // mode overrides it in FillFromRecord.
    m_slot.SetCurSel(0);
    return 1;
}

void CNvrControlSettingDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{20, 50, w - 20, h - 60});
    page::AddFrame(this, RECT{40, 70, w - 40, h - 75});
    page::AddTextLabel(this, 301280, RECT{100, 90, 190, 114});
    page::AddAnchor(this, m_slot, RECT{200, 90, 260, 114}, 7);
    m_pEnable = page::AddCheckBox(this, kEnable, GetLangText(301282), RECT{200, 130, 280, 154}, 7);
    page::AddLabel(this, L"ID", RECT{100, 170, 160, 194});
    page::AddAnchor(this, m_id, RECT{200, 170, 350, 194}, 7);
    page::AddButton(this, kLearn, 301281, RECT{390, 170, 470, 195}, 7);
    page::AddTextLabel(this, 301283, RECT{100, 210, 160, 234});
    page::AddAnchor(this, m_name, RECT{200, 210, 350, 234}, 7);
    page::AddTextLabel(this, 302369, RECT{100, 250, 190, 274});
    page::AddAnchor(this, m_channel, RECT{200, 250, 350, 274}, 7);
    page::AddButton(this, kClear, 301284, RECT{120, 360, 200, 385}, 7);
    page::AddButton(this, kApply, 301285, RECT{280, 360, 360, 385}, 7);
    page::AddButton(this, kSave, 301286, RECT{440, 360, 520, 385}, 7);
}

int CNvrControlSettingDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(301287), 0);
    // This entry takes index 0, ahead of the numbered channels, so a list index equals the
    // linkedChannel value: 3 selects channel 3, 0 the first entry.
    m_channel.AddString(GetLangText(302370));
    const CString prefix = GetLangText(302371);
    for (int k = 1; k <= GetNorrimApp().m_nChannelCount; ++k) m_channel.AddString(prefix + page::Decimal(k));
    m_channel.SetCurSel(0);
    // Has to follow the filling of the channel list, as FillFromRecord selects an entry in it.
    if (mode_ != 0) FillFromRecord();
    return 0;
}

// Goes by the list selection, not by slot_. Null without a block or a selection, which makes apply
// and clear return false.
RemoteControlRecord* CNvrControlSettingDlg::Slot(int* index) {
    const int i = m_slot.GetCurSel();
    if (!block_ || i < 0 || i >= 8) return nullptr;
    if (index) *index = i;
    return &block_->remotes[i];
}

void CNvrControlSettingDlg::FillFromRecord() {
    // Without a loaded block the dialog keeps its defaults, and the slot list stays enabled.
    if (!loaded_ || !block_) return;
    const int n = LeadingNumber(slot_);
    if (n < 1 || n > 8) return;
    m_slot.SetCurSel(n - 1);
    // Locks the slot so that apply and clear hit the record whose values are on show.
    m_slot.EnableWindow(FALSE);
    const RemoteControlRecord& r = block_->remotes[n - 1];
    m_id.SetWindowText(DetectorIdText(r.remoteId));
    m_name.SetWindowText(AnsiFieldText(r.name, sizeof r.name));
    page::SetChecked(m_pEnable, r.enabled != 0);
    m_channel.SetCurSel(r.linkedChannel);
}

bool CNvrControlSettingDlg::OnApply() {
    int i = 0;
    RemoteControlRecord* r = Slot(&i);
    if (!r) return false;
    CString text;
    m_id.GetWindowText(text);
    // The ID is parsed into a local array before any field is written, so a refused ID leaves the
    // record and its mask bit untouched.
    uint8_t id[3];
    if (!ParseDetectorId(text, id)) {
        AfxMessageBox(GetLangText(301288), MB_OK);
        m_id.SetFocus();
        return false;
    }
    r->enabled = uint8_t(page::Checked(m_pEnable));
    std::copy(id, id + 3, r->remoteId);
    m_name.GetWindowText(text);
    CopyAnsiToField(r->name, sizeof r->name, text);
    // No selection is -1, which is stored as 0, the first entry.
    r->linkedChannel = uint8_t(std::max(m_channel.GetCurSel(), 0));
    // Marks the slot as changed: slot 3 has index 2 and sets bit 6, 0x40.
    block_->sectionMask |= SlotBit(i);
    return true;
}

// Clears enable flag, name and channel in both the record and the mask's view of it, but leaves
// remoteId and the ID field alone. The slot therefore still counts as used in the pane's tree.
bool CNvrControlSettingDlg::OnClear() {
    int i = 0;
    RemoteControlRecord* r = Slot(&i);
    if (!r) return false;
    r->enabled = 0;
    page::SetChecked(m_pEnable, false);
    std::fill(std::begin(r->name), std::end(r->name), '\0');
    r->linkedChannel = 0;
    block_->sectionMask |= SlotBit(i);
    m_name.SetWindowText(L"");
    return true;
}

bool CNvrControlSettingDlg::OnSave() {
    // Sends the block without applying first: text typed since the last apply is not included. The
    // size covers the whole block, not just the chosen slot.
    return loaded_ && block_ && SaveParamBlock(block_, sizeof *block_, ParamType::AlarmHost, this);
}

void CNvrControlSettingDlg::OnLearn() {
    CWirelessSettingDlg prompt;
    if (prompt.DoModal() != IDOK) return;
    // Nothing learnt leaves the typed ID as it was.
    const CString text = prompt.GetText();
    // Only the edit field changes here; the text is checked by ParseDetectorId when it is applied.
    if (!text.IsEmpty()) m_id.SetWindowText(text);
}
