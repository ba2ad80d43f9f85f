/*
 * Declares a flat interface for platform login, live video, playback, talk, local recording,
 * alarms and device administration. A program runs OSTREL_Init first and then issues requests;
 * where an export takes a callback and a user value, the answer arrives through that callback, so
 * whatever user points to must still exist then and be usable from a platform thread. Live and
 * playback streams are named by device id and channel, P2P sessions by an opaque pointer. Requests
 * and replies use the fixed byte layouts of OstrelRecords.h, so changing a record changes this
 * interface even though no signature changes. The callback templates and reference parameters need
 * a C++ compiler despite the C linkage.
 */
#pragma once
// Ostrel: the one door of the suite to the platform server. Every export returns 0 (null for
// OSTREL_RequestP2PStream) and calls no callback until OSTREL_Init has run. A forwarding export
// returns Pembrook's own result: 1 means issued, and then its callback comes once on a platform
// thread; any other value means not issued and no callback comes.
#include <cstdint>

#include "Ostrel/OstrelCallbacks.h"
#include "Ostrel/OstrelRecords.h"
#include "platform/WinTypes.h"

// Each export carries this marker, so how the functions are made visible is decided here alone.
#define OSTREL_API TARSEL_EXPORT
// The exports were declared with the caller-cleans convention; there is one convention here.
#define OSTREL_CALL

extern "C" {

// --- Start and stop ------------------------------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_Init();
OSTREL_API int OSTREL_CALL OSTREL_UnInit();
// Stored only; nothing calls it.
OSTREL_API void OSTREL_CALL OSTREL_SetRegServerConnStateCallback(ConnStateCallback callback,
                                                                 void* user);

// --- Live streams --------------------------------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_StartPreView(PreviewResultCallback callback, char* devId,
                                               int streamSelector, int channel, void* window,
                                               char* connText1, char* connText2, void* user);
// Names the window as well as the device and channel, so it can address one view of a channel.
OSTREL_API int OSTREL_CALL OSTREL_StopPreView(ResultCallback callback, char* devId, int channel,
                                              void* window, void* user);
// Has no callback and no user value: the returned int is the only answer a caller gets.
// OSTREL_SwitchVideo works the same way.
OSTREL_API int OSTREL_CALL OSTREL_SuspendPreView(const char* devId, int channel, int pause);
// Takes no window, unlike OSTREL_StopPreView, so the request concerns the device's channel and
// cannot single out one of its views.
OSTREL_API int OSTREL_CALL OSTREL_ClosePreView(ResultCallback callback, char* devId, int channel,
                                               void* user);
OSTREL_API int OSTREL_CALL OSTREL_SwitchVideo(char* devId, int channel, void* window);
OSTREL_API int OSTREL_CALL OSTREL_SwitchVoiceState(ResultCallback callback, const char* devId,
                                                   int channel, int on, void* user);

// --- Playback sessions ---------------------------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_StartRePlay(ReplayTimeCallback callback, const char* devId,
                                              int channel, _REPLAYDATE* date,
                                              _REPLAY_TIME* time, int value1, int value2,
                                              void* window, char* filePath, void* user);
// Starting a playback hands out no session handle, so the caller must keep the device id and
// channel it started with. None of the playback exports below has a parameter that could tell two
// playbacks of the same channel apart.
OSTREL_API int OSTREL_CALL OSTREL_StopRePlay(ResultCallback callback, const char* devId,
                                             int channel, void* user);
OSTREL_API int OSTREL_CALL OSTREL_SetRePlayRate(ResultCallback callback, const char* devId,
                                                int channel, int rate, void* user);
// The frame-step exports have no callback, whereas a rate change reports its completion through
// one. A caller that steps frames has only the return value to go by.
OSTREL_API int OSTREL_CALL OSTREL_OneFrameRePlay(const char* devId, int channel, int type);
OSTREL_API int OSTREL_CALL OSTREL_PosOneFrameRePlay(const char* devId, int channel,
                                                    int position);

// --- Two-way talk --------------------------------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_StartTalk(ResultCallback callback, const char* devId,
                                            void* user);
// Talk is addressed by the device alone, without a channel, so start and stop pair up by devId.
OSTREL_API int OSTREL_CALL OSTREL_StopTalk(ResultCallback callback, const char* devId,
                                           void* user);

// --- P2P sessions --------------------------------------------------------------------------------
OSTREL_API void* OSTREL_CALL OSTREL_RequestP2PStream(P2PStreamCallback callback, char* devId,
                                                     int channel, int streamSelector,
                                                     char* text1, char* text2, void* user);
// Takes the session pointer, not a device id. OSTREL_RequestP2PStream returns null when
// OSTREL_Init has not run, so test for null before keeping its result.
OSTREL_API int OSTREL_CALL OSTREL_CloseP2PStream(void* session);
// The callback reports its session as a long while the exports take a pointer; use user to find
// the caller's own object.
OSTREL_API int OSTREL_CALL OSTREL_PlayP2PStream(P2PPlayCallback callback, void* session,
                                                void* window, void* user);
// The session and window are the pair given to OSTREL_PlayP2PStream; OSTREL_CloseP2PStream takes
// the session alone.
OSTREL_API int OSTREL_CALL OSTREL_StopP2PPlay(void* session, void* window);

// --- Local recording, snapshots, record disks, volume and fisheye views --------------------------
OSTREL_API int OSTREL_CALL OSTREL_Snapshot(SnapshotCallback callback, void* window, void* user);
// No disk or path is passed. The nRecordValue of the record-disk settings accompanies each
// recording start instead. There is no callback, so the return value is the whole answer.
OSTREL_API int OSTREL_CALL OSTREL_StartRecord(const char* devId, int channel, int streamSelector,
                                              const char* text1, const char* text2);
// The stream selector is part of what names a recording, so pass the same device id, channel and
// selector as at the start.
OSTREL_API int OSTREL_CALL OSTREL_StopRecord(const char* devId, int channel, int streamSelector);
// info points to the caller's own 208-byte record. Read it before calling
// OSTREL_WriteDiskConfigInfo, which takes the whole record and has no way to mark single fields as
// changed.
OSTREL_API int OSTREL_CALL OSTREL_ReadDiskConfigInfo(_RECORDDISKINFO* info);
// The texts in the record are in the system code page, not UTF-8. A drive entry has 6 bytes
// including the NUL, so "D:" uses 3 of them.
OSTREL_API int OSTREL_CALL OSTREL_WriteDiskConfigInfo(_RECORDDISKINFO* info);
// volume: low 16 bits left, high 16 bits right. kind 0 talk, 1 live stream, 2 playback session.
OSTREL_API int OSTREL_CALL OSTREL_SetOutVolume(const char* devId, int streamSelector, int channel,
                                               unsigned long volume, int kind);
// Uses the packing described above: 0x80004000 means left 0x4000 (volume & 0xFFFF) and right
// 0x8000 ((volume >> 16) & 0xFFFF). Pass the same kind as when setting, since talk, live and
// playback are told apart only by it.
OSTREL_API int OSTREL_CALL OSTREL_GetOutVolume(const char* devId, int streamSelector, int channel,
                                               unsigned long* volume, int kind);
OSTREL_API int OSTREL_CALL OSTREL_PlayFishEye(ResultCallback callback, char* devId,
                                              int streamSelector, int channel, void* shownWindow,
                                              void* viewWindow1, void* viewWindow2,
                                              void* viewWindow3, void* viewWindow4, void* user);
// Takes a device id, stream selector and channel like OSTREL_PlayFishEye, and not the session
// pointer that OSTREL_PlayP2PStream needs.
OSTREL_API int OSTREL_CALL OSTREL_P2pPlayFishEye(ResultCallback callback, char* devId,
                                                 int streamSelector, int channel,
                                                 void* shownWindow, void* viewWindow1,
                                                 void* viewWindow2, void* viewWindow3,
                                                 void* viewWindow4, void* user);

// --- Exports that do nothing and return 0 (null) -------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_FishEyeMouseEvent(void*, void*, int, int, int);
OSTREL_API int OSTREL_CALL OSTREL_P2pFishEyeMouseEvent(void*, void*, void*, int, int, int);
// The callback passed here is never called, so a caller must not wait for it. The 0 returned reads
// as "not issued", which fits.
OSTREL_API int OSTREL_CALL OSTREL_StopPlayFishEye(ResultCallback, char*, int, int, void*, void*);
OSTREL_API int OSTREL_CALL OSTREL_StopP2pPlayFishEye(ResultCallback, void*, void*, void*);
// The callback never runs, so no password is ever delivered through it.
OSTREL_API int OSTREL_CALL OSTREL_GetUserPassword(PasswordCallback, char*, void*);
OSTREL_API void* OSTREL_CALL OSTREL_StartRecordAudio(char*, int);

// --- Forwarding exports: login and accounts ------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_LoginPlatform(LoginResultCallback callback,
                                                AlarmInfoCallback alarmCallback,
                                                AlarmHostStatusCallback alarmHostStatusCallback,
                                                DevStatusCallback devStatusCallback,
                                                char* account, char* password, void* user);
// The alarm, alarm-host and device-status callbacks given at login have no user parameter; the
// user value passed here reaches only this call's completion.
OSTREL_API int OSTREL_CALL OSTREL_LogoutPlatform(ResultCallback callback, void* user);
// ResultCallback has no text argument: the answer tells whether the request worked, not what the
// code is.
OSTREL_API int OSTREL_CALL OSTREL_GetSecurityCode(ResultCallback callback, char* account,
                                                  char mode, void* user);
OSTREL_API int OSTREL_CALL OSTREL_WeChatSecurityCode(ResultCallback callback, char* code,
                                                     void* user);
// One record serves two purposes: byMode 0 registers and 1 resets the password. In a zero-filled
// record a forgotten byMode therefore means registration.
OSTREL_API int OSTREL_CALL OSTREL_RegisterUser(ResultCallback callback, _REGNEWACCOUNTINFO& info,
                                               void* user);
// accountType decides which union members count. For a device account (type 6) set serviceType and
// location; for an operations user set score and smsCount, which occupy the same bytes. Filling
// both sets overwrites one with the other.
OSTREL_API int OSTREL_CALL OSTREL_AddNewAccount(ResultCallback callback,
                                                _ADDNEWACCOUNTINFO& info, void* user);
// Takes the complete account record with no mark for changed fields, so begin with a copy of the
// current one from OSTREL_GetAccountInfo and alter only what should change.
OSTREL_API int OSTREL_CALL OSTREL_ModifyAccountInfo(ResultCallback callback,
                                                    _ADDNEWACCOUNTINFO& info, void* user);
// With countOnly set, the reply has a count and null nodes, so test nodes before walking them. For
// pages, a count of 70 with rowCount 32 needs firstRow 0, 32 and 64, the last page holding 6
// records. Copy the records inside the callback.
OSTREL_API int OSTREL_CALL OSTREL_GetAccountInfo(
    ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback, _GET_ACCOUNT_INFO_REQUEST* request,
    void* user);
OSTREL_API int OSTREL_CALL OSTREL_DeleteAccount(ResultCallback callback, char* account,
                                                void* user);
OSTREL_API int OSTREL_CALL OSTREL_ChangeUserType(ResultCallback callback, char* account,
                                                 void* user);
OSTREL_API int OSTREL_CALL OSTREL_WeChatUnbind(ResultCallback callback, char* account,
                                               void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetJurisdiction(RightsTextCallback callback, char* account,
                                                  void* user);
// The const applies to the pointer parameter, not to the characters, so the signature does not
// promise that the text stays unchanged.
OSTREL_API int OSTREL_CALL OSTREL_ModifyJurisdiction(ResultCallback callback, char* account,
                                                     char* const rightsText, void* user);

// --- Forwarding exports: areas, devices and distribution ----------------------------------------
// listType: the device list type (0 bound .. 6 shared by the account).
OSTREL_API int OSTREL_CALL OSTREL_GetAreaList(ResponseCallback<_AREA_NODE> callback,
                                              char listType, void* user);
// In the area list, top-level areas have parent id 0.
OSTREL_API int OSTREL_CALL OSTREL_AddArea(ValueResultCallback callback, int parentId,
                                          char* name, void* user);
// Has no parent parameter: it can change an area's name but cannot move the area.
OSTREL_API int OSTREL_CALL OSTREL_ModifyAreaInfo(ResultCallback callback, int areaId, char* name,
                                                 void* user);
OSTREL_API int OSTREL_CALL OSTREL_DeleteArea(ResultCallback callback, int areaId, void* user);
// Each node carries the size of the whole answer and its own place in it: with three devices
// nTotal is 3 and nIndex takes 0, 1 and 2. The list is complete once nTotal nodes have been
// copied.
OSTREL_API int OSTREL_CALL OSTREL_GetDevList(ResponseCallback<_DEVICE_NODE> callback,
                                             char listType, char value, void* user);
// The reply is const here, so a handler written for OSTREL_GetDevList has a different type. Read
// szChannelNames only when byHasChannelNames is not 0. The separator follows the last name too, so
// splitting a text of two names gives three pieces, the third empty.
OSTREL_API int OSTREL_CALL OSTREL_GetDevChnnlInfo(ResponseCallback<const _DEVICE_NODE> callback,
                                                  const char* devId, void* user);
// Channel names come back joined by DEVICE_CHANNEL_NAME_SEPARATOR, so a name containing that
// sequence would read as two names.
OSTREL_API int OSTREL_CALL OSTREL_ModifyChannelName(ResultCallback callback, char* devId,
                                                    int channel, char* name, void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetDevStatus(GetDevStatusCallback callback, const char* devId,
                                               const void* user);
// count is the number of entries in nodes. The callback brings a count and nodes of its own, valid
// only while it runs.
OSTREL_API int OSTREL_CALL OSTREL_BatchGetDevStatus(BatchDevStatusCallback callback, int count,
                                                    _DEVICE_STATUS_NODE* nodes,
                                                    const void* user);
OSTREL_API int OSTREL_CALL OSTREL_DistributionDev(ResultCallback callback,
                                                  _PREDISTRIBUTIONDEV* record,
                                                  unsigned char operation, void* user);
OSTREL_API int OSTREL_CALL OSTREL_SubmitPredistributionDev(ResultCallback callback,
                                                           _PREDISTRIBUTIONDEV* record,
                                                           void* user);
// Test the reply for null first, because that is how a row query ends; then test rows, which a
// count query leaves null. With rowCount 32, firstRow 32 asks for the second page.
OSTREL_API int OSTREL_CALL OSTREL_GetPredistributionDevList(
    ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user);
OSTREL_API int OSTREL_CALL OSTREL_ProcessPredistributionDev(ResultCallback callback,
                                                            _PREDISTRIBUTIONDEV* record,
                                                            unsigned char operation, char* text,
                                                            void* user);
// Each user ID in the list is followed by 0x1E: for "u1" and "u22" userCount is 2 and listLength
// is 2 + 1 + 3 + 1 = 7. Check for an empty selection before an unbinding, since operation 0
// without users removes every user of the device.
OSTREL_API int OSTREL_CALL OSTREL_BindOrUnbindDev(
    ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback, _BIND_DEV_TO_USER_REQUEST* request,
    void* user);
// This and the next two exports reply with the same 522-byte layout under three distinct types, so
// the compiler rejects a handler meant for another list. Here itemId is an account ID; in the
// bindable-device list it is a device ID.
OSTREL_API int OSTREL_CALL OSTREL_GetBindedUserListByDevID(
    ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback, const char* devId,
    unsigned char value, void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetUserSampleInfoList(
    ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback, unsigned char value,
    void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetAvailableBindDevList(
    ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback, unsigned char value1,
    unsigned char value2, void* user);
// nodes is a packed array of count entries of 18 bytes, so three devices take 54 bytes. In the
// callback, result speaks for the call and each node's own result for its device.
OSTREL_API int OSTREL_CALL OSTREL_AddDevices(StorageResultCallback callback, unsigned int value,
                                             int count, _DEVICE_INIT_STORAGE_NODE* nodes,
                                             void* user);
OSTREL_API int OSTREL_CALL OSTREL_DevsStorageInit(StorageResultCallback callback, int count,
                                                  _DEVICE_INIT_STORAGE_NODE* nodes, void* user);
// The callback gives the data with a length; rely on that length and not on a closing NUL.
OSTREL_API int OSTREL_CALL OSTREL_QuerySubDev(ExtGetParamCallback callback, char* devId,
                                              void* user);

// --- Forwarding exports: alarms and logs ---------------------------------------------------------
OSTREL_API int OSTREL_CALL OSTREL_UpdateAlarmInfo(ResultCallback callback,
                                                  _UPDATE_DEV_ALARMINFO_REQUEST* request,
                                                  void* user);
// A zero-filled request is not an unfiltered one: byState 0 selects alarms not yet processed, and
// any state needs 0xFF. wAlarmType is the other way round, 0 meaning all types. A count query sets
// byCountOnly to 1 with first index and count -1, and its answer is in nTotal.
OSTREL_API int OSTREL_CALL OSTREL_GetDevAlarmList(
    ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, _GET_DEV_ALARMLIST_REQUEST* request,
    void* user);
// Replies with the same record type as OSTREL_GetDevAlarmList, but takes its conditions as
// separate arguments.
OSTREL_API int OSTREL_CALL OSTREL_QueryNoReadAlarmInfo(
    ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, char value, const char* text1,
    const char* text2, int value1, int64_t beginTime, int64_t endTime, int value2, int value3,
    void* user);
// Pass the alarm's szAlarmKey as it was received; the field is 16 bytes.
OSTREL_API int OSTREL_CALL OSTREL_SetAlarmInfoReaded(ConstResultCallback callback,
                                                     const char* alarmKey, void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetDayAlarms(ValueResultCallback callback, int64_t day,
                                               void* user);
OSTREL_API int OSTREL_CALL OSTREL_SetAlarmEnable(ConstResultCallback callback, const char* devId,
                                                 char value1, char value2, const void* user);
// The setting arrives as the callback's value, separate from result, so look at result before
// using it.
OSTREL_API int OSTREL_CALL OSTREL_GetAlarmEnable(ConstValueResultCallback callback,
                                                 const char* devId, char value,
                                                 const void* user);
OSTREL_API int OSTREL_CALL OSTREL_SnapshotAlarmPic(AlarmPictureCallback callback, char* devId,
                                                   int64_t time, int value1, int value2,
                                                   void* user);
// The request is the shared 424-byte log layout. Here bySubject names the account type, and
// byRecordType is 3 for on/off-line records or 0xFF for all.
OSTREL_API int OSTREL_CALL OSTREL_GetDevOnOfflineLogList(
    ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
    _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user);
// Uses the same request layout as the device log, but with bySubject and byRecordType left 0.
OSTREL_API int OSTREL_CALL OSTREL_GetClubUserPayLogList(
    ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
    _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user);
// As for payments, bySubject and byRecordType stay 0; a first index and count of -1 ask for all
// records.
OSTREL_API int OSTREL_CALL OSTREL_GetExpiredDevList(
    ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
    _GET_EXPIRED_DEVLIST_REQUEST* request, void* user);

// --- Forwarding exports: device parameters and control ------------------------------------------
// The last int of these two reaches Pembrook as 0 whatever the caller passes.
OSTREL_API int OSTREL_CALL OSTREL_GetDevParam(GetParamCallback callback, char* devId, int type,
                                              void* user, int reserved);
OSTREL_API int OSTREL_CALL OSTREL_SetDevParam(SetParamCallback callback, char* devId, char* data,
                                              int length, int type, void* user, int reserved);
// data and length describe the request, not a buffer for the answer. The answer comes with its own
// pointer and length in the callback and must be copied there.
OSTREL_API int OSTREL_CALL OSTREL_ExtGetDevParam(ExtGetParamCallback callback, char* devId,
                                                 char* data, int length, void* user, int value);
OSTREL_API int OSTREL_CALL OSTREL_ExtSetDevParam(ResultCallback callback, char* devId,
                                                 char* data, int length, void* user);
// Like OSTREL_ExtGetDevParam, but without a device id.
OSTREL_API int OSTREL_CALL OSTREL_ExtGetDataInfo(ExtGetParamCallback callback, char* data,
                                                 int length, void* user, int value);
OSTREL_API int OSTREL_CALL OSTREL_ExtSetDataInfo(ResultCallback callback, char* data, int length,
                                                 void* user);
OSTREL_API int OSTREL_CALL OSTREL_SmartControl(SmartControlCallback callback,
                                               const char* requestText, const void* user);
OSTREL_API int OSTREL_CALL OSTREL_RestoreFactorySettings(ResultCallback callback, char* devId,
                                                         unsigned int value, void* user);
OSTREL_API int OSTREL_CALL OSTREL_DevRestoreFactory(ConstResultCallback callback,
                                                    _DEVICE_RESTORE_FACTORY* request,
                                                    void* user);
OSTREL_API int OSTREL_CALL OSTREL_UpdateDev(UpgradeProgressCallback callback, char* devId,
                                            unsigned char value, char* text, void* user);
// The four values are single bytes: an int outside 0 to 255 is cut without an error, so 256
// arrives as 0.
OSTREL_API int OSTREL_CALL OSTREL_PTZCtl(ResultCallback callback, char* devId,
                                         unsigned char value1, unsigned char value2,
                                         unsigned char value3, unsigned char value4, void* user);
// Sends all picture settings together, so start from those OSTREL_GetChannelAnalog delivers.
// Brightness and hue are 16-bit because their range ends at 128, one more than a signed byte
// holds. The channel is one unsigned byte here, so -1 would become 255.
OSTREL_API int OSTREL_CALL OSTREL_SetChannelAnalog(ResultCallback callback, char* devId,
                                                   unsigned char channel,
                                                   _CHANNEL_ANALOG* analog, void* user);
OSTREL_API int OSTREL_CALL OSTREL_GetChannelAnalog(ResponseCallback<_CHANNEL_ANALOG> callback,
                                                   char* devId, unsigned char channel,
                                                   void* user);
// Takes no settings to send; like OSTREL_GetChannelAnalog, it has a callback that receives a
// _CHANNEL_ANALOG.
OSTREL_API int OSTREL_CALL OSTREL_SetChannelAna(ResponseCallback<_CHANNEL_ANALOG> callback,
                                                char* devId, unsigned char channel, void* user);

// --- Forwarding exports: recordings on devices, maps, zones and fisheye presets -----------------
OSTREL_API int OSTREL_CALL OSTREL_GetRecordDateInfo(
    ResponseCallback<_REPLAYDATEINFORES> callback, const char* devId, int value1, int value2,
    int value3, int value4, void* user);
// The reply type covers only the header, and the segments follow it in memory. To keep a reply,
// copy ReplayTimelineSize(nCount) bytes, not sizeof: three segments take 12 + 3 x 8 = 36 bytes.
// ReplaySegments gives the first one.
OSTREL_API int OSTREL_CALL OSTREL_GetRecordDateTimeInfo(
    ResponseCallback<_REPLAY_TIMELINE_RES> callback, const char* devId, int value1,
    _REPLAYDATE* date, int value2, void* user);
// A part holds at most 100 devices, so a list of 250 needs at least three parts. Read only the
// first nCount nodes of each.
OSTREL_API int OSTREL_CALL OSTREL_GetDevPos(ResponseCallback<_GETDEVPOSINFO> callback,
                                            char* devId, unsigned char value1,
                                            unsigned char value2, void* user);
// A part holds up to 64 zones. Skip entries with an empty name, since those zones do not exist.
OSTREL_API int OSTREL_CALL OSTREL_GetRelateIpc(ResponseCallback<_GETRELATEINFO> callback,
                                               char* devId, short value1, unsigned char value2,
                                               int value3, int value4, void* user);
// Sends one zone. nZone counts from 0 while the shown number is one higher, so the zone shown as 5
// is sent as 4.
OSTREL_API int OSTREL_CALL OSTREL_SetRelateIpc(ResultCallback callback, char* devId,
                                               _RELATEIPC* relate, void* user);
// Clamp nCount to LOGICAREA_PART_CAPACITY (32) before indexing areas, because the array has no
// room beyond that.
OSTREL_API int OSTREL_CALL OSTREL_GetLogicAreaInfo(ResponseCallback<_GETLOGICAREAINFO> callback,
                                                   char* devId, short value1,
                                                   unsigned char value2, int value3, int value4,
                                                   void* user);
// A new area is passed with nLogicArea -1, as the platform assigns the number.
OSTREL_API int OSTREL_CALL OSTREL_OperateLogicAreaInfo(ValueResultCallback callback, char* devId,
                                                       _LOGICAREAINFO* area,
                                                       unsigned char operation, void* user);
// The point's data goes out as separate arguments, although OSTREL_GetFishEyePresetPos brings
// points back as _FISHEYEPRESETPOS records.
OSTREL_API int OSTREL_CALL OSTREL_SetFishEyePresetPos(ValueResultCallback callback, char* devId,
                                                      char value1, int value2, char* text1,
                                                      unsigned short value3,
                                                      unsigned short value4, char* text2,
                                                      char value5, void* user);
// The reply type is only the 8-byte head; the 1036-byte entries follow it, so entry 1 starts at
// byte 1044. Reach them through FishEyePresetEntry with an index below nCount, and copy what is
// needed before the callback returns.
OSTREL_API int OSTREL_CALL OSTREL_GetFishEyePresetPos(
    ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback, char* devId, int value1, char value2,
    int value3, int value4, void* user);

}  // extern "C"
