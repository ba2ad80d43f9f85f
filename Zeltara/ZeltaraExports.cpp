// The two entry points Norrim calls for alarm hosts.
#include "Zeltara.h"

#include "framework/CMainParamDlg.h"
#include "framework/CZeltaraApp.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/CWnd.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExports, "zeltara", QtInfoMsg)

namespace {

// A null devId or host becomes an empty string instead of reaching the conversion.
CString AnsiArgument(const char* text) { return text ? CString(AnsiCodePageToWide(text)) : CString(); }

}  // namespace

extern "C" {

ZELTARA_API void ZELTARA_CALL INIT_SetAlarmLangFile(int language) {
    const wchar_t* file = language == 1 ? L"langs/rz_alarmEnglish" : L"langs/rz_alarmChinese";
    // The path starts at the library's own folder, not the process's working directory;
    // LibraryFolder is static, so a language can be chosen before the app is initialised.
    CLanguage::Instance()->SetFile((CZeltaraApp::LibraryFolder() + file).str());
}

ZELTARA_API void ZELTARA_CALL INIT_NewOldVelmar(char* devId, char* host, int port, int transport, int devInfo) {
    (void)devInfo;  // accepted; no window depends on the type word
    CZeltaraApp& app = GetZeltaraApp();
    if (!app.EnsureInitialised()) {
        qCWarning(lcExports, "alarm-host window not opened: the skin %s cannot be read",
                  WideTextToUtf8(app.SkinFile().str()).c_str());
        return;
    }
    // Filled only after EnsureInitialised, because its first run resets the whole module state and
    // values stored earlier would be lost. The pages read them from here when they send.
    ZeltaraModuleState& state = app.m_state;
    state.deviceId = AnsiArgument(devId);
    state.serverHost = AnsiArgument(host);
    state.serverPort = port;
    state.transportMode = transport;
    CMainParamDlg window;
    window.DoModal();
}

}  // extern "C"
