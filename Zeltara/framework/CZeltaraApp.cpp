#include "CZeltaraApp.h"

#include "framework/zv/zvExitCleanup.h"
#include "framework/zv/zvModalWnd.h"
#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvUIStyleInstance.h"

#include "Halvik/Halvik.h"

#include "platform/ModulePath.h"

#include <QCoreApplication>

namespace {

// Halvik lives from the library's load to its unload: its sockets and I/O threads are ready for a
// page on the direct transport, whatever the caller does with the windows. Failures leave only
// that transport without a road.
struct HalvikSession {
    HalvikSession() {
        GSM_Init();
        GSM_StartupEx();
    }
    ~HalvikSession() { GSM_UnInit(); }
};
HalvikSession g_halvikSession;

}  // namespace

CZeltaraApp& GetZeltaraApp() {
    static auto* app = new CZeltaraApp;
    return *app;
}

CZeltaraApp::CZeltaraApp() : CWinApp(L"Zeltara") {}

CString CZeltaraApp::SkinFile() const { return m_state.moduleFolder + L"ZVArmCliProcUI/ZVCliProcUI.xml"; }

BOOL CZeltaraApp::InitInstance() {
    m_state = ZeltaraModuleState();
    m_state.moduleFolder = LibraryFolder();
    auto* style = new zvUIStyleInstance;
    if (!style->LoadStyle(SkinFile())) {
        delete style;
        return FALSE;
    }
    GetUIManager()->SetStyle(style);
    // A window runs modally over the caller's: the caller's active window takes no input meanwhile.
    zvModalWnd::SetBlocksOtherWindows(true);
    return TRUE;
}

int CZeltaraApp::ExitInstance() {
    zvRunExitCleanups();
    return CWinApp::ExitInstance();
}

CString CZeltaraApp::LibraryFolder() {
    const std::string folder = platform::ModuleFolder(reinterpret_cast<const void*>(&GetZeltaraApp));
    return folder.empty() ? CString() : CString(Utf8ToWideText(folder + "/"));
}

bool CZeltaraApp::EnsureInitialised() {
    if (initialised_) return !failed_;
    // The skin's pictures need the caller's GUI.
    if (!QCoreApplication::instance()) return false;
    initialised_ = true;
    failed_ = !InitInstance();
    // The toolkit's singletons go with the caller's application object, while the GUI they own can
    // still be taken down.
    qAddPostRoutine([] { GetZeltaraApp().ExitInstance(); });
    return !failed_;
}
