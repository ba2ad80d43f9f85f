/*
 * Shows and edits the linkage record of one zone, using two blocks read from the device: the
 * linkage block in m_block and the alarm-host block in zones_. When the linkage block is in,
 * FillControls picks the starting zone and OnZoneChanged copies its record into the boxes and into
 * smartFlag_ and smartNumber_. ApplyControls writes these back into m_block, but only for a zone
 * that zones_ reports as in use. The smart-device dialog changes the two members, while the PTZ
 * dialog works on a block of its own.
 */
#include "CZoneLinkSetPane.h"

#include "CZonePtzLinkDlg.h"
#include "CZoneSmartDevDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

// Top of each set's grid. Four rows of 20 make a grid 80 high, so the first one runs from 65 to
// 145 and ends just above the divider at 147.
constexpr int kSetTops[3] = {65, 173, 280};

// The sets in the order of the boxes: set 1, set 2, set 3.
uint32_t& ChannelWord(ZoneLinkRecord& r, int set) { return set == 0 ? r.channels1 : set == 1 ? r.channels2 : r.channels3; }

// Recorders of these kinds keep the smart-device bytes to themselves: the pane shows nothing of them.
bool HidesSmartDevice() {
    // The kind is the top byte of the device type: 0x52000001 gives 0x52. The mask drops any sign
    // bits the shift brings down.
    const int kind = (GetNorrimApp().m_nDeviceType >> 24) & 0xFF;
    return kind == 0x52 || kind == 0x54;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZoneLinkSetPane, CParamPage)
    ON_CBN_SELCHANGE(CZoneLinkSetPane::kZoneList, OnZoneChanged)
    ON_COMMAND(CZoneLinkSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CZoneLinkSetPane::kSave, OnSaveCommand)
    ON_COMMAND(CZoneLinkSetPane::kPtzLink, OnPtzLink)
    ON_COMMAND(CZoneLinkSetPane::kSmartDevice, OnSmartDevice)
END_MESSAGE_MAP()

int CZoneLinkSetPane::CreateControls() {
    if (!page::MakeComboBox(m_zone, this, kZoneList)) return 0;
    for (int n = 1; n <= ZoneLinkBlock::kZones; ++n) m_zone.AddString(page::Decimal(n));
    m_zone.SetCurSel(0);
    return 1;
}

void CZoneLinkSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 488};
    page::AddFrame(this, RECT{5, 2, 640, 487});
    page::AddFrame(this, RECT{80, 40, 580, 448});
    for (int y : {147, 253, 362, 412}) page::AddFrame(this, RECT{80, y, 579, y});
    page::AddTextLabel(this, 300390, RECT{80, 10, 115, 34});
    page::AddAnchor(this, m_zone, RECT{120, 10, 200, 28}, 7);
    page::AddButton(this, kPtzLink, 300391, RECT{400, 8, 480, 33}, 7);
    page::AddTextLabel(this, 300392, RECT{90, 40, 270, 64});
    page::AddTextLabel(this, 300393, RECT{90, 148, 270, 172});
    page::AddTextLabel(this, 300394, RECT{90, 255, 270, 279});
    const int channels = GetNorrimApp().m_nChannelCount;
    // Boxes side by side are not stretched: the pane is wider than its design in the zone dialog, and
    // a stretched box would reach over its right neighbour, whose redraw would then cut it.
    for (int set = 0; set < 3; ++set)
        for (int k = 0; k < 32; ++k) {
            // Eight boxes to a row: k = 10 in the second set lands in column 2 of row 1, at x =
            // 230, y = 193.
            const int x = 110 + 60 * (k % 8), y = kSetTops[set] + 20 * (k / 8);
            zvUICheckBox* box = page::AddCheckBox(this, kSetFirstIds[set] + k, page::Decimal(k + 1), RECT{x, y, x + 30, y + 20}, 3);
            // Boxes past the channel count are hidden but still created, so OnZoneChanged can set
            // all 32 of a set without a null check.
            if (k >= channels) box->SetVisible(0, 0);
            m_boxes[set][k] = box;
        }
    page::AddTextLabel(this, 300395, RECT{90, 375, 170, 399});
    m_pSmartLabel = page::AddNumberLabel(this, GetLangText(302348), RECT{190, 375, 310, 399}, 7);
    m_pOptionA = page::AddCheckBox(this, kOptionA, GetLangText(300397), RECT{110, 420, 210, 440}, 3);
    m_pOptionB = page::AddCheckBox(this, kOptionB, GetLangText(300398), RECT{230, 420, 330, 440}, 3);
    page::AddButton(this, kApply, 300400, RECT{170, 455, 230, 480}, 7);
    page::AddButton(this, kSave, 300399, RECT{400, 455, 460, 480}, 7);
}

// The result covers the linkage request alone. If the alarm-host reply does not come, zones_ stays
// zeroed, no zone counts as in use and ApplyControls refuses them all.
bool CZoneLinkSetPane::RequestParam() {
    // The alarm-host block first: it says which zones exist. Replies are told apart by type.
    RequestParamBlock(m_hWnd, ParamType::AlarmHost);
    return CParamPage::RequestParam();
}

void CZoneLinkSetPane::OnOtherBlock(int type, const uint8_t* data, size_t length) {
    // The size must match exactly before the raw copy; a reply of another length leaves zones_ as
    // it was.
    if (type == ParamType::AlarmHost && length == sizeof zones_) std::memcpy(&zones_, data, sizeof zones_);
}

void CZoneLinkSetPane::FillControls() { SelectInitialZone(); }

// Edit mode turns the one-based number into its own row and locks the list: zone 5 is row 4. Add
// mode uses the number itself as the row, which is the zone after it: 5 selects zone 6, and the
// last zone's number leaves no selection.
void CZoneLinkSetPane::SelectInitialZone() {
    const CNorrimApp& app = GetNorrimApp();
    const int n = LeadingNumber(app.ZoneDialogNumber);
    if (app.ZoneDialogAddMode == 0) {
        m_zone.SetCurSel(n - 1);
        m_zone.EnableWindow(FALSE);
    } else if (n >= 0) {
        m_zone.SetCurSel(n < ZoneLinkBlock::kZones ? n : -1);
    }
    OnZoneChanged();
}

void CZoneLinkSetPane::OnZoneChanged() {
    // Before the linkage block has arrived there is no record to show.
    if (!IsLoaded()) return;
    const int i = m_zone.GetCurSel();
    if (i < 0 || i >= ZoneLinkBlock::kZones) {
        m_zone.SetFocus();
        return;
    }
    // The controls are refilled from m_block, so ticks that were not applied are lost when another
    // zone is chosen.
    ZoneLinkRecord& r = m_block.zones[i];
    for (int set = 0; set < 3; ++set) {
        const uint32_t word = ChannelWord(r, set);
        for (int k = 0; k < 32; ++k) {
            // Bit k stands for channel k + 1: a word of 5 ticks boxes 1 and 3.
            const bool on = (word >> k) & 1u;
            if (page::Checked(m_boxes[set][k]) != int(on)) page::SetChecked(m_boxes[set][k], on);
        }
    }
    page::SetChecked(m_pOptionA, r.optionA != 0);
    page::SetChecked(m_pOptionB, r.optionB != 0);
    // The record's smart-device bytes are always what Apply writes back; only the label depends
    // on the kind of recorder.
    smartFlag_ = r.smartDeviceFlag;
    smartNumber_ = r.smartDevice;
    if (!HidesSmartDevice()) ShowSmartDevice();
}

void CZoneLinkSetPane::ShowSmartDevice() {
    // The label is null until BuildUI has run.
    if (!m_pSmartLabel) return;
    const CString text = smartNumber_ > 0 ? GetLangText(302349) + page::Decimal(smartNumber_) : GetLangText(302348);
    m_pSmartLabel->SetText(text, 1);
}

bool CZoneLinkSetPane::ApplyControls() {
    const int i = m_zone.GetCurSel();
    if (i < 0 || i >= ZoneLinkBlock::kZones) {
        AfxMessageBox(GetLangText(300401), MB_OK);
        m_zone.SetFocus();
        return false;
    }
    if (!zones_.zones[i].inUse) {
        AfxMessageBox(GetLangText(302358), MB_OK);
        return false;
    }
    ZoneLinkRecord& r = m_block.zones[i];
    // Limits the loop to the 32 boxes of a set and keeps the shift below the width of the word.
    const int c = std::clamp(GetNorrimApp().m_nChannelCount, 0, 32);
    for (int set = 0; set < 3; ++set) {
        uint32_t& word = ChannelWord(r, set);
        for (int k = 0; k < c; ++k) {
            const uint32_t bit = uint32_t(1) << k;
            // Bits of channels the device does not have keep their stored value: with 16 channels,
            // ticking box 1 turns 0xFFFF0000 into 0xFFFF0001.
            word = page::Checked(m_boxes[set][k]) ? (word | bit) : (word & ~bit);
        }
    }
    MarkZone(m_block.zoneMask, i);
    r.optionA = uint8_t(page::Checked(m_pOptionA));
    r.optionB = uint8_t(page::Checked(m_pOptionB));
    r.smartDeviceFlag = uint8_t(smartFlag_);
    r.smartDevice = uint8_t(smartNumber_);
    return true;
}

void CZoneLinkSetPane::OnPtzLink() {
    CZonePtzLinkDlg dialog;
    // The index is -1 when no zone is selected; the dialog then loads its block but shows and
    // applies nothing.
    dialog.SetZoneIndex(m_zone.GetCurSel());
    dialog.DoModal();
}

void CZoneLinkSetPane::OnSmartDevice() {
    CZoneSmartDevDlg dialog;
    dialog.SetCurrentDevice(smartNumber_);
    if (dialog.DoModal() != IDOK) return;
    // Nothing ticked keeps the linked device.
    if (dialog.ChosenFlag() <= 0) return;
    // The choice is held in the pane until Apply puts it into the record; choosing another zone
    // first replaces it with that zone's values.
    smartFlag_ = dialog.ChosenFlag();
    smartNumber_ = dialog.ChosenNumber();
    ShowSmartDevice();
}
