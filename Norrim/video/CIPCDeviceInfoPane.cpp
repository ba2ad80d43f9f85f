/*
 * Shows four texts from the camera's reply in disabled edits and sends the device action after a
 * confirmation. OnOtherReply copies the reply's bytes from service4 onwards into payload_ and cuts
 * them up by kTextStart.
 */
#include "CIPCDeviceInfoPane.h"

#include "IpcCommands.h"

#include "framework/PageControls.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <cstring>

namespace {
// Where the four texts begin in the payload; each runs at most to the next.
constexpr size_t kTextStart[5] = {0, 20, 40, 88, CIPCDeviceInfoPane::kPayloadSize};
}

BEGIN_MESSAGE_MAP(CIPCDeviceInfoPane, CIpcCameraPane)
    ON_COMMAND(CIPCDeviceInfoPane::kDeviceAction, OnDeviceAction)
END_MESSAGE_MAP()

int CIPCDeviceInfoPane::CreateControls() {
    for (UINT i = 0; i < 4; ++i) {
        if (!page::MakeEdit(m_edits[i], this, 1001 + i)) return 0;
        // The edits only display: their text is set from the reply and never read back.
        m_edits[i].EnableWindow(FALSE);
    }
    return 1;
}

void CIPCDeviceInfoPane::BuildUI() {
    CIpcCameraPane::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 620, 408};
    page::AddFrame(this, RECT{5, 10, 615, 378});
    page::AddFrame(this, RECT{50, 40, 550, 308});
    const int labelRight[4] = {200, 220, 220, 220};
    for (int i = 0; i < 4; ++i) {
        const int y = 80 + 40 * i;
        page::AddTextLabel(this, 301200 + i, RECT{140, y, labelRight[i], y + 24}, 3);
        page::AddAnchor(this, m_edits[i], RECT{320, y, 520, y + 24}, 3);
    }
    page::AddButton(this, kDeviceAction, 301204, RECT{290, 330, 370, 355}, 3);
}

void CIPCDeviceInfoPane::OnOtherReply(const uint8_t* data, size_t length) {
    // The bytes are read as a record below, so only a reply of exactly that size is accepted. Any
    // other clears the payload and does not set readAnswered_.
    if (length != sizeof(IpcChannelRecord)) {
        std::memset(payload_, 0, sizeof payload_);
        return;
    }
    std::memcpy(payload_, reinterpret_cast<const IpcChannelRecord*>(data)->service4, sizeof payload_);
    readAnswered_ = 1;
    // The extra last entry of kTextStart gives the fourth text its end. Text 2 starts at 40 and
    // may take 88 - 40 = 48 bytes.
    for (int i = 0; i < 4; ++i)
        m_edits[i].SetWindowText(AnsiFieldText(payload_ + kTextStart[i], kTextStart[i + 1] - kTextStart[i]));
}

void CIPCDeviceInfoPane::OnDeviceAction() {
    if (AfxMessageBox(GetLangText(301205), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Without a camera nothing is sent, even after a yes.
    if (const IpcChannelRecord* camera = Camera()) SendCommand(*camera, IpcOperation::DeviceAction, &OnIpcResultText);
}
