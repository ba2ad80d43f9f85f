/*
 * Shows the device facts through two reads chained one after the other. OnCreate asks for the
 * basic settings, their arrival in OnParamValue sends the device information command, and the body
 * of that reply sets m_loaded and runs FillControls. The texts draw on the application object's
 * device figures, m_basic and m_info. ChannelModeText and VersionCodeText only map numbers to
 * names, so they work without a window or a finished read.
 */
#include "CVersionInfoDlg.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "framework/ParamRequests.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUILabel.h"

#include "platform/mfc/MessageBox.h"

#include <algorithm>
#include <cstring>

namespace {

// One label per row, in the order of the texts in FillControls; a change to one list needs the
// same change in the other. The ids have gaps (300928 is absent, the last is 302508), so they
// cannot be computed from the row.
constexpr int kLabelTexts[CVersionInfoDlg::kRows] = {300920, 300921, 300922, 300923, 300924,
                                                      300925, 300926, 300927, 300929, 302508};

// The channel modes of a kind by index 0-2; null where the kind has none. The name of index 1 of
// kind 0x56 is the dialog's own (the basic settings pane lists it as "8XD1_8X720P").
const wchar_t* const* KindModes(int typeByte, int channelCount) {
    // The tables are static because the caller gets a pointer to them. Each holds three names, and
    // the pointer carries no length, so the caller must keep the index within 0-2.
    static const wchar_t* const k58Of4[] = {L"4X960H", L"2X960H_2XIPC", L"4XIPC"};
    static const wchar_t* const k58Of8[] = {L"8XD1", L"4XD1_4XIPC", L"8XIPC"};
    static const wchar_t* const k56[] = {L"16XD1", L"8XD1_8XIPC", L"16XIPC"};
    static const wchar_t* const k57[] = {L"8X960H", L"4X960H_4XIPC", L"8XIPC"};
    switch (typeByte) {
    case 0x58: return channelCount == 4 ? k58Of4 : channelCount == 8 ? k58Of8 : nullptr;
    case 0x56: return k56;
    case 0x57: return k57;
    default: return nullptr;
    }
}

// The two AHD modes (indices 3 and 4) of a channel count; null for counts without them.
const wchar_t* const* AhdModes(int channelCount) {
    static const wchar_t* const k4[] = {L"4XAHD", L"2XAHD_2XIPC"};
    static const wchar_t* const k8[] = {L"8XAHD", L"4XAHD_4XIPC"};
    static const wchar_t* const k16[] = {L"16XAHD", L"8XAHD_8XIPC"};
    switch (channelCount) {
    case 4: return k4;
    case 8: return k8;
    case 16: return k16;
    default: return nullptr;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CVersionInfoDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CVersionInfoDlg::kClose, OnCloseButton)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

CVersionInfoDlg::CVersionInfoDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 600, 450})) {}

// Later steps overwrite earlier ones. Kind 0x57 with 8 channels and capabilities 3 gives
// "4X960H_4XIPC" for mode 1 and, as ahd[4 - 3], "4XAHD_4XIPC" for mode 4; mode 5 matches neither
// table and leaves the text empty.
CString CVersionInfoDlg::ChannelModeText(int typeByte, int channelCount, uint8_t capabilities, uint8_t channelMode) {
    CString text;
    if (typeByte == 0x40 || typeByte == 0x5A || typeByte == 0x5C) text = L"IPC";
    // Bit 0 gates both tables: with it clear, bit 1 alone brings no AHD name.
    if (!(capabilities & 1)) return text;
    if (const wchar_t* const* modes = KindModes(typeByte, channelCount); modes && channelMode <= 2)
        text = modes[channelMode];
    // The AHD names depend on the channel count but not on the kind, so a kind 0x40 device can
    // have its "IPC" replaced here.
    if (const wchar_t* const* ahd = AhdModes(channelCount); ahd && (capabilities & 2) && (channelMode == 3 || channelMode == 4))
        text = ahd[channelMode - 3];
    return text;
}

CString CVersionInfoDlg::VersionCodeText(int deviceInfo) {
    // The mask drops the bits above 23: 0x01200000 shifts to 0x12, which masks to 2 and gives
    // "112".
    switch ((uint32_t(deviceInfo) >> 20) & 0xF) {
    case 0: return L"104";
    case 1: return L"100";
    case 2: return L"112";
    default: return CString();
    }
}

int CVersionInfoDlg::CreateControls() {
    for (int row = 0; row < kRows; ++row) {
        if (!page::MakeEdit(m_edits[row], this, kFirstEdit + UINT(row))) return 0;
        m_edits[row].SetReadOnly(TRUE);
    }
    return 1;
}

void CVersionInfoDlg::BuildUI() {
    zvDialog::BuildUI();
    page::AddFrame(this, RECT{65, 75, 540, 375});
    page::AddFrame(this, RECT{65, 75, 270, 375});
    // Top equals bottom, so each frame collapses to a line between two rows, from y 105 to y 345.
    for (int line = 1; line < kRows; ++line) page::AddFrame(this, RECT{65, 75 + 30 * line, 539, 75 + 30 * line});
    for (int row = 0; row < kRows; ++row) {
        const int top = 80 + 30 * row;
        page::AddTextLabel(this, kLabelTexts[row], RECT{95, top, 175, top + 24})->SetId(10 + row);
        const RECT edit = row + 1 < kRows ? RECT{370, top, 490, top + 24} : RECT{370, 350, 520, 373};
        page::AddAnchor(this, m_edits[row], edit, 7);
    }
    page::AddButton(this, kClose, 300930, RECT{460, 400, 540, 425}, 7);
}

int CVersionInfoDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(kTitleText), 0);
    RequestParamBlock(m_hWnd, ParamType::BasicSettings);
    return 0;
}

bool CVersionInfoDlg::RequestDeviceInfo() { return SendCommandRead(m_hWnd, ExtRequest(ExtCommand::DiskInfo)); }

LRESULT CVersionInfoDlg::OnParamValue(WPARAM length, LPARAM data) {
    const ParamReply reply = ParamReplyOf(data);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    // The exact length is what makes the copy fit m_basic. The second request goes out only from
    // here, so a block of another size leads to no device information request.
    if (reply.kind == ParamReplyKind::Block && (reply.type == 0 || reply.type == ParamType::BasicSettings) &&
        length == sizeof m_basic) {
        std::memcpy(&m_basic, bytes, sizeof m_basic);
        RequestDeviceInfo();
    } else if (reply.kind == ParamReplyKind::CommandBody) {
        // A short reply fills only the bytes it has; the rest of the block stays zero.
        m_info = DeviceInfoBlock{};
        // A reply longer than the 128-byte block is cut there, so the copy cannot run past m_info.
        std::memcpy(&m_info, bytes, std::min<size_t>(length, sizeof m_info));
        // Must be set before the call below, since FillControls returns at once while it is zero.
        m_loaded = 1;
        FillControls();
    }
    return 0;
}

// Serves a failure of either read. The table keeps whatever it showed before.
LRESULT CVersionInfoDlg::OnParamFailed(WPARAM, LPARAM) {
    AfxMessageBox(GetLangText(kTextReadFailed), MB_OK);
    return 0;
}

void CVersionInfoDlg::FillControls() {
    if (!m_loaded) return;
    const CNorrimApp& app = GetNorrimApp();
    // The kind is the top byte of the device type. The unsigned cast keeps kinds from 0x80 up from
    // turning negative in the shift.
    const int typeByte = int(uint32_t(app.m_nDeviceType) >> 24);
    // The five device texts follow the rows, not their order in the block: offset 80 comes first,
    // then 36, 68, 92 and 105.
    const CString texts[kRows] = {
        ChannelModeText(typeByte, app.m_nChannelCount, m_basic.capabilities, m_basic.channelMode),
        page::Decimal(app.m_nDiskCount),
        VersionCodeText(app.m_nDeviceInfo),
        L"02",
        L"255",
        DeviceInfoText(m_info, m_info.infoText80),
        DeviceInfoText(m_info, m_info.infoText36),
        DeviceInfoText(m_info, m_info.infoText68),
        DeviceInfoText(m_info, m_info.infoText92),
        DeviceInfoText(m_info, m_info.infoText105),
    };
    for (int row = 0; row < kRows; ++row) m_edits[row].SetWindowText(texts[row]);
}
