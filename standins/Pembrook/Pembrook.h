/*
 * Declares the request surface of the platform: a session is opened, requests about accounts,
 * areas, devices, alarms and parameters are issued, and each result travels back through the
 * function pointer given with the request. IPNC_Init comes first, since that is where the platform
 * chooses its world, then IPNC_LoginPlatform, which also installs the handlers for events nobody
 * asked for; IPNC_UInt ends it all. The return value tells only whether a request went out, so the
 * outcome has to be taken from the callback. That callback may run before the issuing call has
 * returned, so whatever it reads through user must be ready beforehand.
 */
#pragma once
// Pembrook: the platform and device library that Ostrel stands on. Every call takes the same
// arguments as the Ostrel export of the same name and one trailing int, always 0. A call returns
// 1 when the request was issued; its callback then comes once on one of Pembrook's own threads,
// never on the caller's, with the user value handed back unchanged.
#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

// These functions have C linkage, so the exported symbol holds the name alone and no parameter
// types. Two rules follow: no name can be overloaded here, and a parameter list changed on one
// side only still links, then passes arguments the other side misreads. Change declaration,
// definition and callers together and rebuild them all.
#define PEMBROOK_API TARSEL_EXPORT

extern "C" {

// Non-zero when the platform library started. text and the trailing int are unused.
PEMBROOK_API int IPNC_Init(const char* text, int reserved);
// Stops the platform: requests still in flight are dropped, and no callback runs after it returns.
PEMBROOK_API int IPNC_UInt(int reserved);

// Takes four handlers with different lifetimes. callback answers this one request, while the other
// three serve the session and can run many times, on the push thread, whenever an alarm, an alarm
// host status or a device status is pushed. Whatever they use must therefore outlive the login
// answer. In a pushed device status, bit 0 means online and the flags hold the arm state of
// sub-system 1. The call log writes the password as "***".
PEMBROOK_API int IPNC_LoginPlatform(LoginResultCallback callback, AlarmInfoCallback alarmCallback,
                                    AlarmHostStatusCallback alarmHostStatusCallback,
                                    DevStatusCallback devStatusCallback, char* account,
                                    char* password, void* user, int reserved);
// Pushes need a logged-in session, so none can be started once nobody is logged in. This ends the
// session only; requests in flight are dropped by IPNC_UInt.
PEMBROOK_API int IPNC_LogoutPlatform(ResultCallback callback, void* user, int reserved);
// A caller that allocates user must plan for three endings: the callback comes and can release it;
// the call is refused, so no callback comes and the caller releases it; or the answer is lost or
// dropped at shutdown, and user never comes back.
PEMBROOK_API int IPNC_GetSecurityCode(ResultCallback callback, char* account, char mode, void* user,
                                      int reserved);
PEMBROOK_API int IPNC_WeChatSecurityCode(ResultCallback callback, char* code, void* user,
                                         int reserved);
// The record is passed by reference, so there is no null form of this request. Sign-up and
// password reset share one record of 352 bytes, which LastRegistration returns as received; a
// change to the structure's layout changes those bytes.
PEMBROOK_API int IPNC_RegisterUser(ResultCallback callback, _REGNEWACCOUNTINFO& info, void* user,
                                   int reserved);
PEMBROOK_API int IPNC_AddNewAccount(ResultCallback callback, _ADDNEWACCOUNTINFO& info, void* user,
                                    int reserved);
PEMBROOK_API int IPNC_ModifyAccountInfo(ResultCallback callback, _ADDNEWACCOUNTINFO& info,
                                        void* user, int reserved);
PEMBROOK_API int IPNC_GetAccountInfo(ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                                     _GET_ACCOUNT_INFO_REQUEST* request, void* user, int reserved);
PEMBROOK_API int IPNC_DeleteAccount(ResultCallback callback, char* account, void* user,
                                    int reserved);
PEMBROOK_API int IPNC_ChangeUserType(ResultCallback callback, char* account, void* user,
                                     int reserved);
PEMBROOK_API int IPNC_WeChatUnbind(ResultCallback callback, char* account, void* user,
                                   int reserved);
PEMBROOK_API int IPNC_GetJurisdiction(RightsTextCallback callback, char* account, void* user,
                                      int reserved);
// The const after the star binds only the parameter itself, not the text: the callee may still
// write through rightsText, so a string literal does not fit here.
PEMBROOK_API int IPNC_ModifyJurisdiction(ResultCallback callback, char* account,
                                         char* const rightsText, void* user, int reserved);
PEMBROOK_API int IPNC_GetAreaList(ResponseCallback<_AREA_NODE> callback, char listType, void* user,
                                  int reserved);
PEMBROOK_API int IPNC_AddArea(ValueResultCallback callback, int parentId, char* name, void* user,
                              int reserved);
PEMBROOK_API int IPNC_ModifyAreaInfo(ResultCallback callback, int areaId, char* name, void* user,
                                     int reserved);
PEMBROOK_API int IPNC_DeleteArea(ResultCallback callback, int areaId, void* user, int reserved);
PEMBROOK_API int IPNC_GetDevList(ResponseCallback<_DEVICE_NODE> callback, char listType, char value,
                                 void* user, int reserved);
// The node reaches this callback as const, whereas IPNC_GetDevList hands over a mutable one, so
// one handler does not fit both calls.
PEMBROOK_API int IPNC_GetDevChnnlInfo(ResponseCallback<const _DEVICE_NODE> callback,
                                      const char* devId, void* user, int reserved);
PEMBROOK_API int IPNC_ModifyChannelName(ResultCallback callback, char* devId, int channel,
                                        char* name, void* user, int reserved);
PEMBROOK_API int IPNC_GetDevStatus(GetDevStatusCallback callback, const char* devId,
                                   const void* user, int reserved);
// A bare pointer carries no length, so count must not exceed the number of nodes in the array.
PEMBROOK_API int IPNC_BatchGetDevStatus(BatchDevStatusCallback callback, int count,
                                        _DEVICE_STATUS_NODE* nodes, const void* user, int reserved);
// One entry point serves several actions, told apart by operation, with the same record type for
// each. The record of a cancelled distribution is 4224 bytes long and can be read back through
// LastDistributionRecord.
PEMBROOK_API int IPNC_DistributionDev(ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                      unsigned char operation, void* user, int reserved);
PEMBROOK_API int IPNC_SubmitPredistributionDev(ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                               void* user, int reserved);
PEMBROOK_API int IPNC_GetPredistributionDevList(
    ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user, int reserved);
PEMBROOK_API int IPNC_ProcessPredistributionDev(ResultCallback callback,
                                                _PREDISTRIBUTIONDEV* record,
                                                unsigned char operation, char* text, void* user,
                                                int reserved);
PEMBROOK_API int IPNC_BindOrUnbindDev(ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback,
                                      _BIND_DEV_TO_USER_REQUEST* request, void* user, int reserved);
PEMBROOK_API int IPNC_GetBindedUserListByDevID(
    ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback, const char* devId,
    unsigned char value, void* user, int reserved);
PEMBROOK_API int IPNC_GetUserSampleInfoList(
    ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback, unsigned char value,
    void* user, int reserved);
PEMBROOK_API int IPNC_GetAvailableBindDevList(
    ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback, unsigned char value1,
    unsigned char value2, void* user, int reserved);
// value and count are neighbouring integers, so swapping them compiles without an error. With the
// arguments 5, 3 it is 3 that gives the number of nodes; IPNC_DevsStorageInit has no such value in
// front of its count.
PEMBROOK_API int IPNC_AddDevices(StorageResultCallback callback, unsigned int value, int count,
                                 _DEVICE_INIT_STORAGE_NODE* nodes, void* user, int reserved);
PEMBROOK_API int IPNC_DevsStorageInit(StorageResultCallback callback, int count,
                                      _DEVICE_INIT_STORAGE_NODE* nodes, void* user, int reserved);
PEMBROOK_API int IPNC_QuerySubDev(ExtGetParamCallback callback, char* devId, void* user,
                                  int reserved);
// Picks up or processes an alarm in the log the platform keeps. The alarm's state there is 0 not
// processed, 1 processing, 2 processed or 3 unread, and the log also keeps who took it, who
// handled it and the opinion given.
PEMBROOK_API int IPNC_UpdateAlarmInfo(ResultCallback callback,
                                      _UPDATE_DEV_ALARMINFO_REQUEST* request, void* user,
                                      int reserved);
PEMBROOK_API int IPNC_GetDevAlarmList(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                      _GET_DEV_ALARMLIST_REQUEST* request, void* user,
                                      int reserved);
// Answers with the same record type as IPNC_GetDevAlarmList, but takes its filter as loose
// arguments. The two times are 64-bit and stand between plain ints, which convert silently, so a
// misplaced argument is not reported by the compiler.
PEMBROOK_API int IPNC_QueryNoReadAlarmInfo(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                           char value, const char* text1, const char* text2,
                                           int value1, int64_t beginTime, int64_t endTime,
                                           int value2, int value3, void* user, int reserved);
// Works on the read marks of the platform's alarm log, where alarmKey identifies the alarm; an
// alarm pushed without a key is given a made-up one.
PEMBROOK_API int IPNC_SetAlarmInfoReaded(ConstResultCallback callback, const char* alarmKey,
                                         void* user, int reserved);
PEMBROOK_API int IPNC_GetDayAlarms(ValueResultCallback callback, int64_t day, void* user,
                                   int reserved);
PEMBROOK_API int IPNC_SetAlarmEnable(ConstResultCallback callback, const char* devId, char value1,
                                     char value2, const void* user, int reserved);
PEMBROOK_API int IPNC_GetAlarmEnable(ConstValueResultCallback callback, const char* devId,
                                     char value, const void* user, int reserved);
PEMBROOK_API int IPNC_SnapshotAlarmPic(AlarmPictureCallback callback, char* devId, int64_t time,
                                       int value1, int value2, void* user, int reserved);
PEMBROOK_API int IPNC_GetDevOnOfflineLogList(
    ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
    _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user, int reserved);
PEMBROOK_API int IPNC_GetClubUserPayLogList(
    ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
    _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user, int reserved);
PEMBROOK_API int IPNC_GetExpiredDevList(ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
                                        _GET_EXPIRED_DEVLIST_REQUEST* request, void* user,
                                        int reserved);
// Reads one block, chosen by its type code. A block never written still has an answer: the
// contents the device starts with, which are zeros for most types but real contents for a
// recorder's video and security blocks.
PEMBROOK_API int IPNC_GetDevParam(GetParamCallback callback, char* devId, int type, void* user,
                                  int reserved);
PEMBROOK_API int IPNC_SetDevParam(SetParamCallback callback, char* devId, char* data, int length,
                                  int type, void* user, int reserved);
// The request is a frame that begins with an 8-byte header, so length covers header and body
// together. user stands before value here, leaving two ints at the end: the call finishes with
// user, value, 0.
PEMBROOK_API int IPNC_ExtGetDevParam(ExtGetParamCallback callback, char* devId, char* data,
                                     int length, void* user, int value, int reserved);
PEMBROOK_API int IPNC_ExtSetDevParam(ResultCallback callback, char* devId, char* data, int length,
                                     void* user, int reserved);
// No device id is passed beside the data, unlike IPNC_ExtGetDevParam; otherwise the argument order
// is the same, with user ahead of value.
PEMBROOK_API int IPNC_ExtGetDataInfo(ExtGetParamCallback callback, char* data, int length,
                                     void* user, int value, int reserved);
PEMBROOK_API int IPNC_ExtSetDataInfo(ResultCallback callback, char* data, int length, void* user,
                                     int reserved);
// One of the two roads to the alarm hosts, carrying their settings as typed XML. A request for a
// device that is no alarm host gets no reply, so a caller cannot rely on the callback to end its
// wait and needs a limit of its own.
PEMBROOK_API int IPNC_SmartControl(SmartControlCallback callback, const char* requestText,
                                   const void* user, int reserved);
PEMBROOK_API int IPNC_RestoreFactorySettings(ResultCallback callback, char* devId,
                                             unsigned int value, void* user, int reserved);
PEMBROOK_API int IPNC_DevRestoreFactory(ConstResultCallback callback,
                                        _DEVICE_RESTORE_FACTORY* request, void* user, int reserved);
// The callback comes several times for one request: progress arrives as -10 with 10, 55 and 100, a
// quarter second apart, and then the outcome, 0 by default. user must stay valid through all of
// them, so release it on the outcome and not on the first call. In mode 0 the file has to open,
// otherwise outcome 1 comes at once. A silent upgrade brings no outcome.
PEMBROOK_API int IPNC_UpdateDev(UpgradeProgressCallback callback, char* devId, unsigned char value,
                                char* text, void* user, int reserved);
// Each value is one byte, so a larger int is cut without an error: 300 arrives as 44. Check ranges
// before the call.
PEMBROOK_API int IPNC_PTZCtl(ResultCallback callback, char* devId, unsigned char value1,
                             unsigned char value2, unsigned char value3, unsigned char value4,
                             void* user, int reserved);
PEMBROOK_API int IPNC_SetChannelAnalog(ResultCallback callback, char* devId, unsigned char channel,
                                       _CHANNEL_ANALOG* analog, void* user, int reserved);
PEMBROOK_API int IPNC_GetChannelAnalog(ResponseCallback<_CHANNEL_ANALOG> callback, char* devId,
                                       unsigned char channel, void* user, int reserved);
// Has the parameter list of IPNC_GetChannelAnalog: no _CHANNEL_ANALOG goes in and one comes back
// through the callback. Values of the caller's own go through IPNC_SetChannelAnalog.
PEMBROOK_API int IPNC_SetChannelAna(ResponseCallback<_CHANNEL_ANALOG> callback, char* devId,
                                    unsigned char channel, void* user, int reserved);
PEMBROOK_API int IPNC_GetRecordDateInfo(ResponseCallback<_REPLAYDATEINFORES> callback,
                                        const char* devId, int value1, int value2, int value3,
                                        int value4, void* user, int reserved);
PEMBROOK_API int IPNC_GetRecordDateTimeInfo(ResponseCallback<_REPLAY_TIMELINE_RES> callback,
                                            const char* devId, int value1, _REPLAYDATE* date,
                                            int value2, void* user, int reserved);
PEMBROOK_API int IPNC_GetDevPos(ResponseCallback<_GETDEVPOSINFO> callback, char* devId,
                                unsigned char value1, unsigned char value2, void* user,
                                int reserved);
PEMBROOK_API int IPNC_GetRelateIpc(ResponseCallback<_GETRELATEINFO> callback, char* devId,
                                   short value1, unsigned char value2, int value3, int value4,
                                   void* user, int reserved);
PEMBROOK_API int IPNC_SetRelateIpc(ResultCallback callback, char* devId, _RELATEIPC* relate,
                                   void* user, int reserved);
PEMBROOK_API int IPNC_GetLogicAreaInfo(ResponseCallback<_GETLOGICAREAINFO> callback, char* devId,
                                       short value1, unsigned char value2, int value3, int value4,
                                       void* user, int reserved);
PEMBROOK_API int IPNC_OperateLogicAreaInfo(ValueResultCallback callback, char* devId,
                                           _LOGICAREAINFO* area, unsigned char operation,
                                           void* user, int reserved);
// value3 and value4 hold 0 to 65535, and a larger int wraps: 70000 arrives as 4464. text1 and
// text2 have the same type, so only their position tells them apart.
PEMBROOK_API int IPNC_SetFishEyePresetPos(ValueResultCallback callback, char* devId, char value1,
                                          int value2, char* text1, unsigned short value3,
                                          unsigned short value4, char* text2, char value5,
                                          void* user, int reserved);
// The first two values are int then char, the reverse of IPNC_SetFishEyePresetPos, which takes
// char then int. Both orders compile, so arguments copied from one call to the other land in the
// wrong places.
PEMBROOK_API int IPNC_GetFishEyePresetPos(ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback,
                                          char* devId, int value1, char value2, int value3,
                                          int value4, void* user, int reserved);

}  // extern "C"

// Live, playback, talk and P2P streams and local recording.
#include "Pembrook/PembrookStreams.h"
