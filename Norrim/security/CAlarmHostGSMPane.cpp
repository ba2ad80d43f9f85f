/*
 * Edits the GSM part of the alarm-host block. Filling runs from the block to the controls;
 * applying runs the other way in two stages, first reading and checking both addresses and both
 * ports, then writing the fields and marking the section. A refusal therefore leaves the block as
 * it was. Two click handlers tie the option to the GSM switch. The text fields have a fixed size
 * and may lack a terminator, so their sizes travel with them.
 */
#include "CAlarmHostGSMPane.h"

#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kEditStyle = ES_AUTOHSCROLL | ES_CENTER;
constexpr int kAddressRefused = 302803;
constexpr int kPortRefused = 302804;

void ShowAddress(CIPAddressCtrl& control, const uint8_t (&field)[4]) {
    control.SetAddress(field[0], field[1], field[2], field[3]);
}

// The four fields in network order; false when one is blank.
bool ReadAddress(const CIPAddressCtrl& control, uint8_t (&field)[4]) {
    BYTE a = 0, b = 0, c = 0, d = 0;
    // GetAddress returns how many of the four fields are filled in, so anything under 4 is an
    // incomplete address, and field is left untouched then.
    if (control.GetAddress(a, b, c, d) != 4) return false;
    field[0] = a;
    field[1] = b;
    field[2] = c;
    field[3] = d;
    return true;
}

// Accepts one to five digits, after trimming, with a value up to 65535: 65535 passes, 65536 fails,
// and 000080 fails for its six characters.
bool IsPort(const CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    // The length test comes first, so the conversion sees at most 99999.
    return text.GetLength() <= 5 && LeadingNumber(text) <= 65535;
}

void StoreText(char* field, size_t size, const CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    const CStringA ansi = WideToAnsi(text);
    // Clearing first removes the tail of a longer old text; the copy then stops at the field's
    // size. In an 8-byte field, a 3-byte text is followed by five zeros, while a 10-byte text
    // loses its last two bytes.
    std::memset(field, 0, size);
    std::memcpy(field, ansi.GetString(), std::min(size_t(ansi.GetLength()), size));
}

}  // namespace

BEGIN_MESSAGE_MAP(CAlarmHostGSMPane, CParamPage)
    ON_COMMAND(CAlarmHostGSMPane::kGsmCheck, OnGsmClicked)
    ON_COMMAND(CAlarmHostGSMPane::kOptionCheck, OnOptionClicked)
    ON_COMMAND(CAlarmHostGSMPane::kApply, OnApplyCommand)
    ON_COMMAND(CAlarmHostGSMPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CAlarmHostGSMPane::CreateControls() {
    const DWORD addressStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The chain stops at the first control that cannot be created and yields 0; with all nine made
    // it yields 1.
    return page::MakeEdit(m_apn, this, kApn, kEditStyle) && page::MakeEdit(m_text2, this, kText2, kEditStyle) &&
           page::MakeEdit(m_password, this, kPassword, kEditStyle | ES_PASSWORD) &&
           m_server1.Create(addressStyle, CRect(0, 0, 0, 0), this, kServer1) &&
           page::MakeEdit(m_port1, this, kPort1, kEditStyle) &&
           m_server2.Create(addressStyle, CRect(0, 0, 0, 0), this, kServer2) &&
           page::MakeEdit(m_port2, this, kPort2, kEditStyle) && page::MakeEdit(m_id, this, kId, kEditStyle) &&
           page::MakeEdit(m_idPassword, this, kIdPassword, kEditStyle | ES_PASSWORD);
}

void CAlarmHostGSMPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddFrame(this, RECT{80, 30, 580, 403});
    page::AddFrame(this, RECT{80, 188, 579, 188});
    page::AddTextLabel(this, 300195, RECT{90, 40, 210, 64});
    page::AddTextLabel(this, 300196, RECT{110, 70, 230, 94});
    // Wider than 40 pixels, which would cut its own caption.
    m_gsm = page::AddCheckBox(this, kGsmCheck, L"GSM", RECT{360, 70, 440, 95}, 7);
    m_option = page::AddCheckBox(this, kOptionCheck, GetLangText(300197), RECT{450, 70, 550, 95}, 7);
    page::AddLabel(this, L"GSM APN", RECT{110, 100, 230, 124});
    page::AddAnchor(this, m_apn, RECT{360, 100, 540, 120}, 7);
    page::AddTextLabel(this, 300198, RECT{110, 130, 230, 154});
    page::AddAnchor(this, m_text2, RECT{360, 130, 540, 150}, 7);
    page::AddTextLabel(this, 300199, RECT{110, 160, 230, 184});
    page::AddAnchor(this, m_password, RECT{360, 160, 540, 180}, 7);
    page::AddTextLabel(this, 300200, RECT{90, 190, 270, 214});
    // A row with a literal uses it as its label and its text id is not read, as in the ID row. The
    // control is held by reference, so the table points at the pane's own members.
    struct Row {
        int text;
        const wchar_t* literal;
        CWnd& control;
    } rows[6] = {{300201, nullptr, m_server1}, {300202, nullptr, m_port1}, {300206, nullptr, m_server2},
                 {300207, nullptr, m_port2},   {0, L"ID", m_id},            {300203, nullptr, m_idPassword}};
    for (int k = 0; k < 6; ++k) {
        const int y = 220 + 30 * k;
        const RECT label{110, y, 230, y + 24};
        if (rows[k].literal)
            page::AddLabel(this, rows[k].literal, label);
        else
            page::AddTextLabel(this, rows[k].text, label);
        page::AddAnchor(this, rows[k].control, RECT{360, y, 540, y + 20}, 7);
    }
    page::AddButton(this, kApply, 300205, RECT{170, 417, 250, 442}, 7);
    page::AddButton(this, kSave, 300204, RECT{400, 417, 480, 442}, 7);
}

// Unticking GSM also unticks the option; ticking GSM leaves the option alone.
void CAlarmHostGSMPane::OnGsmClicked() {
    if (!page::Checked(m_gsm) && page::Checked(m_option)) page::SetChecked(m_option, false);
}

// The other half of that rule: ticking the option ticks GSM too, while unticking it changes
// nothing else.
void CAlarmHostGSMPane::OnOptionClicked() {
    if (page::Checked(m_option) && !page::Checked(m_gsm)) page::SetChecked(m_gsm, true);
}

void CAlarmHostGSMPane::FillControls() {
    page::SetChecked(m_gsm, m_block.gsmOn != 0);
    page::SetChecked(m_option, m_block.gsmOption != 0);
    m_apn.SetWindowText(AnsiFieldText(m_block.gsmApn, sizeof m_block.gsmApn));
    m_text2.SetWindowText(AnsiFieldText(m_block.gsmText2, sizeof m_block.gsmText2));
    m_password.SetWindowText(AnsiFieldText(m_block.gsmPassword, sizeof m_block.gsmPassword));
    ShowAddress(m_server1, m_block.server1Address);
    m_port1.SetWindowText(page::Decimal(m_block.server1Port));
    ShowAddress(m_server2, m_block.server2Address);
    m_port2.SetWindowText(page::Decimal(m_block.server2Port));
    m_id.SetWindowText(AnsiFieldText(m_block.gsmId, sizeof m_block.gsmId));
    m_idPassword.SetWindowText(AnsiFieldText(m_block.gsmIdPassword, sizeof m_block.gsmIdPassword));
}

bool CAlarmHostGSMPane::ApplyControls() {
    // Addresses are read into locals so that an incomplete second address or a bad port cannot
    // leave half a change in the block.
    uint8_t server1[4], server2[4];
    if (!ReadAddress(m_server1, server1) || !ReadAddress(m_server2, server2)) {
        AfxMessageBox(GetLangText(kAddressRefused), MB_OK);
        return false;
    }
    if (!IsPort(m_port1) || !IsPort(m_port2)) {
        AfxMessageBox(GetLangText(kPortRefused), MB_OK);
        return false;
    }
    m_block.gsmOn = uint8_t(page::Checked(m_gsm));
    m_block.gsmOption = uint8_t(page::Checked(m_option));
    // Texts fill their field to the end when they are that long: the device reads them by size.
    StoreText(m_block.gsmApn, sizeof m_block.gsmApn, m_apn);
    StoreText(m_block.gsmText2, sizeof m_block.gsmText2, m_text2);
    StoreText(m_block.gsmPassword, sizeof m_block.gsmPassword, m_password);
    StoreText(m_block.gsmId, sizeof m_block.gsmId, m_id);
    StoreText(m_block.gsmIdPassword, sizeof m_block.gsmIdPassword, m_idPassword);
    std::memcpy(m_block.server1Address, server1, 4);
    std::memcpy(m_block.server2Address, server2, 4);
    m_block.server1Port = uint16_t(page::NumberOf(m_port1));
    m_block.server2Port = uint16_t(page::NumberOf(m_port2));
    m_block.sectionMask |= AlarmHostSection::Gsm;
    return true;
}
