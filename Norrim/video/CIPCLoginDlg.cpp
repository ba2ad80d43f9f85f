/*
 * Logs the operator in to a camera and out again with one button, whose meaning follows loggedIn_.
 * OnLogInOut puts the typed name and password into the caller's record and sends the command, but
 * the state changes later, in OnParamValue, when the answer arrives. An answered login opens the
 * parameter dialog from inside that handler, so this dialog stays open beneath it and its stored
 * window handle leads the panes to the record.
 */
#include "CIPCLoginDlg.h"

#include "CIPCParamSetDlg.h"
#include "IpcCommands.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/ParamMessages.h"
#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

BEGIN_MESSAGE_MAP(CIPCLoginDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CIPCLoginDlg::kLogInOut, OnLogInOut)
    ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
    ON_REGISTERED_MESSAGE(WM_PARAM_FAILED, OnParamFailed)
END_MESSAGE_MAP()

CIPCLoginDlg::CIPCLoginDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 500, 400})) {}

CIPCLoginDlg* CIPCLoginDlg::Find() {
    // The stored handle can outlast its window, so it is tested first. FromHandlePermanent gives
    // null for a window without a lasting MFC object, and the cast gives null for a window of
    // another class.
    const HWND dialog = GetNorrimApp().m_hLoginDlgWnd;
    if (!::IsWindow(dialog)) return nullptr;
    return dynamic_cast<CIPCLoginDlg*>(CWnd::FromHandlePermanent(dialog));
}

int CIPCLoginDlg::CreateControls() {
    return page::MakeEdit(m_user, this, kUserEdit) && page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD);
}

void CIPCLoginDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{20, 50, w - 20, h - 60});
    page::AddFrame(this, RECT{40, 70, w - 40, h - 75});
    page::AddTextLabel(this, 301210, RECT{70, 105, 130, 129});
    page::AddAnchor(this, m_user, RECT{150, 105, 270, 129}, 7);
    page::AddTextLabel(this, 301211, RECT{70, 140, 130, 164});
    page::AddAnchor(this, m_password, RECT{150, 140, 270, 164}, 7);
    m_pButton = page::AddButton(this, kLogInOut, 301212, RECT{150, 180, 230, 205}, 6);
    m_user.SetWindowText(L"admin");
}

int CIPCLoginDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    GetNorrimApp().m_hLoginDlgWnd = m_hWnd;
    SetTitleText(GetLangText(301213), 0);
    return 0;
}

void CIPCLoginDlg::OnLogInOut() {
    // Without a record from SetCameraRecord there is nothing to fill or send.
    if (!camera_) return;
    CString text;
    m_user.GetWindowText(text);
    CopyAnsiToField(camera_->user, sizeof camera_->user, text);
    m_password.GetWindowText(text);
    CopyAnsiToField(camera_->password, sizeof camera_->password, text);
    SendIpcCommand(m_hWnd, *camera_, loggedIn_ ? IpcOperation::Logout : IpcOperation::Login);
}

LRESULT CIPCLoginDlg::OnParamValue(WPARAM length, LPARAM) {
    // Any answer of a whole record counts: a refused login comes back as a failed request.
    if (length != sizeof(IpcChannelRecord)) return 0;
    loggedIn_ = !loggedIn_;
    if (!loggedIn_) {
        m_pButton->SetText(GetLangText(301215), 1);
        return 0;
    }
    m_pButton->SetText(GetLangText(301214), 1);
    // DoModal runs its own message loop, so this handler returns only after the parameter dialog
    // closes. The state and the button's text are therefore changed before it opens.
    CIPCParamSetDlg dialog;
    dialog.DoModal();
    return 0;
}

LRESULT CIPCLoginDlg::OnParamFailed(WPARAM, LPARAM) {
    AfxMessageBox(GetLangText(kTextReadFailed), MB_OK);
    return 0;
}
