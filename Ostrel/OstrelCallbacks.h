#pragma once
// Callback shapes shared by Ostrel's exports and Pembrook's calls. The caller's user value is
// always the last argument and comes back unchanged; pointer arguments are valid only during
// the call. CALLBACK marks the callee-cleans convention the interface was designed with.
#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

// Result handed to completion callbacks; the values that callers tell apart.
enum PlatformResultCode : int {
    PLATFORM_OK = 0,
    PLATFORM_NO_ANSWER = -1,
    PLATFORM_NO_SUCH_USER = 3,
    PLATFORM_WRONG_PASSWORD = 6,
    PLATFORM_USER_EXISTS = 7,
    PLATFORM_NO_RIGHT = 14,
    PLATFORM_DEVICE_DISTRIBUTED = 15,
    PLATFORM_ACCOUNT_EXPIRED = 16,
    PLATFORM_NO_SUCH_DEVICE = 17,
    PLATFORM_NOT_DEVICE_OWNER = 18,
    PLATFORM_WRONG_CHECK_CODE = 21,
    PLATFORM_CHECK_CODE_EXPIRED = 22,
    PLATFORM_NOT_ENOUGH_POINTS = 23,
    PLATFORM_EXPIRY_BEFORE_TODAY = 24,
    PLATFORM_WECHAT_CODE_REQUIRED = 98,
};

// A reply of one record type per call; the record type is named per request.
template <typename Reply>
using ResponseCallback = void(CALLBACK*)(int result, Reply* reply, void* user);

extern "C" {

typedef void(CALLBACK* ResultCallback)(int result, void* user);
typedef void(CALLBACK* ConstResultCallback)(int result, const void* user);
typedef void(CALLBACK* ValueResultCallback)(int result, int value, void* user);
typedef void(CALLBACK* ConstValueResultCallback)(int result, int value, const void* user);
typedef void(CALLBACK* SetParamCallback)(int result, int value, void* user);
typedef void(CALLBACK* UpgradeProgressCallback)(int result, int progress, void* user);
typedef void(CALLBACK* GetParamCallback)(int result, char* data, int length, int type, void* user);
typedef void(CALLBACK* ExtGetParamCallback)(int result, char* data, int length, void* user);
typedef void(CALLBACK* SmartControlCallback)(int result, const char* replyText, const void* user);
typedef void(CALLBACK* SnapshotCallback)(int result, const char* filePath, const void* user);
typedef void(CALLBACK* StorageResultCallback)(int result, int value1, int value2,
                                              const _DEVICE_INIT_STORAGE_NODE* nodes,
                                              const void* user);
typedef void(CALLBACK* GetDevStatusCallback)(int result, const char* devId, char* const status,
                                             char value, const void* user);
typedef void(CALLBACK* BatchDevStatusCallback)(int result, int count, _DEVICE_STATUS_NODE* nodes,
                                               void* user);
typedef void(CALLBACK* RightsTextCallback)(int result, char* const rightsText, void* user);
typedef void(CALLBACK* AlarmPictureCallback)(int result, int value, char* data, void* user);
typedef void(CALLBACK* PasswordCallback)(int result, char* password, void* user);
// loginServerType 2: only the push server answered so far, the final answer (type 1) follows.
typedef void(CALLBACK* LoginResultCallback)(int result, char* alias, int userType,
                                            char isAllowSecDev, char isAllowDev,
                                            char loginServerType, int areaId, void* user);
typedef void(CALLBACK* AlarmInfoCallback)(_ALARM_INFO* alarm);
typedef void(CALLBACK* AlarmHostStatusCallback)(_ALARMHOST_STATUS_INFO* status);
// status bit 0: online; flags: arm pair of sub-system 1 (3 armed away, 2 armed at home).
typedef void(CALLBACK* DevStatusCallback)(char* devId, char* text, int status, int flags);
typedef void(CALLBACK* ConnStateCallback)(char value1, char value2, void* user);
typedef void(CALLBACK* PreviewResultCallback)(int result, void* session, void* user);
typedef void(CALLBACK* ReplayTimeCallback)(int result, unsigned int seconds, void* user);
typedef void(CALLBACK* P2PStreamCallback)(void* session, void* user);
typedef void(CALLBACK* P2PPlayCallback)(int result, long session, void* user);

}  // extern "C"
