#pragma once
// CZeltaraApp: Zeltara's application object, and the module state every alarm-host page reads:
// which device, which alarm server and which transport. Halvik is started when the library loads
// and stopped when it unloads (its I/O threads idle unless a page uses the direct transport); the
// skin is loaded on first use, once the caller's QApplication exists. GUI thread, except the load
// and unload steps.
#include "platform/mfc/CWinApp.h"

#include <cstdint>

// How a page's requests travel; any other value sends nothing.
enum TransportMode : int32_t {
    kTransportIOParam = 0,       // straight to the alarm server through Halvik's IO-param client
    kTransportSmartControl = 1,  // through the platform (OSTREL_SmartControl)
};

struct ZeltaraModuleState {
    CString moduleFolder;  // with a trailing separator; empty when the path has none
    CString deviceId;
    CString serverHost;
    int32_t serverPort = 0;
    int32_t transportMode = kTransportIOParam;
};

class CZeltaraApp : public CWinApp {
public:
    CZeltaraApp();

    // Resets the module state, finds the module folder and loads "ZVArmCliProcUI/ZVCliProcUI.xml"
    // under it; FALSE when the skin cannot be read (no window of Zeltara opens then).
    BOOL InitInstance() override;
    // The toolkit's singletons (UI manager, language texts) go; runs once.
    int ExitInstance() override;

    // Runs InitInstance once, as soon as the caller's QApplication exists (false before); later
    // calls answer its result.
    bool EnsureInitialised();
    // The library's folder with a trailing separator (empty when its path has none).
    static CString LibraryFolder();
    CString SkinFile() const;

    ZeltaraModuleState m_state;

private:
    bool initialised_ = false;
    bool failed_ = false;
};

CZeltaraApp& GetZeltaraApp();
inline const ZeltaraModuleState& ModuleState() { return GetZeltaraApp().m_state; }
