// The forwarding exports: each hands its arguments unchanged to the Pembrook call of the same
// name with the trailing 0 and returns Pembrook's result. They take no lock.
#include "Ostrel/Ostrel.h"
#include "Pembrook/Pembrook.h"
#include "SdkContext.h"

extern "C" {

// After the four callbacks come two plain char* parameters, account and password. The compiler
// would accept them swapped, so their order here must match Pembrook's. No text is copied here:
// Pembrook receives the caller's own pointers.
OSTREL_API int OSTREL_CALL OSTREL_LoginPlatform(LoginResultCallback callback,
                                                AlarmInfoCallback alarmCallback,
                                                AlarmHostStatusCallback alarmHostStatusCallback,
                                                DevStatusCallback devStatusCallback, char* account,
                                                char* password, void* user) {
    // Every export opens with this guard. Without an SdkContext the call ends here with 0 and the
    // callback is not handed on, so a caller must not wait for it after such a 0.
    if (!SdkContext::Exists()) return 0;
    return IPNC_LoginPlatform(callback, alarmCallback, alarmHostStatusCallback, devStatusCallback,
                              account, password, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_LogoutPlatform(ResultCallback callback, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_LogoutPlatform(callback, user, 0);
}

// mode is a single char between account and user; it is not range-checked here, so whatever value
// the caller gives reaches Pembrook.
OSTREL_API int OSTREL_CALL OSTREL_GetSecurityCode(ResultCallback callback, char* account, char mode,
                                                  void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetSecurityCode(callback, account, mode, user, 0);
}

// The text argument is a code, where GetSecurityCode takes an account. Both are char*, so the
// compiler cannot tell one from the other.
OSTREL_API int OSTREL_CALL OSTREL_WeChatSecurityCode(ResultCallback callback, char* code,
                                                     void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_WeChatSecurityCode(callback, code, user, 0);
}

// Unlike the request pointers further down, info is a reference, so a caller has no null to pass
// and must have an object ready.
OSTREL_API int OSTREL_CALL OSTREL_RegisterUser(ResultCallback callback, _REGNEWACCOUNTINFO& info,
                                               void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_RegisterUser(callback, info, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_AddNewAccount(ResultCallback callback, _ADDNEWACCOUNTINFO& info,
                                                void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_AddNewAccount(callback, info, user, 0);
}

// Shares its struct type and parameter list with AddNewAccount. A change to _ADDNEWACCOUNTINFO
// affects adding and modifying alike, and calling the wrong one of the two compiles.
OSTREL_API int OSTREL_CALL OSTREL_ModifyAccountInfo(ResultCallback callback,
                                                    _ADDNEWACCOUNTINFO& info, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ModifyAccountInfo(callback, info, user, 0);
}

// The response struct is the template argument of the callback and the request comes in by
// pointer. A null request is not stopped here, since the guard looks at the context and nothing
// else.
OSTREL_API int OSTREL_CALL
OSTREL_GetAccountInfo(ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                      _GET_ACCOUNT_INFO_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetAccountInfo(callback, request, user, 0);
}

// DeleteAccount, ChangeUserType and WeChatUnbind have the same parameter list, so the IPNC_ name
// in the body is what decides which operation runs. Check it first when copying one of them.
OSTREL_API int OSTREL_CALL OSTREL_DeleteAccount(ResultCallback callback, char* account,
                                                void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_DeleteAccount(callback, account, user, 0);
}

// The new type is not a parameter: besides callback, user and the trailing 0, the account is all
// that Pembrook gets.
OSTREL_API int OSTREL_CALL OSTREL_ChangeUserType(ResultCallback callback, char* account,
                                                 void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ChangeUserType(callback, account, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_WeChatUnbind(ResultCallback callback, char* account, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_WeChatUnbind(callback, account, user, 0);
}

// Takes a RightsTextCallback where ModifyJurisdiction takes a ResultCallback, so check the
// signature before sharing a handler between them.
OSTREL_API int OSTREL_CALL OSTREL_GetJurisdiction(RightsTextCallback callback, char* account,
                                                  void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetJurisdiction(callback, account, user, 0);
}

// The const fixes the parameter itself, not the characters, so rightsText still points at writable
// text.
OSTREL_API int OSTREL_CALL OSTREL_ModifyJurisdiction(ResultCallback callback, char* account,
                                                     char* const rightsText, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ModifyJurisdiction(callback, account, rightsText, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_GetAreaList(ResponseCallback<_AREA_NODE> callback, char listType,
                                              void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetAreaList(callback, listType, user, 0);
}

// The int is the parent's id here but the area's own id in ModifyAreaInfo. The rest of the input
// has the same types, so mixing up the two ids goes unnoticed by the compiler.
OSTREL_API int OSTREL_CALL OSTREL_AddArea(ValueResultCallback callback, int parentId, char* name,
                                          void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_AddArea(callback, parentId, name, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_ModifyAreaInfo(ResultCallback callback, int areaId, char* name,
                                                 void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ModifyAreaInfo(callback, areaId, name, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_DeleteArea(ResultCallback callback, int areaId, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_DeleteArea(callback, areaId, user, 0);
}

// listType and value are neighbours of type char; swapping them would compile and change the
// query.
OSTREL_API int OSTREL_CALL OSTREL_GetDevList(ResponseCallback<_DEVICE_NODE> callback, char listType,
                                             char value, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevList(callback, listType, value, user, 0);
}

// The const in the template argument sets this callback apart from that of GetDevList, so a
// handler written for that list may not fit here.
OSTREL_API int OSTREL_CALL OSTREL_GetDevChnnlInfo(ResponseCallback<const _DEVICE_NODE> callback,
                                                  const char* devId, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevChnnlInfo(callback, devId, user, 0);
}

// channel is an int here but an unsigned char in the channel analog exports below. 256 passes
// through this call intact, while there it would arrive as 0.
OSTREL_API int OSTREL_CALL OSTREL_ModifyChannelName(ResultCallback callback, char* devId,
                                                    int channel, char* name, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ModifyChannelName(callback, devId, channel, name, user, 0);
}

// user is const void* here, as in BatchGetDevStatus, SetAlarmEnable, GetAlarmEnable and
// SmartControl; the other exports take void*. A void* converts to const void* implicitly, but not
// the other way round.
OSTREL_API int OSTREL_CALL OSTREL_GetDevStatus(GetDevStatusCallback callback, const char* devId,
                                               const void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevStatus(callback, devId, user, 0);
}

// A bare pointer carries no length, so the caller has to keep count in step with the array at
// nodes.
OSTREL_API int OSTREL_CALL OSTREL_BatchGetDevStatus(BatchDevStatusCallback callback, int count,
                                                    _DEVICE_STATUS_NODE* nodes, const void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_BatchGetDevStatus(callback, count, nodes, user, 0);
}

// operation is an unsigned char, so an int argument is reduced to 0 to 255 at the call: 257
// arrives as 1.
OSTREL_API int OSTREL_CALL OSTREL_DistributionDev(ResultCallback callback,
                                                  _PREDISTRIBUTIONDEV* record,
                                                  unsigned char operation, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_DistributionDev(callback, record, operation, user, 0);
}

// Takes the same record type as DistributionDev and ProcessPredistributionDev but no operation
// byte, so a caller cannot select a variant through a separate argument.
OSTREL_API int OSTREL_CALL OSTREL_SubmitPredistributionDev(ResultCallback callback,
                                                           _PREDISTRIBUTIONDEV* record,
                                                           void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SubmitPredistributionDev(callback, record, user, 0);
}

OSTREL_API int OSTREL_CALL
OSTREL_GetPredistributionDevList(ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
                                 _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetPredistributionDevList(callback, request, user, 0);
}

// operation comes before text and both come after the record. Pembrook expects the same order, so
// a reordered signature must not carry over into the call.
OSTREL_API int OSTREL_CALL OSTREL_ProcessPredistributionDev(ResultCallback callback,
                                                            _PREDISTRIBUTIONDEV* record,
                                                            unsigned char operation, char* text,
                                                            void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ProcessPredistributionDev(callback, record, operation, text, user, 0);
}

// One export serves binding and unbinding, and no argument of its own selects between them, so the
// choice has to travel inside request.
OSTREL_API int OSTREL_CALL
OSTREL_BindOrUnbindDev(ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback,
                       _BIND_DEV_TO_USER_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_BindOrUnbindDev(callback, request, user, 0);
}

// devId is const char* here, so a string literal or the result of c_str() can be passed. Exports
// with a char* devId need writable text or a cast.
OSTREL_API int OSTREL_CALL OSTREL_GetBindedUserListByDevID(
    ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback, const char* devId,
    unsigned char value, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetBindedUserListByDevID(callback, devId, value, user, 0);
}

OSTREL_API int OSTREL_CALL
OSTREL_GetUserSampleInfoList(ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback,
                             unsigned char value, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetUserSampleInfoList(callback, value, user, 0);
}

// The spelling ESPONSE is part of the type's identifier; changing it here alone would break the
// build.
OSTREL_API int OSTREL_CALL OSTREL_GetAvailableBindDevList(
    ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback, unsigned char value1,
    unsigned char value2, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetAvailableBindDevList(callback, value1, value2, user, 0);
}

// value and count are neighbours that convert to each other implicitly, so a swapped pair
// compiles: a count of 2 would silently end up as value.
OSTREL_API int OSTREL_CALL OSTREL_AddDevices(StorageResultCallback callback, unsigned int value,
                                             int count, _DEVICE_INIT_STORAGE_NODE* nodes,
                                             void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_AddDevices(callback, value, count, nodes, user, 0);
}

// Shares the callback and node types with AddDevices but lacks its unsigned int, so count moves up
// to second place.
OSTREL_API int OSTREL_CALL OSTREL_DevsStorageInit(StorageResultCallback callback, int count,
                                                  _DEVICE_INIT_STORAGE_NODE* nodes, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_DevsStorageInit(callback, count, nodes, user, 0);
}

// Reuses the callback type of ExtGetDevParam and ExtGetDataInfo, so a change made to
// ExtGetParamCallback for those reaches this export too.
OSTREL_API int OSTREL_CALL OSTREL_QuerySubDev(ExtGetParamCallback callback, char* devId,
                                              void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_QuerySubDev(callback, devId, user, 0);
}

// request is a non-const pointer, so the signature leaves Pembrook free to write to the caller's
// struct.
OSTREL_API int OSTREL_CALL OSTREL_UpdateAlarmInfo(ResultCallback callback,
                                                  _UPDATE_DEV_ALARMINFO_REQUEST* request,
                                                  void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_UpdateAlarmInfo(callback, request, user, 0);
}

OSTREL_API int OSTREL_CALL
OSTREL_GetDevAlarmList(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                       _GET_DEV_ALARMLIST_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevAlarmList(callback, request, user, 0);
}

// Eight loose arguments take the place of the request struct of GetDevAlarmList, while the
// response type is the same. text1 and text2, beginTime and endTime, value2 and value3 are
// neighbouring pairs of equal type; a swap within a pair compiles, so keep signature and call in
// the same order.
OSTREL_API int OSTREL_CALL
OSTREL_QueryNoReadAlarmInfo(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, char value,
                            const char* text1, const char* text2, int value1, int64_t beginTime,
                            int64_t endTime, int value2, int value3, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_QueryNoReadAlarmInfo(callback, value, text1, text2, value1, beginTime, endTime,
                                     value2, value3, user, 0);
}

// The alarm is named by a text key alone, with no device id beside it.
OSTREL_API int OSTREL_CALL OSTREL_SetAlarmInfoReaded(ConstResultCallback callback,
                                                     const char* alarmKey, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetAlarmInfoReaded(callback, alarmKey, user, 0);
}

// day is passed on as it is, with no unit or time zone applied, so the caller has to supply the
// form that Pembrook reads.
OSTREL_API int OSTREL_CALL OSTREL_GetDayAlarms(ValueResultCallback callback, int64_t day,
                                               void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDayAlarms(callback, day, user, 0);
}

// Two chars follow devId here against one in GetAlarmEnable, so the argument lists of setter and
// getter do not line up past devId.
OSTREL_API int OSTREL_CALL OSTREL_SetAlarmEnable(ConstResultCallback callback, const char* devId,
                                                 char value1, char value2, const void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetAlarmEnable(callback, devId, value1, value2, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_GetAlarmEnable(ConstValueResultCallback callback,
                                                 const char* devId, char value, const void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetAlarmEnable(callback, devId, value, user, 0);
}

// time needs its 64 bits. Put in the place of one of the int values it would be narrowed:
// 4294967297 would become 1.
OSTREL_API int OSTREL_CALL OSTREL_SnapshotAlarmPic(AlarmPictureCallback callback, char* devId,
                                                   int64_t time, int value1, int value2,
                                                   void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SnapshotAlarmPic(callback, devId, time, value1, value2, user, 0);
}

// This export and the next two have the same shape: response callback, request pointer, user.
// Their struct types differ, so the compiler rejects a request handed to the wrong one.
OSTREL_API int OSTREL_CALL
OSTREL_GetDevOnOfflineLogList(ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
                              _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevOnOfflineLogList(callback, request, user, 0);
}

OSTREL_API int OSTREL_CALL
OSTREL_GetClubUserPayLogList(ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
                             _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetClubUserPayLogList(callback, request, user, 0);
}

OSTREL_API int OSTREL_CALL
OSTREL_GetExpiredDevList(ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
                         _GET_EXPIRED_DEVLIST_REQUEST* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetExpiredDevList(callback, request, user, 0);
}

// Calls with reserved set to 5 and to 0 have the same effect; the parameter exists in the
// signature alone.
OSTREL_API int OSTREL_CALL OSTREL_GetDevParam(GetParamCallback callback, char* devId, int type,
                                              void* user, int reserved) {
    if (!SdkContext::Exists()) return 0;
    // The caller's own last int never reaches Pembrook.
    return IPNC_GetDevParam(callback, devId, type, user, 0);
}

// length and type are both int and adjacent. Swapped, they would still compile, and the type
// number would be passed as the length of data.
OSTREL_API int OSTREL_CALL OSTREL_SetDevParam(SetParamCallback callback, char* devId, char* data,
                                              int length, int type, void* user, int reserved) {
    if (!SdkContext::Exists()) return 0;
    // The caller's own last int never reaches Pembrook.
    return IPNC_SetDevParam(callback, devId, data, length, type, user, 0);
}

// Here the caller's last int does count: value goes to Pembrook after user, and the fixed 0
// follows it as the seventh argument. Treating it like reserved in GetDevParam would lose what the
// caller asked for.
OSTREL_API int OSTREL_CALL OSTREL_ExtGetDevParam(ExtGetParamCallback callback, char* devId,
                                                 char* data, int length, void* user, int value) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ExtGetDevParam(callback, devId, data, length, user, value, 0);
}

// Has no value parameter, so the fixed 0 comes directly after user and the tail of the
// ExtGetDevParam call cannot be copied here.
OSTREL_API int OSTREL_CALL OSTREL_ExtSetDevParam(ResultCallback callback, char* devId, char* data,
                                                 int length, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ExtSetDevParam(callback, devId, data, length, user, 0);
}

// Without a device id, data moves up to second place; the tail of user, value and 0 is that of
// ExtGetDevParam.
OSTREL_API int OSTREL_CALL OSTREL_ExtGetDataInfo(ExtGetParamCallback callback, char* data,
                                                 int length, void* user, int value) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ExtGetDataInfo(callback, data, length, user, value, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_ExtSetDataInfo(ResultCallback callback, char* data, int length,
                                                 void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_ExtSetDataInfo(callback, data, length, user, 0);
}

// No length goes with requestText, so the text has to mark its own end with a terminating null.
OSTREL_API int OSTREL_CALL OSTREL_SmartControl(SmartControlCallback callback,
                                               const char* requestText, const void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SmartControl(callback, requestText, user, 0);
}

// value is unsigned, so a negative int wraps on the way in: -1 arrives as 4294967295.
OSTREL_API int OSTREL_CALL OSTREL_RestoreFactorySettings(ResultCallback callback, char* devId,
                                                         unsigned int value, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_RestoreFactorySettings(callback, devId, value, user, 0);
}

// Takes its input as one struct, where RestoreFactorySettings takes a device id and a number. The
// two reach different Pembrook calls and also differ in callback type, so one is no drop-in for
// the other.
OSTREL_API int OSTREL_CALL OSTREL_DevRestoreFactory(ConstResultCallback callback,
                                                    _DEVICE_RESTORE_FACTORY* request, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_DevRestoreFactory(callback, request, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_UpdateDev(UpgradeProgressCallback callback, char* devId,
                                            unsigned char value, char* text, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_UpdateDev(callback, devId, value, text, user, 0);
}

// With four unsigned chars in a row the compiler cannot catch a changed order, and larger numbers
// lose their high bits: 300 arrives as 44.
OSTREL_API int OSTREL_CALL OSTREL_PTZCtl(ResultCallback callback, char* devId, unsigned char value1,
                                         unsigned char value2, unsigned char value3,
                                         unsigned char value4, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_PTZCtl(callback, devId, value1, value2, value3, value4, user, 0);
}

// The struct travels inwards by pointer here, while GetChannelAnalog uses the same type for its
// callback; a change to _CHANNEL_ANALOG touches both directions.
OSTREL_API int OSTREL_CALL OSTREL_SetChannelAnalog(ResultCallback callback, char* devId,
                                                   unsigned char channel, _CHANNEL_ANALOG* analog,
                                                   void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetChannelAnalog(callback, devId, channel, analog, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_GetChannelAnalog(ResponseCallback<_CHANNEL_ANALOG> callback,
                                                   char* devId, unsigned char channel, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetChannelAnalog(callback, devId, channel, user, 0);
}

// The parameter list equals that of GetChannelAnalog: a channel goes in and no _CHANNEL_ANALOG
// does. A caller with settings to pass needs SetChannelAnalog.
OSTREL_API int OSTREL_CALL OSTREL_SetChannelAna(ResponseCallback<_CHANNEL_ANALOG> callback,
                                                char* devId, unsigned char channel, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetChannelAna(callback, devId, channel, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_GetRecordDateInfo(ResponseCallback<_REPLAYDATEINFORES> callback,
                                                    const char* devId, int value1, int value2,
                                                    int value3, int value4, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetRecordDateInfo(callback, devId, value1, value2, value3, value4, user, 0);
}

// date sits between the two ints. A misplaced pointer fails to compile, a check that the four
// plain ints of GetRecordDateInfo do not give.
OSTREL_API int OSTREL_CALL
OSTREL_GetRecordDateTimeInfo(ResponseCallback<_REPLAY_TIMELINE_RES> callback, const char* devId,
                             int value1, _REPLAYDATE* date, int value2, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetRecordDateTimeInfo(callback, devId, value1, date, value2, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_GetDevPos(ResponseCallback<_GETDEVPOSINFO> callback, char* devId,
                                            unsigned char value1, unsigned char value2,
                                            void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetDevPos(callback, devId, value1, value2, user, 0);
}

// value1 is a short and value2 an unsigned char, while the last two are full ints. 70000 given as
// value1 would typically arrive as 4464.
OSTREL_API int OSTREL_CALL OSTREL_GetRelateIpc(ResponseCallback<_GETRELATEINFO> callback,
                                               char* devId, short value1, unsigned char value2,
                                               int value3, int value4, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetRelateIpc(callback, devId, value1, value2, value3, value4, user, 0);
}

OSTREL_API int OSTREL_CALL OSTREL_SetRelateIpc(ResultCallback callback, char* devId,
                                               _RELATEIPC* relate, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetRelateIpc(callback, devId, relate, user, 0);
}

// The inputs have the same types as those of GetRelateIpc; the response type in the callback is
// what keeps the two apart at compile time.
OSTREL_API int OSTREL_CALL OSTREL_GetLogicAreaInfo(ResponseCallback<_GETLOGICAREAINFO> callback,
                                                   char* devId, short value1, unsigned char value2,
                                                   int value3, int value4, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetLogicAreaInfo(callback, devId, value1, value2, value3, value4, user, 0);
}

// Uses a ValueResultCallback, unlike SetRelateIpc with its ResultCallback. The operation byte
// follows the struct and is forwarded without a range check.
OSTREL_API int OSTREL_CALL OSTREL_OperateLogicAreaInfo(ValueResultCallback callback, char* devId,
                                                       _LOGICAREAINFO* area,
                                                       unsigned char operation, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_OperateLogicAreaInfo(callback, devId, area, operation, user, 0);
}

// value3 and value4 are unsigned shorts between the two texts, so they hold at most 65535; 65536
// would arrive as 0.
OSTREL_API int OSTREL_CALL OSTREL_SetFishEyePresetPos(ValueResultCallback callback, char* devId,
                                                      char value1, int value2, char* text1,
                                                      unsigned short value3, unsigned short value4,
                                                      char* text2, char value5, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_SetFishEyePresetPos(callback, devId, value1, value2, text1, value3, value4, text2,
                                    value5, user, 0);
}

// Here an int comes before a char, while SetFishEyePresetPos has the char first. Both convert
// implicitly, so arguments copied in the setter's order would compile and reach Pembrook in the
// wrong places.
OSTREL_API int OSTREL_CALL
OSTREL_GetFishEyePresetPos(ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback, char* devId,
                           int value1, char value2, int value3, int value4, void* user) {
    if (!SdkContext::Exists()) return 0;
    return IPNC_GetFishEyePresetPos(callback, devId, value1, value2, value3, value4, user, 0);
}

}  // extern "C"
