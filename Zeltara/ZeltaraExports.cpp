// The two entry points Norrim calls for alarm hosts. The alarm-host window and its pages are not
// built yet: the call keeps the device as the window will need it and says so.
#include "Zeltara.h"

#include "framework/zv/CLanguage.h"

#include "platform/ModulePath.h"
#include "platform/mfc/CWnd.h"

#include <string>

namespace {

// What INIT_NewOldVelmar keeps for the pages.
struct ZeltaraModuleState {
    std::wstring deviceId;
    std::wstring host;
    int port = 0;
    int transport = 1;
    int channelCount = 0;
    int deviceType = 0;
    int featureByte1 = 0;
    int featureByte2 = 0;
    int language = 0;
};

ZeltaraModuleState& State() {
    static ZeltaraModuleState state;
    return state;
}

std::wstring ModuleFolder() {
    return Utf8ToWideText(platform::ModuleFolder(reinterpret_cast<const void*>(&State)) + "/");
}

}  // namespace

extern "C" {

ZELTARA_API void ZELTARA_CALL INIT_SetAlarmLangFile(int language) {
    State().language = language == 1 ? 1 : 0;
    CLanguage::Instance()->SetFile(ModuleFolder() + (language == 1 ? L"langs/rz_alarmEnglish" : L"langs/rz_alarmChinese"));
}

ZELTARA_API void ZELTARA_CALL INIT_NewOldVelmar(char* devId, char* host, int port, int transport, int devInfo) {
    ZeltaraModuleState& s = State();
    s.deviceId = devId ? AnsiCodePageToWide(devId) : std::wstring();
    s.host = host ? AnsiCodePageToWide(host) : std::wstring();
    s.port = port;
    s.transport = transport;
    s.channelCount = devInfo & 0xFF;
    s.deviceType = int(uint32_t(devInfo) & 0xFF000000u);
    s.featureByte1 = devInfo & 0x0000FF00;
    s.featureByte2 = devInfo & 0x00FF0000;
    ::MessageBox(0, L"not built yet", s.deviceId.c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // extern "C"
