/*
 * Adds the video-loss fields to the shared schedule pane: two switches, a number and four option
 * boxes. The base class calls ShowChannelFields to fill them from a record and, on apply,
 * CheckChannelFields before the first WriteChannelFields. The number stays as text in its edit,
 * and ReadNumber parses it once for the check and again for each channel written.
 */
#include "CDevArmVideoLossPane.h"

#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {

constexpr int kNumberRefused = 302805;
// Entry k belongs to the same option as entry k of kOptionTexts, kOptionBoxes and kOptionBits, so
// the four arrays must keep one order.
constexpr RECT kOptionPlaces[4] = {{250, 60, 350, 80}, {250, 92, 350, 112}, {380, 60, 500, 80}, {380, 92, 480, 112}};
constexpr int kOptionTexts[4] = {300338, 302342, 300339, 300342};

// The number edit as typed: digits only, 0 to 255 (an empty edit is 0).
bool ReadNumber(const CEdit& edit, int* value) {
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    // Three digits at most keep the conversion to 999 or less. Leading zeros count, so "0005" is
    // refused although its value would fit.
    if (text.GetLength() > 3) return false;
    *value = LeadingNumber(text);
    // The value is stored even when it is refused: "300" sets 300 and returns false, so callers
    // must go by the result.
    return *value <= 255;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDevArmVideoLossPane, CChannelSchedulePane)
    ON_COMMAND(CDevArmVideoLossPane::kApply, OnApplyCommand)
    ON_COMMAND(CDevArmVideoLossPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

CDevArmVideoLossPane::CDevArmVideoLossPane() : CChannelSchedulePane(ParamType::VideoLoss, &m_block, sizeof m_block, 300354) {}

int CDevArmVideoLossPane::CreateControls() {
    // The base controls come first, and the || chain stops at the first failure, which is reported
    // as 0.
    if (!CChannelSchedulePane::CreateControls() || !page::MakeComboBox(m_firstSwitch, this, kFirstSwitch) ||
        !page::MakeComboBox(m_secondSwitch, this, kSecondSwitch) ||
        !m_number.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kNumber))
        return 0;
    page::FillComboTexts(m_firstSwitch, {300330, 300331});
    page::FillComboTexts(m_secondSwitch, {300332, 300333});
    return 1;
}

void CDevArmVideoLossPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{2, 5, 645, 453});
    page::AddFrame(this, RECT{10, 35, 635, 150}, 7, 300334);
    page::AddFrame(this, RECT{10, 165, 635, 388}, 7, 300335);
    page::AddTextLabel(this, 300337, RECT{50, 60, 110, 84});
    page::AddAnchor(this, m_firstSwitch, RECT{130, 60, 210, 78}, 7);
    page::AddTextLabel(this, 300340, RECT{50, 92, 120, 116});
    page::AddAnchor(this, m_secondSwitch, RECT{130, 92, 210, 110}, 7);
    page::AddTextLabel(this, 302538, RECT{20, 118, 130, 142});
    page::AddAnchor(this, m_number, RECT{130, 120, 210, 140}, 7);
    for (int k = 0; k < 4; ++k)
        m_options[k] = page::AddCheckBox(this, kOptionBoxes[k], GetLangText(kOptionTexts[k]), kOptionPlaces[k], 3);
    BuildSchedule({RECT{50, 12, 110, 36}, RECT{130, 12, 210, 30}, RECT{50, 185, 150, 209}, RECT{160, 185, 340, 203}, 300336},
                  {{225, 265, 305, 345}, {225, 265, 303, 345}, {302245, 302247, 302249, 302251}, {302246, 302248, 302250, 302252}});
    page::AddButton(this, kApply, 300353, RECT{170, 410, 250, 435}, 7);
    page::AddButton(this, kSave, 300352, RECT{400, 410, 480, 435}, 7);
}

void CDevArmVideoLossPane::ShowChannelFields(int channel) {
    const VideoLossChannelRecord& r = m_block.channels[channel];
    // Both switches sit in one byte: a value of 2 shows the first at index 0 and the second at
    // index 1.
    m_firstSwitch.SetCurSel(r.switches & 1);
    m_secondSwitch.SetCurSel((r.switches >> 1) & 1);
    m_number.SetWindowText(page::Decimal(r.number));
    for (int k = 0; k < 4; ++k) page::SetChecked(m_options[k], (r.optionFlags >> kOptionBits[k]) & 1);
}

bool CDevArmVideoLossPane::CheckChannelFields() {
    int value = 0;
    if (ReadNumber(m_number, &value)) return true;
    AfxMessageBox(GetLangText(kNumberRefused), MB_OK);
    return false;
}

void CDevArmVideoLossPane::WriteChannelFields(int channel) {
    VideoLossChannelRecord& r = m_block.channels[channel];
    // Clears bits 0 and 1 and sets them anew, keeping the upper six: 0x81 with only the second
    // switch at index 1 becomes 0x82. A switch without a selection counts as index 0.
    r.switches = uint8_t((r.switches & ~0x03u) | (m_firstSwitch.GetCurSel() > 0 ? 1u : 0u) |
                         (m_secondSwitch.GetCurSel() > 0 ? 2u : 0u));
    for (int k = 0; k < 4; ++k) {
        const uint32_t bit = 1u << kOptionBits[k];
        // Changes just this option's bit, so flags without a box here keep what the record held.
        r.optionFlags = page::Checked(m_options[k]) ? r.optionFlags | bit : r.optionFlags & ~bit;
    }
    int value = 0;
    // The result can be ignored because CheckChannelFields has accepted the same text during this
    // apply, so the value is at most 255 and fits the byte.
    ReadNumber(m_number, &value);
    r.number = uint8_t(value);
}
