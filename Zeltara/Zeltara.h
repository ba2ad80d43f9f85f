#pragma once
// Zeltara: the alarm-host parameter dialog library, opened by Norrim for alarm hosts.
#include "platform/WinTypes.h"

#define ZELTARA_API TARSEL_EXPORT
#define ZELTARA_CALL

extern "C" {

// 1 chooses the English alarm texts ("langs/rz_alarmEnglish"), anything else the Chinese ones
// ("langs/rz_alarmChinese").
ZELTARA_API void ZELTARA_CALL INIT_SetAlarmLangFile(int language);

// Opens the alarm-host window for a device (host and port serve transport 0, the direct path;
// transport 1 goes through Ostrel) and returns when it closes.
ZELTARA_API void ZELTARA_CALL INIT_NewOldVelmar(char* devId, char* host, int port, int transport, int devInfo);

}  // extern "C"
