/*
 * Shows the settings of a camera's two streams and writes them back. A read reply is kept whole in
 * payload_, and ShowStream builds each stream's choices from the limits and the resolution mask
 * that came with it. On saving, ReadStream changes just the editable fields of payload_, so the
 * limits and masks go back as they were read. Both streams share the same code through
 * StreamControls, with main at index 0 and sub at index 1.
 */
#include "CIPCVideoParamPane.h"

#include "IpcCommands.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include <algorithm>
#include <cstring>

namespace {

struct Resolution {
    const wchar_t* text;
    int width;
    int height;
};

// The position in this table is the resolution code, which is also the bit number in the camera's
// mask: code 5 is 704 x 576 and code 14 is 1920 x 1080. Inserting or reordering entries would
// change the meaning of every code after that place.
constexpr Resolution kResolutions[] = {
    {L" 176 X 144 (QCIF)", 176, 144},      {L"320 X 240 (QVGA)", 320, 240},     {L"352 X 288 (CIF)", 352, 288},
    {L"640 X 480 (VGA)", 640, 480},        {L"704 X 288 (HD1)", 704, 288},      {L"704 X 576 (D1)", 704, 576},
    {L"854 X 480 (WVGA)", 854, 480},       {L"960 X 576 (960H)", 960, 576},     {L"1024 X 768 (XGA)", 1024, 768},
    {L"1280 X 720 (720P)", 1280, 720},     {L"1280 X 960 (XVGA)", 1280, 960},   {L"1400 X 1050 (SXGA)", 1400, 1050},
    {L"1600 X 1200 (UXGA)", 1600, 1200},   {L"1680 X 1050 (WSXGA)", 1680, 1050}, {L"1920 X 1080 (1080P)", 1920, 1080},
    {L"1920 X 1200 (WUXGA)", 1920, 1200},  {L"2048 X 1536 (QXGA)", 2048, 1536}, {L"2560 X 1600 (WQXGA)", 2560, 1600},
};
constexpr int kResolutionCodes = int(sizeof kResolutions / sizeof kResolutions[0]);

// Entries from the minimum to the maximum ("%d", item data the value), the current one selected;
// none when the maximum lies below the minimum.
void FillRange(CComboBox& combo, int current, int minimum, int maximum) {
    // A current value outside the range leaves nothing selected; ReadStream then keeps the value
    // the camera reported.
    combo.ResetContent();
    for (int v = minimum; v <= maximum; ++v) {
        const int index = combo.AddString(page::Decimal(v));
        combo.SetItemData(index, DWORD_PTR(v));
        if (v == current) combo.SetCurSel(index);
    }
}

CString RangeText(int minimum, int maximum) {
    CString text;
    text.Format(L"(%d - %d)", minimum, maximum);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CIPCVideoParamPane, CIpcCameraPane)
    ON_COMMAND(CIPCVideoParamPane::kRead, OnReadCommand)
    ON_COMMAND(CIPCVideoParamPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

bool CIPCVideoParamPane::ResolutionOfCode(int code, const wchar_t** text, int* width, int* height) {
    if (code < 0 || code >= kResolutionCodes) return false;
    // Each output may be null, as the text is when ReadStream asks for the size alone.
    if (text) *text = kResolutions[code].text;
    if (width) *width = kResolutions[code].width;
    if (height) *height = kResolutions[code].height;
    return true;
}

int CIPCVideoParamPane::CreateControls() {
    StreamControls* streams[2] = {&main_, &sub_};
    for (int s = 0; s < 2; ++s) {
        StreamControls& c = *streams[s];
        // The ids of the other three boxes are counted from the first, so the order in ControlId
        // matters: the sub stream starts at 1005 and gets 1006 for resolution, 1007 for frame rate
        // and 1008 for quality.
        const UINT base = s == 0 ? kMainEncoding : kSubEncoding;
        if (!page::MakeComboBox(c.encoding, this, base) || !page::MakeComboBox(c.resolution, this, base + 1) ||
            !page::MakeComboBox(c.frameRate, this, base + 2) || !page::MakeComboBox(c.quality, this, base + 3) ||
            !page::MakeEdit(c.bitRate, this, s == 0 ? kMainBitRate : kSubBitRate) ||
            !page::MakeEdit(c.gov, this, s == 0 ? kMainGov : kSubGov))
            return 0;
    }
    return 1;
}

void CIPCVideoParamPane::BuildUI() {
    CIpcCameraPane::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 620, 408};
    page::AddFrame(this, RECT{20, 30, 245, 310}, 7, 301250);
    page::AddFrame(this, RECT{375, 30, 600, 310}, 7, 301251);
    StreamControls* streams[2] = {&main_, &sub_};
    const int labelLeft[2] = {40, 395}, controlLeft[2] = {110, 465}, rangeLeft[2] = {280, 630};
    // Each stream uses five text numbers in a row: 301252 to 301256 for main and 301257 to 301261
    // for sub. The loop takes the first four, and the bit rate label takes the fifth.
    const int firstText[2] = {301252, 301257};
    for (int s = 0; s < 2; ++s) {
        StreamControls& c = *streams[s];
        const int lx = labelLeft[s], cx = controlLeft[s];
        CComboBox* combos[4] = {&c.encoding, &c.resolution, &c.frameRate, &c.quality};
        for (int row = 0; row < 4; ++row) {
            // The four rows start at 60, 100, 140 and 180; the bit rate at 220 and the GOV length
            // at 260 carry on in the same steps of 40.
            const int y = 60 + 40 * row;
            page::AddTextLabel(this, firstText[s] + row, RECT{lx, y, lx + 60, y + 25});
            page::AddAnchor(this, *combos[row], RECT{cx, y, cx + 110, y + 25}, 7);
        }
        page::AddTextLabel(this, firstText[s] + 4, RECT{lx, 220, lx + 60, 245});
        page::AddAnchor(this, c.bitRate, RECT{cx, 220, cx + 30, 244}, 7);
        page::AddLabel(this, L"GOV Length", RECT{lx, 260, lx + 60, 285});
        page::AddAnchor(this, c.gov, RECT{cx, 260, cx + 30, 284}, 7);
        // The ranges keep their width: stretched, the main stream's would paint over the sub
        // stream's labels each time their text changes. Both are wide enough for "(1 - 200)".
        const int rx = rangeLeft[s];
        // These texts stand until the first read reply, when ShowStream puts the camera's own
        // ranges in their place.
        c.bitRateRange = page::AddLabel(this, s == 0 ? L"(2-50)" : L"", RECT{rx, 220, rx + 50, 245}, 3);
        c.govRange = page::AddLabel(this, s == 0 ? L"(0-0)" : L"", RECT{rx, 260, rx + 50, 285}, 3);
    }
    page::AddButton(this, kRead, 301262, RECT{170, 330, 250, 355}, 3);
    page::AddButton(this, kSave, 301263, RECT{420, 330, 500, 355}, 3);
}

void CIPCVideoParamPane::OnOtherReply(const uint8_t* data, size_t length) {
    if (length != sizeof(IpcChannelRecord)) {
        std::memset(&payload_, 0, sizeof payload_);
        return;
    }
    std::memcpy(&payload_, reinterpret_cast<const IpcChannelRecord*>(data)->service4, sizeof payload_);
    readAnswered_ = 1;
    ShowStream(main_, payload_.main);
    ShowStream(sub_, payload_.sub);
}

void CIPCVideoParamPane::ShowStream(StreamControls& c, const IpcStreamSettings& s) {
    c.encoding.EnableWindow(FALSE);
    page::FillComboStrings(c.encoding, {L"H264"});
    c.resolution.ResetContent();
    // Each set bit offers one resolution, and bits without a table entry are passed over. A mask
    // with bits 2 and 5 set lists 352 x 288 and 704 x 576. List positions thus differ from codes,
    // which is why each entry carries its code as item data.
    for (int code = 0; code < 32; ++code) {
        const wchar_t* text = nullptr;
        int width = 0, height = 0;
        if (!((s.resolutionMask >> code) & 1) || !ResolutionOfCode(code, &text, &width, &height)) continue;
        const int index = c.resolution.AddString(text);
        c.resolution.SetItemData(index, DWORD_PTR(code));
        // The current size is matched by width and height, not by code. If the camera runs at a
        // size it does not offer, no entry is selected.
        if (width == s.width && height == s.height) c.resolution.SetCurSel(index);
    }
    FillRange(c.frameRate, s.frameRate, s.frameRateMin, s.frameRateMax);
    FillRange(c.quality, s.quality, s.qualityMin, s.qualityMax);
    c.bitRate.SetWindowText(page::Decimal(s.bitRate));
    c.gov.SetWindowText(page::Decimal(s.govLength));
    c.bitRateRange->SetText(RangeText(s.bitRateMin, s.bitRateMax), 1);
    c.govRange->SetText(RangeText(s.govLengthMin, s.govLengthMax), 1);
}

void CIPCVideoParamPane::ReadStream(StreamControls& c, IpcStreamSettings& s) {
    int width = 0, height = 0;
    // With nothing selected the index is negative and the stream keeps the width and height it was
    // read with. The same holds for frame rate and quality below.
    if (const int index = c.resolution.GetCurSel();
        index >= 0 && ResolutionOfCode(int(c.resolution.GetItemData(index)), nullptr, &width, &height)) {
        s.width = width;
        s.height = height;
    }
    if (const int index = c.frameRate.GetCurSel(); index >= 0) s.frameRate = uint8_t(c.frameRate.GetItemData(index));
    if (const int index = c.quality.GetCurSel(); index >= 0) s.quality = uint8_t(c.quality.GetItemData(index));
    // Raised to the minimum, then lowered to the maximum: a range below its minimum saves the maximum.
    s.bitRate = std::min(std::max(page::NumberOf(c.bitRate), s.bitRateMin), s.bitRateMax);
    // With a range of 1 to 200, a typed 0 is saved as 1 and 250 as 200. The box itself is not
    // rewritten, so it shows the typed number until the next read reply.
    s.govLength = std::min(std::max(page::NumberOf(c.gov), s.govLengthMin), s.govLengthMax);
}

void CIPCVideoParamPane::OnSaveCommand() {
    const IpcChannelRecord* camera = Camera();
    if (!camera || !readAnswered_) return;
    ReadStream(main_, payload_.main);
    ReadStream(sub_, payload_.sub);
    // The settings go into a copy, so the login dialog's record stays as it is whatever becomes of
    // the write.
    IpcChannelRecord copy = *camera;
    std::memcpy(copy.service4, &payload_, sizeof payload_);
    SendCommand(copy, IpcOperation::WriteStreams, &OnIpcResultText);
}
