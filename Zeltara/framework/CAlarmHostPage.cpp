/*
 * Runs the request and reply cycle of a dialog page. A derived page starts it in OnPageStart; each
 * send gets a fresh number, goes out by the current transport and, on transport 0, leaves its
 * client in a map under that number. The reply comes back as a posted message, whose number closes
 * the client and ends or discards a replacing read; a reply that is kept goes through ParseReply
 * to OnReply.
 */
#include "CAlarmHostPage.h"

#include "AlarmHostTransport.h"
#include "CZeltaraApp.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include "typedxml/TextConversions.h"

#include "platform/mfc/MessageBox.h"

#include <QLoggingCategory>

#include <cstring>

Q_LOGGING_CATEGORY(lcPage, "zeltara.page", QtInfoMsg)

BEGIN_MESSAGE_MAP(CAlarmHostPage, zvDialog)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnGetParamValue)
END_MESSAGE_MAP()

CAlarmHostPage::CAlarmHostPage(int width, int height, int titleText)
    : CAlarmHostPage(RECT{0, 0, width, height}, titleText) {}

// The base takes the rectangle's address; the temporary made by the public constructor lives until
// this constructor has finished.
CAlarmHostPage::CAlarmHostPage(const RECT& client, int titleText) : zvDialog(&client), titleText_(titleText) {}

CAlarmHostPage::~CAlarmHostPage() = default;

int CAlarmHostPage::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kBackground);
    SetTitleText(GetLangText(titleText_), 0);
    // Last, when the base has finished its creation: requests sent from here carry m_hWnd as the
    // address for their replies.
    OnPageStart();
    return 0;
}

void CAlarmHostPage::OnDestroy() {
    // The reply of a client still open would find no page; the clients go with the page.
    for (const auto& [request, client] : ioParamClients_) GSM_CloseIOParamClient(client);
    ioParamClients_.clear();
    zvDialog::OnDestroy();
}

bool CAlarmHostPage::CanSend() {
    const int32_t mode = ModuleState().transportMode;
    return mode == kTransportIOParam || mode == kTransportSmartControl;
}

TypedXmlRequest CAlarmHostPage::NewRequest(const char* command) {
    const ZeltaraModuleState& state = ModuleState();
    return TypedXmlRequest("Host", command, state.transportMode == kTransportSmartControl ? state.deviceId : CString());
}

void CAlarmHostPage::Send(const TypedXmlRequest& request) { SendBytes(request.Text()); }

void CAlarmHostPage::SendBytes(const std::string& request) { SendNumbered(request); }

uint32_t CAlarmHostPage::SendNumbered(const std::string& request) {
    const ZeltaraModuleState& state = ModuleState();
    // Counts from 1 to 0x7FFFFFFF and then back to 1, since 0x7FFFFFFF % 0x7FFFFFFF + 1 is 1; 0
    // stays free to mean no request. A failed send uses up its number too.
    const uint32_t number = lastRequest_ = lastRequest_ % kLastRequestNumber + 1;
    if (state.transportMode == kTransportSmartControl) return SendBySmartControl(m_hWnd, number, request) ? number : 0;
    if (state.transportMode != kTransportIOParam) return 0;
    const unsigned long client = SendByIOParam(m_hWnd, number, request, state);
    if (!client) return 0;
    // Stored after the send without missing a quick reply: the reply is only posted, and the GUI
    // thread handles it after returning to its message loop.
    ioParamClients_[number] = client;
    return number;
}

void CAlarmHostPage::SendReplacingRead(const TypedXmlRequest& request) {
    DropReplacingRead();
    replacingRead_ = SendNumbered(request.Text());
}

void CAlarmHostPage::DropReplacingRead() {
    if (!replacingRead_) return;
    // On transport 1 no client exists to close, so this entry alone keeps the reply from being
    // read.
    replacedReads_.insert(replacingRead_);
    CloseIOParamClient(replacingRead_);
    replacingRead_ = 0;
}

void CAlarmHostPage::CloseIOParamClient(uint32_t request) {
    const auto it = ioParamClients_.find(request);
    if (it == ioParamClients_.end()) return;
    GSM_CloseIOParamClient(it->second);
    ioParamClients_.erase(it);
}

LRESULT CAlarmHostPage::OnGetParamValue(WPARAM wParam, LPARAM lParam) {
    const char* block = reinterpret_cast<const char*>(lParam);
    const uint32_t request = ReplyRequestOf(block);
    size_t length = 0;
    switch (ModuleState().transportMode) {
    case kTransportIOParam:
        // The answered request's own client: another request may have been sent since.
        CloseIOParamClient(request);
        length = size_t(wParam);
        break;
    case kTransportSmartControl:
        length = block ? std::strlen(block) : 0;
        break;
    default:
        break;
    }
    if (!block) return 0;
    // An answered read is no longer in flight; left set, the next pick would list its number as
    // replaced and wait for a reply already handled.
    if (request && request == replacingRead_) replacingRead_ = 0;
    // The erase returns 1 only for a replaced read; number 0 is never in the set, so an unnumbered
    // reply passes on.
    if (replacedReads_.erase(request)) return 0;
    // A cut reply would be another reply: one that does not fit the page's buffer is not read at all.
    if (length > kReplyLimit) {
        qCWarning(lcPage, "reply of %zu bytes dropped", length);
        return 0;
    }
    // The spare zero byte ends a reply of the full 1023 bytes.
    char reply[kReplyLimit + 1] = {};
    std::memcpy(reply, block, length);
    ParseReply(reply);
    return 0;
}

void CAlarmHostPage::ParseReply(const char* text) {
    ::ParseReply(text, [this](const std::string& command, pugi::xml_node root) { OnReply(command, root); });
}

void CAlarmHostPage::ShowSaved() { ShowMessage(kSavedText); }

// Over the page, with Zeltara's application name as its caption.
void CAlarmHostPage::ShowMessage(int textId) {
    const CWinApp* app = AfxGetApp();
    ::MessageBox(m_hWnd, GetLangText(textId), app ? app->m_pszAppName.GetString() : L"", MB_OK);
}

zvUIBtn* CAlarmHostPage::AddSaveButton(int id, int textId, const RECT& rect) {
    auto* button = new zvUIBtn(id, id, GetLangText(textId), &rect, 7, this);
    AddChild(button);
    return button;
}

bool CAlarmHostPage::MakeEdit(CEdit& edit, UINT id, DWORD extraStyle) {
    return page::MakeEdit(edit, this, id, ES_AUTOHSCROLL | extraStyle);
}

CString CAlarmHostPage::TrimmedText(const CWnd& control) {
    CString text;
    control.GetWindowText(text);
    text.Trim();
    return text;
}

void CAlarmHostPage::SetAnsiText(CWnd& control, const std::string& ansi) { control.SetWindowText(AnsiToWide(ansi.c_str())); }
