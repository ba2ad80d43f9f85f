/*
 * Keeps one parameter block in step with the device for a page. Creation requests the block, and
 * OnParamValue copies a matching reply into it and has the controls filled. Until that first reply
 * OnApply and OnSave return false, so a block still zeroed is never sent. Other replies go to the
 * handlers for their kind.
 */
#include "CParamPage.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/CWinApp.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CParamPage, CViewBaseWnd)
    ON_WM_CREATE()
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

CParamPage::CParamPage(int type, void* block, size_t size)
    : type_(block && size == ParamBlockSize(type) ? type : 0), block_(block), size_(type_ ? size : 0) {
    // A null block or a size that does not match the type leaves type_ and size_ at 0; such a page
    // requests nothing and clears nothing.
    if (block_ && size_) std::memset(block_, 0, size_);
}

int CParamPage::OnCreate(LPCREATESTRUCT cs) {
    if (CViewBaseWnd::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(kPageBackground);
    if (type_) RequestParam();
    return 0;
}

bool CParamPage::RequestParam() { return type_ && m_hWnd && RequestParamBlock(m_hWnd, type_); }

bool CParamPage::OnApply() { return loaded_ && ApplyControls(); }

bool CParamPage::OnSave() {
    if (!loaded_) return false;
    return SaveParamBlock(block_, size_, type_, this);
}

LRESULT CParamPage::OnParamValue(WPARAM length, LPARAM data) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    const ParamReply reply = ParamReplyOf(data);
    switch (reply.kind) {
    case ParamReplyKind::Block: {
        // A reply that names no type counts as this page's own.
        const int type = reply.type ? reply.type : type_;
        // The length must match exactly, because the copy takes size_ bytes whatever arrived.
        if (type_ && type == type_ && length == size_) {
            std::memcpy(block_, bytes, size_);
            loaded_ = 1;
            FillControls();
        } else {
            OnOtherBlock(type, bytes, length);
        }
        break;
    }
    case ParamReplyKind::CommandBody: OnCommandReply(bytes, length); break;
    // Always zero-terminated within its buffer, whatever was posted.
    case ParamReplyKind::TypedXml: OnTypedXmlReply(reinterpret_cast<const char*>(bytes)); break;
    case ParamReplyKind::SetResult: OnCommandCompleted(); break;
    case ParamReplyKind::None: break;
    }
    // The buffer belongs to the message and is freed after this returns.
    return 0;
}

LRESULT CParamPage::OnParamFailed(WPARAM kind, LPARAM) {
    // A text id of 0 shows no message.
    if (const int text = FailureTextId(ParamRequestKind(kind))) AfxMessageBox(GetLangText(text), MB_OK);
    return 0;
}

// Set requests and device commands report a failed save; every other kind reports a failed read.
int CParamPage::FailureTextId(ParamRequestKind kind) const {
    return kind == kCommandSet || kind == kDeviceCommand ? kTextSaveFailed : kTextReadFailed;
}
