/*
 * Keeps one small record, m_record, between the device and the controls: a reply fills it,
 * FillControls shows it, OnApply writes the controls into it and OnSave sends it. OnSave does not
 * read the controls, so an edit reaches the device only after an apply. Records and write results
 * arrive at the same OnCommandReply, which tells them apart by length.
 */
#include "CDevSetupPane.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/Cursor.h"
#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

// Any other four-byte answer is shown as success.
constexpr uint32_t kWriteRefused = 0xFFFFFFFF;

// Both read commands carry four zero bytes as their payload.
ExtRequest ReadFrame(uint16_t command) {
    const uint32_t zero = 0;
    return ExtRequest(command, &zero, sizeof zero);
}

zvUIBtn* AddCommandButton(zvUIElem* parent, int id, int textId, const RECT& rect) {
    auto* button = new zvUIBtn(id, id, GetLangText(textId), &rect, 7, parent);
    parent->AddChild(button);
    return button;
}

// A field's number as atoi reads it; out of 0 to 255 the field shows 255 and 255 is taken.
uint8_t ByteOf(CEdit& field) {
    CString text;
    field.GetWindowText(text);
    const int n = LeadingNumber(text);
    if (n >= 0 && n <= 255) return uint8_t(n);
    // The field is rewritten so that it shows what is stored: 300 becomes 255, where a plain cast
    // would give 44.
    field.SetWindowText(L"255");
    return 255;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDevSetupPane, CParamPage)
    ON_WM_CREATE()
    ON_COMMAND(CDevSetupPane::kRead, OnReadCommand)
    ON_COMMAND(CDevSetupPane::kApply, OnApplyCommand)
    ON_COMMAND(CDevSetupPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CDevSetupPane::OnCreate(LPCREATESTRUCT cs) {
    if (CParamPage::OnCreate(cs) == -1) return -1;
    // Requested only after the base class has created the window. The result is ignored, so a
    // failed request does not stop the pane from opening.
    RequestRecord();
    return 0;
}

int CDevSetupPane::CreateControls() {
    for (CEdit* field : {&m_valueA, &m_valueB}) {
        if (!page::MakeEdit(*field, this, field == &m_valueA ? kValueA : kValueB, ES_AUTOHSCROLL)) return 0;
        // Three digits still allow 999, so ByteOf has to check the range.
        field->LimitText(3);
    }
    return 1;
}

void CDevSetupPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 640, 397});
    page::AddFrame(this, RECT{80, 30, 580, 348});
    page::AddTextLabel(this, 302488, RECT{130, 50, 250, 74});
    page::AddAnchor(this, m_valueA, RECT{260, 50, 320, 74}, 7);
    page::AddTextLabel(this, 302489, RECT{130, 90, 310, 114});
    const CString caption = GetLangText(302487);
    for (int i = 0; i < kChannelBoxes; ++i) {
        const int c = i % 4, r = i / 4;
        // Four boxes to a row: i = 5 gives column 1, row 1, and its corner at 250, 155.
        const RECT box{150 + 100 * c, 125 + 30 * r, 230 + 100 * c, 150 + 30 * r};
        CString text;
        text.Format(L"%s%d", caption.GetString(), i + 1);
        m_channels[i] = page::AddCheckBox(this, kFirstChannel + i, text, box, 7);
        // Hidden boxes still exist, so FillControls and OnApply can carry the bits of channels
        // beyond the fourth through them.
        if (i >= kShownChannels) m_channels[i]->SetVisible(0, 0);
    }
    page::AddTextLabel(this, 302490, RECT{130, 260, 340, 284});
    page::AddAnchor(this, m_valueB, RECT{350, 260, 410, 285}, 7);
    AddCommandButton(this, kRead, 302491, RECT{120, 360, 200, 385});
    AddCommandButton(this, kApply, 302492, RECT{285, 360, 365, 385});
    AddCommandButton(this, kSave, 302493, RECT{450, 360, 530, 385});
}

bool CDevSetupPane::RequestRecord() {
    CWaitCursor wait;
    return SendCommandRead(ReadFrame(ExtCommand::DeviceSetup1));
}

bool CDevSetupPane::RequestAlternateRecord() { return SendCommandRead(ReadFrame(ExtCommand::DeviceSetup2)); }

void CDevSetupPane::OnCommandReply(const uint8_t* data, size_t length) {
    // Replies of any other length are ignored.
    if (length == sizeof m_record) {
        std::memcpy(&m_record, data, sizeof m_record);
        m_loaded = 1;
        FillControls();
    } else if (length == 4) {
        uint32_t result = 0;
        std::memcpy(&result, data, 4);
        AfxMessageBox(GetLangText(result == kWriteRefused ? kTextSaveFailed : kTextSaveSucceeded), MB_OK);
    }
}

void CDevSetupPane::FillControls() {
    m_valueA.SetWindowText(page::Decimal(m_record.valueA));
    for (int i = 0; i < kChannelBoxes; ++i) {
        // Bit 0 is the first box, so a mask of 0x5 ticks boxes 1 and 3.
        const bool on = (m_record.channelMask >> i) & 1u;
        if (m_channels[i] && (m_channels[i]->IsChecked() != 0) != on) page::SetChecked(m_channels[i], on);
    }
    m_valueB.SetWindowText(page::Decimal(m_record.valueB));
}

bool CDevSetupPane::OnApply() {
    m_record.valueA = ByteOf(m_valueA);
    // Bits above the device's channel count keep their value as read: with 4 channels, a mask of
    // 0xF3 and only box 1 ticked, the result is 0xF1.
    const int channels = std::min(GetNorrimApp().m_nChannelCount, kChannelBoxes);
    for (int i = 0; i < channels; ++i) {
        if (page::Checked(m_channels[i]))
            m_record.channelMask |= 1u << i;
        else
            m_record.channelMask &= ~(1u << i);
    }
    m_record.valueB = ByteOf(m_valueB);
    return true;
}

bool CDevSetupPane::OnSave() {
    // Before a record was read the pane holds zeros, not the device's setup: sending them would
    // clear the device's record.
    if (!m_loaded) return false;
    return SendDeviceCommand(ExtRequest(ExtCommand::DeviceSetup3, &m_record, sizeof m_record));
}
