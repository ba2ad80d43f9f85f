/*
 * Moves PTZ link settings between the page's copy of the block and the controls. FillControls
 * builds the channel list, and ShowSelectedChannel copies the selected record into the fields.
 * OnApplyCommand checks the fields and writes them back to one record or to all usable ones,
 * marking each as changed. Nothing goes to the device until the save command.
 */
#include "CVideoPTZSetPane.h"

#include "framework/ChannelCombos.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>

namespace {
constexpr int kAllChannelsText = 301093;
}

BEGIN_MESSAGE_MAP(CVideoPTZSetPane, CParamPage)
    ON_CBN_SELCHANGE(CVideoPTZSetPane::kChannelCombo, OnChannelChange)
    ON_COMMAND(CVideoPTZSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CVideoPTZSetPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CVideoPTZSetPane::CreateControls() {
    if (!page::MakeComboBox(m_channel, this, kChannelCombo) || !page::MakeComboBox(m_protocol, this, kProtocolCombo) ||
        !page::MakeComboBox(m_baudRate, this, kBaudCombo) || !page::MakeComboBox(m_dataBits, this, kDataBitsCombo) ||
        !page::MakeComboBox(m_stopBits, this, kStopBitsCombo) || !page::MakeComboBox(m_parity, this, kParityCombo) ||
        !page::MakeEdit(m_address, this, kAddressEdit) || !page::MakeEdit(m_speed, this, kSpeedEdit))
        return 0;
    page::FillComboStrings(m_protocol, {L"Pelco_D", L"Pelco_P"});
    // The position of an entry is what the record stores, so reordering the list would change the
    // meaning of stored values: 9600 is index 3 and is kept as 3.
    page::FillComboStrings(m_baudRate, {L"1200", L"2400", L"4800", L"9600", L"19200", L"38400"});
    page::FillComboStrings(m_dataBits, {L"5", L"6", L"7", L"8"});
    page::FillComboStrings(m_stopBits, {L"1", L"2"});
    page::FillComboTexts(m_parity, {301080, 301081, 301082});
    return 1;
}

void CVideoPTZSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddFrame(this, RECT{110, 75, 550, 358});
    for (int y : {115, 155, 195, 235, 275, 315}) page::AddFrame(this, RECT{110, y, 549, y});
    page::AddTextLabel(this, 301083, RECT{130, 30, 180, 54});
    page::AddAnchor(this, m_channel, RECT{190, 30, 290, 48}, 7);
    const struct {
        int label;
        CWnd* control;
    } rows[] = {{301084, &m_protocol}, {301085, &m_address}, {301086, &m_baudRate}, {301087, &m_dataBits},
                {301088, &m_stopBits}, {301089, &m_parity}, {301090, &m_speed}};
    // Rows are 40 apart from y = 85, so row 6 starts at 325, just below the last dividing line at
    // 315.
    for (int row = 0; row < 7; ++row) {
        const int y = 85 + 40 * row;
        page::AddTextLabel(this, rows[row].label, RECT{130, y, 250, y + 24});
        page::AddAnchor(this, *rows[row].control, RECT{350, y, 530, y + 20}, 7);
    }
    page::AddButton(this, kApply, 301092, RECT{170, 400, 250, 425}, 7);
    page::AddButton(this, kSave, 301091, RECT{390, 400, 470, 425}, 7);
}

void CVideoPTZSetPane::FillControls() {
    FillChannelComboWithAll(m_channel, PtzBlock::kChannels, kAllChannelsText);
    m_channel.SetCurSel(0);
    // SetCurSel sends no CBN_SELCHANGE, so the fields must be filled by this direct call.
    ShowSelectedChannel();
}

void CVideoPTZSetPane::ShowSelectedChannel() {
    // The all-channels entry gives a negative index here, so the fields keep the values shown
    // before.
    const int c = SelectedSingleChannel(m_channel, PtzBlock::kChannels);
    if (!IsLoaded() || c < 0) return;
    const PtzChannel& r = m_block.channels[c];
    // A stored value outside a list leaves that list without a selection.
    m_protocol.SetCurSel(r.protocol);
    // Data bits are stored as the number itself: 7 selects index 2, and applying adds the 5 back.
    m_dataBits.SetCurSel(int(r.dataBits) - 5);
    m_baudRate.SetCurSel(r.baudRate);
    m_parity.SetCurSel(r.parity);
    m_stopBits.SetCurSel(r.stopBits);
    m_address.SetWindowText(page::Decimal(r.address));
    m_speed.SetWindowText(page::Decimal(r.speed));
}

void CVideoPTZSetPane::OnApplyCommand() {
    auto refuse = [](int text, CWnd* focus) {
        AfxMessageBox(GetLangText(text), MB_OK);
        if (focus) focus->SetFocus();
    };
    // All checks come before the first write, so a refused value leaves every record as it was. An
    // empty selection is -1, which the casts below would turn into 255.
    if (m_channel.GetCurSel() < 0) return refuse(301094, nullptr);
    if (m_protocol.GetCurSel() < 0) return refuse(301095, &m_protocol);
    if (m_dataBits.GetCurSel() < 0) return refuse(301096, &m_dataBits);
    if (m_stopBits.GetCurSel() < 0) return refuse(301097, &m_stopBits);
    if (m_parity.GetCurSel() < 0) return refuse(301098, &m_parity);
    if (m_baudRate.GetCurSel() < 0) return refuse(301099, &m_baudRate);
    const int address = page::NumberOf(m_address);
    if (address < 0 || address > 255) return refuse(301100, &m_address);
    const int speed = page::NumberOf(m_speed);
    if (speed < 1 || speed > 65) return refuse(301101, &m_speed);
    if (!IsLoaded()) return;

    auto write = [&](int c) {
        PtzChannel& r = m_block.channels[c];
        r.protocol = uint8_t(m_protocol.GetCurSel());
        r.dataBits = uint8_t(m_dataBits.GetCurSel() + 5);
        r.baudRate = uint8_t(m_baudRate.GetCurSel());
        r.stopBits = uint8_t(m_stopBits.GetCurSel());
        r.parity = uint8_t(m_parity.GetCurSel());
        r.address = uint8_t(address);
        r.speed = uint8_t(speed);
        // Bits add up over several applies. The unsigned 1 keeps the shift valid for channel index
        // 31; index 4 sets 0x10.
        m_block.changedChannels |= 1u << c;
    };
    const int c = SelectedSingleChannel(m_channel, PtzBlock::kChannels);
    if (c >= 0) {
        write(c);
    } else if (IsAllChannelsSelected(m_channel)) {
        // Each usable channel gets the same values, address included, and its own changed bit.
        for (int i = 0; i < UsableChannelCount(PtzBlock::kChannels); ++i) write(i);
    }
}
