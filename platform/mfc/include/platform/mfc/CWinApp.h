#pragma once
// CWinApp: a library's application object. The library runs InitInstance itself before the first
// export does anything (there is no loader notification to hang it on) and ExitInstance when it is
// unloaded; the object names the library in message-box captions. As each MFC module keeps a state
// of its own, each module (shared library or program) has its own application object, and
// AfxGetApp answers the one of the module whose code calls it.
#include "platform/mfc/CString.h"

class CWnd;

class TARSEL_EXPORT CWinApp {
public:
    // The object becomes the application of the module whose code constructs it (the derived
    // class's constructor), until it is destroyed.
    explicit CWinApp(LPCTSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    CString m_pszAppName;
    CWnd* m_pMainWnd = nullptr;  // none in a library: dialogs have no owner unless given one
};

namespace mfc {
// The application object of the module that holds the address (the latest made there); null when
// that module has none. Any thread.
TARSEL_EXPORT CWinApp* AppOfModule(const void* addressInModule);
}  // namespace mfc

// Internal linkage: every module compiles its own copies, so these answer for the calling module.
namespace {
inline const void* ThisModuleAddress() {
    static const char anchor = 0;
    return &anchor;
}
// The calling module's application object; null when it has none.
inline CWinApp* AfxGetApp() { return mfc::AppOfModule(ThisModuleAddress()); }
}  // namespace
