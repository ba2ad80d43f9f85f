/*
 * Edits the PTZ entries of the zone set by the caller, one channel at a time, in a private copy of
 * the whole linkage block. OnCreate asks for the block, and the reply comes later as a message:
 * OnParamValue stores it, sets loaded_ and fills the controls. OnApply writes the shown channel
 * into that copy and OnSave sends the copy, so input that was not applied is not sent. Until
 * loaded_ is set, both refuse to act.
 */
#include "CZonePtzLinkDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIRadioGRP.h"
#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CZonePtzLinkDlg, zvDialog)
    ON_WM_CREATE()
    ON_CBN_SELCHANGE(CZonePtzLinkDlg::kChannelList, OnChannelChanged)
    ON_COMMAND(CZonePtzLinkDlg::kApply, OnApplyCommand)
    ON_COMMAND(CZonePtzLinkDlg::kSave, OnSaveCommand)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

CZonePtzLinkDlg::CZonePtzLinkDlg()
    : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 550, 300})), block_(std::make_unique<ZonePtzBlock>()) {}

int CZonePtzLinkDlg::CreateControls() {
    if (!page::MakeEdit(m_numberA, this, kNumberA) || !page::MakeEdit(m_numberB, this, kNumberB) ||
        !page::MakeComboBox(m_channel, this, kChannelList) || !page::MakeComboBox(m_choice, this, kChoiceList))
        return 0;
    // Three digits still allow 999, so OnApply checks the range of a byte itself.
    m_numberA.SetLimitText(3);
    m_numberB.SetLimitText(3);
    // The list never offers more channels than an entry row holds, so a selected row is a valid
    // index. With no channels the list is empty, GetCurSel gives -1 and OnApply returns false.
    const int channels = std::clamp(GetNorrimApp().m_nChannelCount, 0, ZonePtzBlock::kChannels);
    for (int n = 1; n <= channels; ++n) m_channel.AddString(page::Decimal(n));
    for (int n = 1; n <= 8; ++n) m_choice.AddString(page::Decimal(n));
    m_channel.SetCurSel(0);
    m_choice.SetCurSel(0);
    return 1;
}

void CZonePtzLinkDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{20, 50, w - 20, h - 10});
    page::AddTextLabel(this, 300420, RECT{100, 70, 160, 94});
    page::AddAnchor(this, m_channel, RECT{250, 70, 430, 94}, 7);
    auto* group = new zvUIRadioGRP;  // goes with its last member
    const RECT radios[3] = {{100, 110, 200, 134}, {100, 150, 160, 174}, {100, 190, 160, 214}};
    for (int k = 0; k < 3; ++k) {
        // The button order fixes the meaning: k = 0, 1, 2 takes IDs 1005 to 1007 and stands for
        // actionA, actionB and actionC when the entry is read and written.
        m_radios[k] = new zvUIRadioBox(kActionA + k, 0, 0, GetLangText(300421 + k), &radios[k], 7, this, group);
        AddChild(m_radios[k]);
    }
    m_radios[0]->SetCheck(1, 0);
    page::AddAnchor(this, m_numberA, RECT{250, 110, 430, 134}, 7);
    page::AddAnchor(this, m_numberB, RECT{250, 150, 430, 174}, 7);
    page::AddAnchor(this, m_choice, RECT{250, 190, 430, 214}, 7);
    page::AddButton(this, kApply, 300425, RECT{130, 240, 210, 265}, 7);
    page::AddButton(this, kSave, 300424, RECT{330, 240, 410, 265}, 7);
}

int CZonePtzLinkDlg::OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 makes Windows abandon the creation of the window.
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(300426), 0);
    // The request names this window as the receiver, so it needs a valid m_hWnd.
    RequestParamBlock(m_hWnd, ParamType::ZonePtzLinkage);
    return 0;
}

LRESULT CZonePtzLinkDlg::OnParamValue(WPARAM length, LPARAM data) {
    const ParamReply reply = ParamReplyOf(data);
    // Kind and length are both checked before the data is treated as a block; other replies are
    // ignored. The copy keeps the dialog independent of the sender's buffer.
    if (reply.kind == ParamReplyKind::Block && length == sizeof(ZonePtzBlock)) {
        std::memcpy(block_.get(), reinterpret_cast<const void*>(data), sizeof(ZonePtzBlock));
        loaded_ = 1;
        OnChannelChanged();
    }
    return 0;
}

// loaded_ is left alone: if no block ever arrived it is still 0, and Apply and Save keep refusing.
LRESULT CZonePtzLinkDlg::OnParamFailed(WPARAM, LPARAM) {
    AfxMessageBox(GetLangText(kTextReadFailed), MB_OK);
    return 0;
}

void CZonePtzLinkDlg::OnChannelChanged() {
    const int c = m_channel.GetCurSel();
    // Also covers a run without a zone (-1) and a channel change made before the reply.
    if (!loaded_ || zone_ < 0 || zone_ >= ZonePtzBlock::kZones || c < 0 || c >= ZonePtzBlock::kChannels) return;
    // Refills from the stored entry, so edits to the previous channel are lost unless they were
    // applied.
    const ZonePtzEntry& e = block_->entries[zone_][c];
    const uint8_t states[3] = {e.actionA, e.actionB, e.actionC};
    for (int k = 0; k < 3; ++k)
        if (page::Checked(m_radios[k]) != (states[k] ? 1 : 0)) page::SetChecked(m_radios[k], states[k] != 0);
    m_numberA.SetWindowText(page::Decimal(e.numberA));
    m_choice.SetCurSel(e.choiceC);  // an index above 7 leaves no selection
    m_numberB.SetWindowText(page::Decimal(e.numberB));
}

bool CZonePtzLinkDlg::OnApply() {
    const int c = m_channel.GetCurSel();
    if (!loaded_ || zone_ < 0 || zone_ >= ZonePtzBlock::kZones || c < 0 || c >= ZonePtzBlock::kChannels) return false;
    // Both numbers are checked whichever action is selected, and before the entry is touched, so a
    // refused input changes nothing.
    const int a = page::NumberOf(m_numberA);
    if (a < 0 || a > 255) {
        AfxMessageBox(GetLangText(302375), MB_OK);
        m_numberA.SetFocus();
        return false;
    }
    const int b = page::NumberOf(m_numberB);
    if (b < 0 || b > 255) {
        AfxMessageBox(GetLangText(302376), MB_OK);
        m_numberB.SetFocus();
        return false;
    }
    ZonePtzEntry& e = block_->entries[zone_][c];
    e.actionA = uint8_t(page::Checked(m_radios[0]));
    e.actionB = uint8_t(page::Checked(m_radios[1]));
    e.actionC = uint8_t(page::Checked(m_radios[2]));
    e.numberA = uint8_t(a);
    e.numberB = uint8_t(b);
    // No choice shown keeps the stored one.
    if (const int choice = m_choice.GetCurSel(); choice >= 0) e.choiceC = uint8_t(choice);
    // The mark is kept per zone, so a change to any one channel marks the whole zone.
    MarkZone(block_->zoneMask, zone_);
    return true;
}

bool CZonePtzLinkDlg::OnSave() {
    // Before the first reply block_ holds only zeros, from make_unique; the loaded_ test keeps
    // those from being sent over the device's settings.
    return loaded_ && SaveParamBlock(block_.get(), sizeof(ZonePtzBlock), ParamType::ZonePtzLinkage, this);
}
