/*
 * Sends a siren command at the press of a button and reports the device's answer in a message box.
 * OnSirenCommand starts the exchange, and the device's result comes in through OnCommandReply.
 */
#include "CAlarmHostSirenPane.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

BEGIN_MESSAGE_MAP(CAlarmHostSirenPane, CParamPage)
    ON_COMMAND(CAlarmHostSirenPane::kSirenCommand, OnSirenButton)
END_MESSAGE_MAP()

void CAlarmHostSirenPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddTextLabel(this, 302340, RECT{180, 140, 300, 164});
    page::AddButton(this, kSirenCommand, 302341, RECT{220, 180, 300, 205}, 7);
}

bool CAlarmHostSirenPane::OnSirenCommand() { return SendDeviceCommand(ExtRequest(ExtCommand::SirenGet)); }

void CAlarmHostSirenPane::OnCommandReply(const uint8_t* data, size_t length) {
    // The body is the device's int32 result; a body of another length says nothing.
    if (length != 4) return;
    // The lowest byte comes first: FF FF FF FF gives -1 and 01 00 00 00 gives 1. Widening to
    // unsigned before the shift keeps the top byte out of an int's sign bit.
    const auto result = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    AfxMessageBox(GetLangText(result == -1 ? kTextSaveFailed : kTextSaveSucceeded), MB_OK);
}
