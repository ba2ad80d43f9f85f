/*
 * Edits the encoding record of one channel at a time, with lists that depend on the device kind
 * and its basic settings. RequestParam asks for the basic settings and then for the encoding
 * block; OnOtherReply fills the main resolution and frame rate lists from the first, and
 * FillControls picks the camera manager's channel and shows its record. OnApplyCommand copies the
 * controls into m_block and marks there what was applied. Main resolutions go through
 * resolutionMask_, which ties list entries to codes and has to be rebuilt together with the list.
 */
#include "CVideoCodeSetPane.h"

#include "framework/ChannelCombos.h"
#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kKindNvrAhd = 0x5C;
constexpr int kKindFrameRatePlusTwoA = 0x52;
constexpr int kKindFrameRatePlusTwoB = 0x54;
constexpr int kOutOfRangeText = 300994;

const wchar_t* ResolutionName(int code) {
    switch (code) {
    case EncodingResolution::D1: return L"D1";
    case EncodingResolution::CIF: return L"CIF";
    case EncodingResolution::R960H: return L"960H";
    case EncodingResolution::R720P: return L"720P";
    case EncodingResolution::R960P: return L"960P";
    default: return L"";
    }
}

bool StoresFrameRatePlusTwo(int kind) { return kind == kKindFrameRatePlusTwoA || kind == kKindFrameRatePlusTwoB; }

// The code of the (index + 1)-th set bit of the mask; -1 when there is none.
int CodeOfEntry(uint32_t mask, int index) {
    // For mask 0x16, bits 1, 2 and 4, entry 2 gives code 4. A selection of -1 never counts down to
    // zero and so gives -1.
    for (int code = 0; code < 32; ++code)
        if ((mask >> code) & 1) {
            if (index-- == 0) return code;
        }
    return -1;
}

// The entry of a code: the number of mask bits below it; -1 for a code the mask does not hold.
int EntryOfCode(uint32_t mask, int code) {
    // The range test comes first, because a shift by 32 or more is undefined.
    if (code < 0 || code >= 32 || !((mask >> code) & 1)) return -1;
    int entry = 0;
    // For mask 0x16 and code 4, bits 1 and 2 lie below, so the entry is 2, the reverse of
    // CodeOfEntry.
    for (int c = 0; c < code; ++c) entry += (mask >> c) & 1;
    return entry;
}

}  // namespace

BEGIN_MESSAGE_MAP(CVideoCodeSetPane, CParamPage)
    ON_CBN_SELCHANGE(CVideoCodeSetPane::kChannelCombo, OnChannelChange)
    ON_EN_CHANGE(CVideoCodeSetPane::kPreRecordEdit, OnPreRecordChange)
    ON_EN_CHANGE(CVideoCodeSetPane::kPostRecordEdit, OnPostRecordChange)
    ON_COMMAND(CVideoCodeSetPane::kApply, OnApplyCommand)
    ON_COMMAND(CVideoCodeSetPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

std::vector<int> CVideoCodeSetPane::OfferedResolutions(int kind, int channelCount, const BasicSettingsBlock& basic) {
    using namespace EncodingResolution;
    // Without bit 0 of modeFlags only kind 0x5C gets a list. Bit 1 counts only together with
    // channel mode 3 or 4.
    const bool channelModes = basic.modeFlags & 1;
    const bool ahdModes = (basic.modeFlags & 2) && (basic.channelMode == 3 || basic.channelMode == 4);
    // Kind 0x5C has a fixed list, so it is answered before the mode flags matter. The lists must
    // stay in ascending code order, since the entry of a code is found by counting mask bits.
    if (kind == kKindNvrAhd) return {D1, R720P, R960P};
    if (!channelModes) return {};
    // Kind 0x58 is split by size: with 8 channels it shares the list of 0x56, with 4 channels
    // those of 0x57, and with another count it gets none.
    if (kind == 0x56 || (kind == 0x58 && channelCount == 8)) return {D1, CIF};
    if (kind == 0x57 || (kind == 0x58 && channelCount == 4)) {
        if (ahdModes) return {D1, CIF, R720P};
        return {CIF, R960H};
    }
    return {};
}

int CVideoCodeSetPane::FrameRateLimit(int kind, const BasicSettingsBlock& basic) {
    // These two kinds stay at 25 whatever the video standard.
    if (kind == kKindNvrAhd || kind == 0x5B) return 25;
    return basic.videoStandard == 1 ? 30 : 25;
}

// The kind is the top byte of the device type: 0x5C000000 gives 0x5C. The unsigned cast keeps the
// shift from spreading the sign bit.
int CVideoCodeSetPane::DeviceKind() const { return int((unsigned(GetNorrimApp().m_nDeviceType) >> 24) & 0xFF); }

int CVideoCodeSetPane::CreateControls() {
    const bool nvrAhd = DeviceKind() == kKindNvrAhd;
    // The position in this array sets the control id, counted up from kChannelCombo, so the order
    // must not change alone.
    CComboBox* combos[] = {&m_channel,    &m_streamType, &m_mainResolution, &m_mainQuality,
                           &m_mainFrameRate, &m_subResolution, &m_subQuality, &m_subFrameRate};
    for (UINT i = 0; i < 8; ++i)
        if (!page::MakeComboBox(*combos[i], this, kChannelCombo + i)) return 0;
    // This box exists only on kind 0x5C, so its other uses test the kind too.
    if (nvrAhd && !page::MakeComboBox(m_encodeFormat, this, kEncodeFormatCombo)) return 0;
    if (!page::MakeEdit(m_name, this, kNameEdit) || !page::MakeEdit(m_preRecord, this, kPreRecordEdit) ||
        !page::MakeEdit(m_postRecord, this, kPostRecordEdit))
        return 0;
    // The channels of their own encoder: the usable ones on kind 0x5C, else those that take no IP
    // camera; never past the block's 32 records.
    FillChannelComboUpTo(m_channel, nvrAhd ? 1 : 0, EncodingBlock::kChannels);
    m_channel.SetCurSel(0);
    if (nvrAhd) page::FillComboTexts(m_encodeFormat, {302526, 302527, 302528, 302529});
    page::FillComboTexts(m_streamType, {300961, 300962});
    page::FillComboTexts(m_mainQuality, {300963, 300964, 300965, 300966, 300967});
    // The entry index itself is stored as the sub resolution, so 0 means D1 on kind 0x5C and QCIF
    // on the others.
    if (nvrAhd)
        page::FillComboStrings(m_subResolution, {L"D1", L"CIF"});
    else
        page::FillComboStrings(m_subResolution, {L"QCIF", L"CIF"});
    page::FillComboTexts(m_subQuality, {300968, 300969, 300970, 300971, 300972});
    return 1;
}

void CVideoCodeSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 2, 640, 456});
    page::AddFrame(this, RECT{65, 35, 590, 416});
    page::AddSectionLine(this, RECT{65, 25, 589, 45}, 25, 300975);
    page::AddSectionLine(this, RECT{65, 120, 589, 140}, 25, 300981);
    page::AddSectionLine(this, RECT{65, 225, 589, 245}, 25, 300985);
    page::AddSectionLine(this, RECT{65, 330, 589, 350}, 25, 300989);

    page::AddTextLabel(this, 300973, RECT{130, 7, 190, 31});
    page::AddAnchor(this, m_channel, RECT{200, 7, 260, 29}, 7);
    m_record = page::AddCheckBox(this, kRecordCheck, GetLangText(300974), RECT{310, 7, 390, 31}, 7);
    if (DeviceKind() == kKindNvrAhd) {
        page::AddTextLabel(this, 302530, RECT{430, 7, 490, 31});
        page::AddAnchor(this, m_encodeFormat, RECT{500, 7, 560, 29}, 7);
    }
    auto row = [this](int y, int label, CWnd& control) {
        page::AddTextLabel(this, label, RECT{130, y, 250, y + 24});
        page::AddAnchor(this, control, RECT{350, y, 530, y + 22}, 7);
    };
    row(55, 300976, m_name);
    row(80, 300977, m_streamType);
    // Three boxes on one row keep their width: stretched, each would paint over its neighbour's box
    // when it is ticked.
    m_audio = page::AddCheckBox(this, kAudioCheck, GetLangText(300978), RECT{130, 105, 250, 129}, 3);
    m_showName = page::AddCheckBox(this, kShowNameCheck, GetLangText(300979), RECT{270, 105, 410, 129}, 3);
    m_showTime = page::AddCheckBox(this, kShowTimeCheck, GetLangText(300980), RECT{430, 105, 570, 129}, 3);
    row(150, 300982, m_mainResolution);
    row(177, 300983, m_mainQuality);
    row(205, 300984, m_mainFrameRate);
    row(255, 300986, m_subResolution);
    row(282, 300987, m_subQuality);
    row(310, 300988, m_subFrameRate);
    row(360, 300990, m_preRecord);
    row(387, 300991, m_postRecord);
    page::AddButton(this, kApply, 300993, RECT{170, 423, 230, 448}, 7);
    page::AddButton(this, kSave, 300992, RECT{390, 423, 450, 448}, 7);
}

bool CVideoCodeSetPane::RequestParam() {
    // The kind's lists first, so that the record, when it comes, finds them filled.
    const bool basic = RequestParamBlock(m_hWnd, ParamType::BasicSettings);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool encoding = CParamPage::RequestParam();
    // Both requests have been made by now, even when the first failed; success takes both.
    return basic && encoding;
}

void CVideoCodeSetPane::OnOtherReply(const uint8_t* data, size_t length) {
    if (length != sizeof(BasicSettingsBlock)) return;
    std::memcpy(&basic_, data, sizeof basic_);
    basicLoaded_ = 1;
    const int kind = DeviceKind();
    // The mask and the list are rebuilt in step. Refilling the boxes drops the selections that
    // ShowSelectedChannel made, so this reply should come before the record.
    resolutionMask_ = 0;
    m_mainResolution.ResetContent();
    for (int code : OfferedResolutions(kind, GetNorrimApp().m_nChannelCount, basic_)) {
        m_mainResolution.AddString(ResolutionName(code));
        resolutionMask_ |= 1u << code;
    }
    // With an empty list nothing gets selected, and OnApplyCommand then refuses with text 300998.
    m_mainResolution.SetCurSel(0);
    m_mainFrameRate.ResetContent();
    m_subFrameRate.ResetContent();
    for (int rate = 1; rate <= FrameRateLimit(kind, basic_); ++rate) {
        m_mainFrameRate.AddString(page::Decimal(rate));
        m_subFrameRate.AddString(page::Decimal(rate));
    }
}

void CVideoCodeSetPane::FillControls() {
    // The channel the camera manager chose; none when it is not in the list (the operator picks).
    const int wanted = LeadingNumber(GetNorrimApp().m_strCameraChannel);
    m_channel.SetCurSel(page::FindEntryNumber(m_channel, wanted));
    ShowSelectedChannel();
}

int CVideoCodeSetPane::SelectedChannel() const {
    // The entry index is not the record index, because the list may leave channels out;
    // ChannelOfEntry does the mapping.
    return ChannelOfEntry(m_channel, m_channel.GetCurSel(), EncodingBlock::kChannels);
}

void CVideoCodeSetPane::ShowSelectedChannel() {
    const int c = SelectedChannel();
    if (!IsLoaded() || c < 0) return;
    const EncodingChannel& r = m_block.channels[c];
    const int kind = DeviceKind();
    m_mainQuality.SetCurSel(r.mainQuality);
    // A code the list does not offer leaves the previous entry.
    if (const int entry = EntryOfCode(resolutionMask_, r.mainResolution); entry >= 0) m_mainResolution.SetCurSel(entry);
    const int mainRates = m_mainFrameRate.GetCount();
    // With 25 rates, a stored 15 selects entry 14, while 0 or 30 selects the last entry, 24.
    m_mainFrameRate.SetCurSel(r.mainFrameRate >= 1 && r.mainFrameRate <= mainRates ? r.mainFrameRate - 1 : mainRates - 1);
    if (kind == kKindNvrAhd) m_encodeFormat.SetCurSel(r.encodeFormat);
    m_subQuality.SetCurSel(r.subQuality);
    // An 8-channel device of kind 0 shows entry 0 whatever the record holds, and an apply writes
    // the shown entry back.
    m_subResolution.SetCurSel(kind == 0 && GetNorrimApp().m_nChannelCount == 8 ? 0 : r.subResolution);
    // On kinds 0x52 and 0x54 a stored 0 shows as the highest rate; on the others it gives -1,
    // which leaves the box without a selection, and an apply is refused until one is made.
    if (StoresFrameRatePlusTwo(kind) && r.subFrameRate == 0)
        m_subFrameRate.SetCurSel(m_subFrameRate.GetCount() - 1);
    else
        m_subFrameRate.SetCurSel(int(r.subFrameRate) - 1);
    page::SetChecked(m_record, (m_block.recordMask >> c) & 1);
    page::SetChecked(m_showName, r.showName != 0);
    page::SetChecked(m_showTime, r.showTime != 0);
    m_name.SetWindowText(AnsiFieldText(r.name, sizeof r.name));
    m_streamType.SetCurSel(r.streamType);
    page::SetChecked(m_audio, (m_block.audioMask >> c) & 1);
    // Setting the texts runs the range checks on the values shown.
    m_preRecord.SetWindowText(page::Decimal(r.preRecordSeconds));
    m_postRecord.SetWindowText(page::Decimal(r.postRecordSeconds));
}

void CVideoCodeSetPane::CheckRange(CEdit& edit, int limit) {
    const int n = page::NumberOf(edit);
    // The corrected text below raises EN_CHANGE again, but it equals the limit, so another check
    // against that limit returns here.
    if (n <= limit && n >= 0) return;
    AfxMessageBox(GetLangText(kOutOfRangeText), MB_OK);
    edit.SetWindowText(page::Decimal(limit));
}

void CVideoCodeSetPane::OnApplyCommand() {
    auto refuse = [](int text, CWnd* focus) {
        AfxMessageBox(GetLangText(text), MB_OK);
        if (focus) focus->SetFocus();
    };
    // The tests run before the first write, so a refused apply leaves m_block as it was. Only the
    // first missing choice is reported, and the focus moves to its box, except for the channel.
    if (m_channel.GetCurSel() < 0) return refuse(300995, nullptr);
    if (m_mainQuality.GetCurSel() < 0) return refuse(300996, &m_mainQuality);
    if (m_mainFrameRate.GetCurSel() < 0) return refuse(300997, &m_mainFrameRate);
    if (m_mainResolution.GetCurSel() < 0) return refuse(300998, &m_mainResolution);
    if (m_subFrameRate.GetCurSel() < 0) return refuse(300999, &m_subFrameRate);
    if (m_subQuality.GetCurSel() < 0) return refuse(301000, &m_subQuality);
    if (m_subResolution.GetCurSel() < 0) return refuse(301001, &m_subResolution);
    const int c = SelectedChannel();
    if (c < 0) return;

    const int kind = DeviceKind();
    // The stored rate is the entry index plus this base: entry 14, shown as 15, is stored as 15,
    // or as 16 on kinds 0x52 and 0x54.
    const int frameRateBase = StoresFrameRatePlusTwo(kind) ? 2 : 1;
    EncodingChannel& r = m_block.channels[c];
    CString name;
    m_name.GetWindowText(name);
    // At most 62 bytes and the terminator: a longer name is cut on a character boundary, never
    // into the fields after it.
    CopyAnsiToField(r.name, sizeof r.name, name);
    r.mainQuality = uint8_t(m_mainQuality.GetCurSel());
    if (const int code = CodeOfEntry(resolutionMask_, m_mainResolution.GetCurSel()); code >= 0)
        r.mainResolution = uint8_t(code);
    r.mainFrameRate = uint8_t(m_mainFrameRate.GetCurSel() + frameRateBase);
    r.showName = uint8_t(page::Checked(m_showName));
    r.showTime = uint8_t(page::Checked(m_showTime));
    // The stream type is not required above: with nothing selected the record keeps its value, as
    // it does for the encode format below.
    if (m_streamType.GetCurSel() >= 0) r.streamType = uint8_t(m_streamType.GetCurSel());
    r.subResolution = uint8_t(m_subResolution.GetCurSel());
    r.subQuality = uint8_t(m_subQuality.GetCurSel());
    r.subFrameRate = uint8_t(m_subFrameRate.GetCurSel() + frameRateBase);
    if (kind == kKindNvrAhd && m_encodeFormat.GetCurSel() >= 0) r.encodeFormat = uint8_t(m_encodeFormat.GetCurSel());

    // Channel index 2 gives bit 0x4; the masks hold one bit per channel, so the flags of the other
    // channels are kept.
    const uint32_t bit = 1u << c;
    m_block.recordMask = page::Checked(m_record) ? m_block.recordMask | bit : m_block.recordMask & ~bit;
    // Bit 0 marks the record mask as applied and bit 1, below, the audio mask.
    m_block.appliedParts |= 1u;
    m_block.audioMask = page::Checked(m_audio) ? m_block.audioMask | bit : m_block.audioMask & ~bit;
    m_block.appliedParts |= 2u;
    r.postRecordSeconds = uint16_t(page::NumberOf(m_postRecord));
    // This value is stored in one byte and the post-record time in two, so the pre-record limit
    // must not exceed 255.
    r.preRecordSeconds = uint8_t(page::NumberOf(m_preRecord));
    m_block.appliedChannels |= bit;
}
