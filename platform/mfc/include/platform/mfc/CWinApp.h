#pragma once
// CWinApp: a library's application object. The library runs InitInstance itself before the first
// export does anything (there is no loader notification to hang it on) and ExitInstance when it is
// unloaded; the object names the library in message-box captions.
#include "platform/mfc/CString.h"

class CWnd;

class TARSEL_EXPORT CWinApp {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    CString m_pszAppName;
    CWnd* m_pMainWnd = nullptr;  // none in a library: dialogs have no owner unless given one
};

// The application object that was created last (the caption of AfxMessageBox); null when none.
TARSEL_EXPORT CWinApp* AfxGetApp();
