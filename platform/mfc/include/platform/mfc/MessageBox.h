#pragma once
// Message boxes: a text, a caption and the buttons of the type (MB_OK, MB_YESNO ...), modal on the
// GUI thread. Called from any other thread the box is shown on the GUI thread without waiting and
// IDOK is returned at once, so a library thread that reports a result never blocks on the operator.
#include "platform/mfc/CString.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/WinMessages.h"

#include <functional>

// The box is wide enough for its caption on the window's title bar, beside the frame's buttons.
TARSEL_EXPORT int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);

namespace {
// The caption is the name of the calling module's application object (empty when it has none), as
// each MFC module's boxes carry its own application's title.
inline int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT /*helpId*/ = 0) {
    const CWinApp* app = AfxGetApp();
    return MessageBox(0, text, app ? app->m_pszAppName.GetString() : L"", type);
}
}  // namespace

namespace mfc {
// Tests answer boxes instead of an operator: the hook sees every box shown on the GUI thread
// (caption, text, type) and returns the button pressed; cleared by passing null.
TARSEL_EXPORT void SetMessageBoxHookForTesting(std::function<int(const CString& caption, const CString& text, UINT type)> hook);
}  // namespace mfc
