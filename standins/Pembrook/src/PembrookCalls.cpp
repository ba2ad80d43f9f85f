// The IPNC_ calls: each is logged with all its arguments, then answered from the world where
// the world has the data (WorldCalls), else with "no answer from the network".
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "ParamCalls.h"
#include "AlarmCountCalls.h"
#include "AlarmLogCalls.h"
#include "Simulator.h"
#include "AccountCalls.h"
#include "DeviceAdminCalls.h"
#include "DeviceActionCalls.h"
#include "StreamRegistry.h"
#include "MapCalls.h"
#include "RecordingCalls.h"
#include "WorldCalls.h"
#include "SystemCommands.h"

#include <algorithm>

using pembrook::FormatArgument;
using pembrook::Simulator;

extern "C" {

// Starts the simulator. Both arguments go into the log only: Init takes none, so neither the text
// nor the reserved number changes how the simulator starts. The names in this block have C
// linkage, so no two exported calls can share one by overloading.
PEMBROOK_API int IPNC_Init(const char* text, int reserved) {
    // The gate that Enter returns is dropped here, unlike in the calls from IPNC_LoginPlatform on,
    // so the result of this call comes from Init alone.
    Simulator::Instance().Enter("IPNC_Init", {FormatArgument(text), FormatArgument(reserved)});
    return Simulator::Instance().Init();
}

// Shuts the simulator down. Like IPNC_Init it ignores the gate, so streams are stopped and UInit
// runs whatever Enter returned.
PEMBROOK_API int IPNC_UInt(int reserved) {
    Simulator::Instance().Enter("IPNC_UInt", {FormatArgument(reserved)});
    // Keep this ahead of UInit: the streams are stopped while the simulator is still up. Swapped,
    // StopAll would work against a simulator that has already been shut down.
    pembrook::StreamRegistry::Instance().StopAll();
    return Simulator::Instance().UInit();
}

// Logs in to the platform. This is the one call here that takes the alarm, alarm host status and
// device status callbacks, so a client hands them over at login; the first callback is the one for
// the login itself.
PEMBROOK_API int IPNC_LoginPlatform(LoginResultCallback callback, AlarmInfoCallback alarmCallback,
                                    AlarmHostStatusCallback alarmHostStatusCallback,
                                    DevStatusCallback devStatusCallback, char* account,
                                    char* password, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    // Enter comes before any look at the arguments, so a refused call is logged too. The password
    // is logged as a fixed "***", which keeps its place in the argument list but shows neither its
    // text nor its length; the real one goes on to the handler.
    const pembrook::CallGate gate =
        sim.Enter("IPNC_LoginPlatform",
                  {FormatArgument(callback), FormatArgument(alarmCallback),
                   FormatArgument(alarmHostStatusCallback), FormatArgument(devStatusCallback),
                   FormatArgument(account), "***", FormatArgument(user), FormatArgument(reserved)});
    // A gate that does not issue the call ends it here with gate.refusal as the return value. The
    // callback is not used on this path, so a client has to look at the return value and not just
    // wait for an answer. The calls below follow the same pattern.
    if (!gate.issue) return gate.refusal;
    // The handler's return value becomes the call's own. The gate goes along as its first
    // argument, while reserved stops here: it is logged and not passed on, as in the other calls
    // of this file.
    return pembrook::WorldCalls::LoginPlatform(gate, callback, alarmCallback,
                                               alarmHostStatusCallback, devStatusCallback, account,
                                               password, user);
}

// Logs out through WorldCalls, the same class that handles the login. No account is named, so the
// handler has to know from its own state who is logged in.
PEMBROOK_API int IPNC_LogoutPlatform(ResultCallback callback, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_LogoutPlatform",
                  {FormatArgument(callback), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::LogoutPlatform(gate, callback, user);
}

// Asks for a security code for an account. The mode is passed on as the client gave it; no value
// is turned away here, so the handler decides which modes it takes.
PEMBROOK_API int IPNC_GetSecurityCode(ResultCallback callback, char* account, char mode, void* user,
                                      int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetSecurityCode",
                  {FormatArgument(callback), FormatArgument(account), FormatArgument(mode),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::GetSecurityCode(gate, callback, account, mode, user);
}

// Hands over a code the client already has, where IPNC_GetSecurityCode asks for one. Unlike the
// password at login, the code is logged through FormatArgument like any other text.
PEMBROOK_API int IPNC_WeChatSecurityCode(ResultCallback callback, char* code, void* user,
                                         int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_WeChatSecurityCode", {FormatArgument(callback), FormatArgument(code),
                                              FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::WeChatSecurityCode(gate, callback, code, user);
}

// Registers a new user. The record comes by reference, so the caller must have a real one: there
// is no null case to handle here, unlike the calls that take a request by pointer.
PEMBROOK_API int IPNC_RegisterUser(ResultCallback callback, _REGNEWACCOUNTINFO& info, void* user,
                                   int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_RegisterUser", {FormatArgument(callback), FormatArgument(info),
                                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::RegisterUser(gate, callback, info, user);
}

// Adds an account through AccountCalls. It shares its record type with IPNC_ModifyAccountInfo but
// does not look at the account type, so type 6 goes the same way as the others here.
PEMBROOK_API int IPNC_AddNewAccount(ResultCallback callback, _ADDNEWACCOUNTINFO& info, void* user,
                                    int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_AddNewAccount", {FormatArgument(callback), FormatArgument(info),
                                         FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::AddNewAccount(gate, callback, info, user);
}

// Changes an account, with the handler chosen by the record's account type, because accounts of
// devices are kept by DeviceAdminCalls and the others by AccountCalls.
PEMBROOK_API int IPNC_ModifyAccountInfo(ResultCallback callback, _ADDNEWACCOUNTINFO& info,
                                        void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ModifyAccountInfo", {FormatArgument(callback), FormatArgument(info),
                                             FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // Type 6 is the device account, the same number that IPNC_GetAccountInfo tests in userType. A
    // record with accountType 6 goes to ModifyDeviceAccount, one with 5 or 7 falls through to the
    // line below. A change to this number has to be made in both calls.
    if (info.accountType == 6)
        return pembrook::DeviceAdminCalls::ModifyDeviceAccount(gate, callback, info, user);
    return pembrook::AccountCalls::ModifyAccountInfo(gate, callback, info, user);
}

// Answers account queries from one of two handlers. The request's selector and paging fields
// decide which, so the same call serves account lists, device lists and the lookup of a single
// device.
PEMBROOK_API int IPNC_GetAccountInfo(ResponseCallback<_GET_ACCOUNT_INFO_RESPONSE> callback,
                                     _GET_ACCOUNT_INFO_REQUEST* request, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetAccountInfo", {FormatArgument(callback), FormatArgument(request),
                                          FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // Selectors 20 and 21 list the devices bound or distributed to an account; a query of type 6
    // without rows asked for looks one device up by its id.
    const bool deviceLookup = request && request->userType == 6 && !request->countOnly &&
                              request->firstRow == 0 && request->rowCount == 0;
    // The pointer is tested first, so a null request skips the field reads and goes on to
    // AccountCalls. Examples: userType 20 comes here whatever its rows; userType 6 with countOnly,
    // firstRow and rowCount all 0 comes here as a lookup; userType 6 with rowCount 10 does not,
    // and is answered as an ordinary account list.
    if (request && (request->userType == 20 || request->userType == 21 || deviceLookup))
        return pembrook::DeviceAdminCalls::GetDeviceAccounts(gate, callback, request, user);
    // Takes what is left: null requests, the other selectors, and type 6 queries that ask for a
    // count or for rows.
    return pembrook::AccountCalls::GetAccountInfo(gate, callback, request, user);
}

// Deletes the account named by its text. The wrapper does not look at the account's type, so there
// is no branch to the device accounts here as there is in IPNC_ModifyAccountInfo.
PEMBROOK_API int IPNC_DeleteAccount(ResultCallback callback, char* account, void* user,
                                    int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_DeleteAccount", {FormatArgument(callback), FormatArgument(account),
                                         FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::DeleteAccount(gate, callback, account, user);
}

// Changes the type of an account. The call carries no target type, only the account, so the new
// type has to be worked out by the handler.
PEMBROOK_API int IPNC_ChangeUserType(ResultCallback callback, char* account, void* user,
                                     int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ChangeUserType", {FormatArgument(callback), FormatArgument(account),
                                          FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::ChangeUserType(gate, callback, account, user);
}

// Undoes an account's WeChat binding. It is handled with the accounts, while
// IPNC_WeChatSecurityCode goes to WorldCalls, so a change to the WeChat flow may touch both
// classes.
PEMBROOK_API int IPNC_WeChatUnbind(ResultCallback callback, char* account, void* user,
                                   int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_WeChatUnbind", {FormatArgument(callback), FormatArgument(account),
                                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::WeChatUnbind(gate, callback, account, user);
}

// Reads an account's rights. The answer has its own callback type for the text, where
// IPNC_ModifyJurisdiction, which writes them, reports a plain result.
PEMBROOK_API int IPNC_GetJurisdiction(RightsTextCallback callback, char* account, void* user,
                                      int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetJurisdiction", {FormatArgument(callback), FormatArgument(account),
                                           FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::GetJurisdiction(gate, callback, account, user);
}

// Writes an account's rights as one text. The const binds the pointer and not the characters, so
// the signature itself does not promise that the text is left unchanged.
PEMBROOK_API int IPNC_ModifyJurisdiction(ResultCallback callback, char* account,
                                         char* const rightsText, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ModifyJurisdiction",
                  {FormatArgument(callback), FormatArgument(account), FormatArgument(rightsText),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AccountCalls::ModifyJurisdiction(gate, callback, account, rightsText,
                                                     user);
}

// Lists the areas. The callback is the typed response form with _AREA_NODE as its element;
// listType is passed on unchecked, so an unknown value is for the handler to deal with.
PEMBROOK_API int IPNC_GetAreaList(ResponseCallback<_AREA_NODE> callback, char listType, void* user,
                                  int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetAreaList", {FormatArgument(callback), FormatArgument(listType),
                                       FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::GetAreaList(gate, callback, listType, user);
}

// Adds an area under parentId. Its callback can carry a value besides the result, unlike those of
// the rename and the delete, which report a result only.
PEMBROOK_API int IPNC_AddArea(ValueResultCallback callback, int parentId, char* name, void* user,
                              int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_AddArea", {FormatArgument(callback), FormatArgument(parentId), FormatArgument(name),
                         FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // AreaRefusal is zero when the area may be changed; anything else is a result code. That code
    // is answered through the callback and AddArea is not reached, so the world stays as it was.
    // This differs from a gate refusal, which is only returned.
    if (const int refusal = pembrook::DeviceAdminCalls::AreaRefusal())
        return sim.AnswerBare(gate, callback, user, refusal);
    return pembrook::WorldCalls::AddArea(gate, callback, parentId, name, user);
}

// Renames an area. It is under the same AreaRefusal rule as adding and deleting, so a new call
// that changes areas needs that check as well; IPNC_GetAreaList, which only reads, goes without
// it.
PEMBROOK_API int IPNC_ModifyAreaInfo(ResultCallback callback, int areaId, char* name, void* user,
                                     int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ModifyAreaInfo",
                  {FormatArgument(callback), FormatArgument(areaId), FormatArgument(name),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The check stands after the gate, so a call the gate stops returns the gate's refusal and
    // this code never replaces it.
    if (const int refusal = pembrook::DeviceAdminCalls::AreaRefusal())
        return sim.AnswerBare(gate, callback, user, refusal);
    return pembrook::WorldCalls::ModifyAreaInfo(gate, callback, areaId, name, user);
}

// Deletes the area with this id. What becomes of the devices or areas under it is settled in the
// WorldCalls handler; the wrapper only decides whether the delete may be tried.
PEMBROOK_API int IPNC_DeleteArea(ResultCallback callback, int areaId, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_DeleteArea", {FormatArgument(callback), FormatArgument(areaId),
                                      FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The refusal lives only inside this if: a nonzero code is both the condition and the answer,
    // and a zero one falls through to the delete.
    if (const int refusal = pembrook::DeviceAdminCalls::AreaRefusal())
        return sim.AnswerBare(gate, callback, user, refusal);
    return pembrook::WorldCalls::DeleteArea(gate, callback, areaId, user);
}

// Lists the devices. Both listType and the second value reach the handler, so the two together
// select what is listed. Its elements are device nodes, the type that IPNC_GetDevChnnlInfo also
// answers with.
PEMBROOK_API int IPNC_GetDevList(ResponseCallback<_DEVICE_NODE> callback, char listType, char value,
                                 void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_GetDevList", {FormatArgument(callback), FormatArgument(listType),
                            FormatArgument(value), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::GetDevList(gate, callback, listType, value, user);
}

// Looks up the channels of one device. The response element is const here, unlike in
// IPNC_GetDevList, so the two callback types differ and a client cannot pass one function for both
// without a cast.
PEMBROOK_API int IPNC_GetDevChnnlInfo(ResponseCallback<const _DEVICE_NODE> callback,
                                      const char* devId, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetDevChnnlInfo", {FormatArgument(callback), FormatArgument(devId),
                                           FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::GetDevChnnlInfo(gate, callback, devId, user);
}

// Renames one channel of a device. The channel is a plain int here while the analog calls take an
// unsigned char; its range is not tested in the wrapper, so a negative number gets through to the
// handler.
PEMBROOK_API int IPNC_ModifyChannelName(ResultCallback callback, char* devId, int channel,
                                        char* name, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ModifyChannelName",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                   FormatArgument(name), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::ModifyChannelName(gate, callback, devId, channel, name, user);
}

// Takes part in the logging and the gate, but asks no handler for a status. The device id
// therefore shows up in the log and has no effect on the answer.
PEMBROOK_API int IPNC_GetDevStatus(GetDevStatusCallback callback, const char* devId,
                                   const void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetDevStatus", {FormatArgument(callback), FormatArgument(devId),
                                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // Without a code, AnswerBare uses its default result, the "no answer from the network" named
    // at the top of the file. It gets the callback and user, but nothing of the device.
    return sim.AnswerBare(gate, callback, user);
}

// The form for many devices at once, answered bare as well. Since count and nodes go only to the
// log, the wrapper does not walk the array or check that the count fits it.
PEMBROOK_API int IPNC_BatchGetDevStatus(BatchDevStatusCallback callback, int count,
                                        _DEVICE_STATUS_NODE* nodes, const void* user,
                                        int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_BatchGetDevStatus",
                  {FormatArgument(callback), FormatArgument(count), FormatArgument(nodes),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Distributes a device. Two handlers see the same record: DeviceActionCalls keeps it first, then
// DeviceAdminCalls carries out the operation and gives the answer.
PEMBROOK_API int IPNC_DistributionDev(ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                      unsigned char operation, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_DistributionDev",
                  {FormatArgument(callback), FormatArgument(record), FormatArgument(operation),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // This runs before the outcome is known, so a record is kept even when the distribution is
    // then answered with a failure. It stands after the gate, so a call that was not issued leaves
    // no record behind. The pointer is not tested here, so a null one is passed on too.
    pembrook::DeviceActionCalls::RememberDistributionRecord(record);
    return pembrook::DeviceAdminCalls::DistributionDev(gate, callback, record, operation, user);
}

// Answered bare, so submitting a record here adds nothing to the list that
// IPNC_GetPredistributionDevList reads. The record is not passed to RememberDistributionRecord
// either; only IPNC_DistributionDev does that.
PEMBROOK_API int IPNC_SubmitPredistributionDev(ResultCallback callback, _PREDISTRIBUTIONDEV* record,
                                               void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter("IPNC_SubmitPredistributionDev",
                                              {FormatArgument(callback), FormatArgument(record),
                                               FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Lists the predistributed devices. The request pointer is passed on as it came, so a null one is
// the handler's case to settle.
PEMBROOK_API int IPNC_GetPredistributionDevList(
    ResponseCallback<_GET_PREDISTRIBUTIONDEVLIST_RESPONSE> callback,
    _GET_PREDISTRIBUTIONDEVLIST_REQUEST* request, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter("IPNC_GetPredistributionDevList",
                                              {FormatArgument(callback), FormatArgument(request),
                                               FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceAdminCalls::GetPredistributionDevList(gate, callback, request, user);
}

// Carries out an operation on a predistribution record. Both the operation byte and the free text
// reach the handler. The record has the type that IPNC_DistributionDev takes, but here it is not
// kept by DeviceActionCalls.
PEMBROOK_API int IPNC_ProcessPredistributionDev(ResultCallback callback,
                                                _PREDISTRIBUTIONDEV* record,
                                                unsigned char operation, char* text, void* user,
                                                int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ProcessPredistributionDev",
                  {FormatArgument(callback), FormatArgument(record), FormatArgument(operation),
                   FormatArgument(text), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceAdminCalls::ProcessPredistributionDev(gate, callback, record, operation, text,
                                                               user);
}

// Binds or unbinds devices. One call serves both directions, and since no separate flag is passed,
// the direction has to come out of the request. The answer is a typed response and not a plain
// result.
PEMBROOK_API int IPNC_BindOrUnbindDev(ResponseCallback<_BIND_DEV_TO_USER_RESPONSE> callback,
                                      _BIND_DEV_TO_USER_REQUEST* request, void* user,
                                      int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_BindOrUnbindDev", {FormatArgument(callback), FormatArgument(request),
                                           FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceAdminCalls::BindOrUnbindDev(gate, callback, request, user);
}

// Lists the users bound to one device, the reverse view of IPNC_GetAvailableBindDevList, which
// names no device.
PEMBROOK_API int IPNC_GetBindedUserListByDevID(
    ResponseCallback<_GET_BINDED_USERLISTBYDEVICEID_RESPONSE_NODE> callback, const char* devId,
    unsigned char value, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetBindedUserListByDevID",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The value byte is logged but not passed on, so two calls that differ only in it ask the
    // handler the same question.
    return pembrook::DeviceAdminCalls::GetBindedUserListByDevID(gate, callback, devId, user);
}

// Lists short user entries. The handler receives nothing but the gate, the callback and user, so
// the answer depends on the simulator's state and not on the value argument.
PEMBROOK_API int IPNC_GetUserSampleInfoList(
    ResponseCallback<_GET_USER_SAMPLEINFOLIST_RESPONSE_NODE> callback, unsigned char value,
    void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetUserSampleInfoList", {FormatArgument(callback), FormatArgument(value),
                                                 FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceAdminCalls::GetUserSampleInfoList(gate, callback, user);
}

// Lists the devices that can still be bound. Neither value1 nor value2 reaches the handler: they
// can be checked in the log, but they do not narrow the list.
PEMBROOK_API int IPNC_GetAvailableBindDevList(
    ResponseCallback<_GET_AVAILABLE_BINDED_DEVLIST_ESPONSE_NODE> callback, unsigned char value1,
    unsigned char value2, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetAvailableBindDevList",
                  {FormatArgument(callback), FormatArgument(value1), FormatArgument(value2),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceAdminCalls::GetAvailableBindDevList(gate, callback, user);
}

// Adds count devices from the nodes array. The wrapper tests neither of them, so the handler has
// to cope with a zero count or a null array.
PEMBROOK_API int IPNC_AddDevices(StorageResultCallback callback, unsigned int value, int count,
                                 _DEVICE_INIT_STORAGE_NODE* nodes, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_AddDevices", {FormatArgument(callback), FormatArgument(value), FormatArgument(count),
                            FormatArgument(nodes), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The leading value goes on along with count and nodes. IPNC_DevsStorageInit takes nodes of
    // the same type but has no such value, so the two signatures are not interchangeable.
    return pembrook::DeviceAdminCalls::AddDevices(gate, callback, value, count, nodes, user);
}

// Accepts the same nodes as IPNC_AddDevices but is answered bare: no device is added or changed
// through this call.
PEMBROOK_API int IPNC_DevsStorageInit(StorageResultCallback callback, int count,
                                      _DEVICE_INIT_STORAGE_NODE* nodes, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_DevsStorageInit",
                  {FormatArgument(callback), FormatArgument(count), FormatArgument(nodes),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Answered bare with the callback type of the extended parameter reads, so a client gets no device
// data from it; the id is only logged.
PEMBROOK_API int IPNC_QuerySubDev(ExtGetParamCallback callback, char* devId, void* user,
                                  int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_QuerySubDev", {FormatArgument(callback), FormatArgument(devId),
                                       FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Updates alarm entries through AlarmLogCalls, the class that also answers the alarm lists below.
// The change is reported as a plain result, so a client has to query again to see the entries.
PEMBROOK_API int IPNC_UpdateAlarmInfo(ResultCallback callback,
                                      _UPDATE_DEV_ALARMINFO_REQUEST* request, void* user,
                                      int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_UpdateAlarmInfo", {FormatArgument(callback), FormatArgument(request),
                                           FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::UpdateAlarmInfo(gate, callback, request, user);
}

// Queries the alarms with a request record. It shares its response type with
// IPNC_QueryNoReadAlarmInfo, so one client callback can take the answers of both.
PEMBROOK_API int IPNC_GetDevAlarmList(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                      _GET_DEV_ALARMLIST_REQUEST* request, void* user,
                                      int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetDevAlarmList", {FormatArgument(callback), FormatArgument(request),
                                           FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::GetDevAlarmList(gate, callback, request, user);
}

// Queries the unread alarms. The filters come as loose arguments instead of a request record, so
// their order matters: two texts, a number, two 64-bit times and two more numbers.
PEMBROOK_API int IPNC_QueryNoReadAlarmInfo(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                           char value, const char* text1, const char* text2,
                                           int value1, int64_t beginTime, int64_t endTime,
                                           int value2, int value3, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_QueryNoReadAlarmInfo",
                  {FormatArgument(callback), FormatArgument(value), FormatArgument(text1),
                   FormatArgument(text2), FormatArgument(value1), FormatArgument(beginTime),
                   FormatArgument(endTime), FormatArgument(value2), FormatArgument(value3),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // Each filter is passed in the order of the signature. Several neighbours share a type, such
    // as beginTime and endTime or value2 and value3, so the compiler would not notice if two of
    // them were swapped.
    return pembrook::AlarmLogCalls::QueryNoReadAlarmInfo(gate, callback, value, text1, text2, value1,
                                                         beginTime, endTime, value2, value3, user);
}

// Marks one alarm as read by its key. It goes to the same class as IPNC_QueryNoReadAlarmInfo,
// which lets the query take the mark into account.
PEMBROOK_API int IPNC_SetAlarmInfoReaded(ConstResultCallback callback, const char* alarmKey,
                                         void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetAlarmInfoReaded", {FormatArgument(callback), FormatArgument(alarmKey),
                                              FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::SetAlarmInfoReaded(gate, callback, alarmKey, user);
}

// Counts the alarms of a day. The number comes back through a value callback and not as the return
// value. The day is a 64-bit number passed on unchanged, so any rounding to the start of a day is
// left to AlarmCountCalls.
PEMBROOK_API int IPNC_GetDayAlarms(ValueResultCallback callback, int64_t day, void* user,
                                   int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetDayAlarms", {FormatArgument(callback), FormatArgument(day),
                                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmCountCalls::GetDayAlarms(gate, callback, day, user);
}

// Switches alarms for a device. Both values reach the handler, which sits with the other device
// actions and not with the alarm log.
PEMBROOK_API int IPNC_SetAlarmEnable(ConstResultCallback callback, const char* devId, char value1,
                                     char value2, const void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetAlarmEnable",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceActionCalls::SetAlarmEnable(gate, callback, devId, value1, value2, user);
}

// Answered bare, so what IPNC_SetAlarmEnable has set cannot be read back through this call.
PEMBROOK_API int IPNC_GetAlarmEnable(ConstValueResultCallback callback, const char* devId,
                                     char value, const void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetAlarmEnable",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Answered bare, so the picture callback is given no picture from the world. The device, the time
// and the two values can be found in the log.
PEMBROOK_API int IPNC_SnapshotAlarmPic(AlarmPictureCallback callback, char* devId, int64_t time,
                                       int value1, int value2, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SnapshotAlarmPic",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(time),
                   FormatArgument(value1), FormatArgument(value2), FormatArgument(user),
                   FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Queries the log of devices going on and off line. Like the two queries that follow, it takes a
// request record and is answered by AlarmLogCalls.
PEMBROOK_API int IPNC_GetDevOnOfflineLogList(
    ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
    _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetDevOnOfflineLogList", {FormatArgument(callback), FormatArgument(request),
                                                  FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::GetDevOnOfflineLogList(gate, callback, request, user);
}

// Queries the pay log. The request and the response have types of their own, so the template
// callback ties this call to its own client function.
PEMBROOK_API int IPNC_GetClubUserPayLogList(
    ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
    _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetClubUserPayLogList", {FormatArgument(callback), FormatArgument(request),
                                                 FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::GetClubUserPayLogList(gate, callback, request, user);
}

// Lists the expired devices. It is answered by AlarmLogCalls and not by WorldCalls, which handles
// IPNC_GetDevList, so the two device lists come from different code.
PEMBROOK_API int IPNC_GetExpiredDevList(ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
                                        _GET_EXPIRED_DEVLIST_REQUEST* request, void* user,
                                        int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetExpiredDevList", {FormatArgument(callback), FormatArgument(request),
                                             FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::AlarmLogCalls::GetExpiredDevList(gate, callback, request, user);
}

// Reads one parameter block of a device. The type is the block code that ParamBlockSizeOf knows: 1
// stands for a block of 1156 bytes and 13 for one of 16, while 4 is not in use and has size 0. The
// wrapper does not check the code.
PEMBROOK_API int IPNC_GetDevParam(GetParamCallback callback, char* devId, int type, void* user,
                                  int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_GetDevParam", {FormatArgument(callback), FormatArgument(devId), FormatArgument(type),
                             FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::ParamCalls::GetDevParam(gate, callback, devId, type, user);
}

// Writes one parameter block. Nothing here compares length with the size of the type, so a call
// with type 12, whose block is 132 bytes, and length 100 still reaches ParamCalls, which has to
// decide.
PEMBROOK_API int IPNC_SetDevParam(SetParamCallback callback, char* devId, char* data, int length,
                                  int type, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    // The data is a counted buffer and may hold zero bytes, so it is logged through LoggedBytes
    // with its length and not as text, which would end at the first zero.
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_SetDevParam", {FormatArgument(callback), FormatArgument(devId),
                             pembrook::ParamCalls::LoggedBytes(data, length),
                             FormatArgument(length), FormatArgument(type), FormatArgument(user),
                             FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // Here length comes before type, both of them int. Swapping them would still compile and would
    // turn a size into a block code.
    return pembrook::ParamCalls::SetDevParam(gate, callback, devId, data, length, type, user);
}

// Sends a command frame and answers with the reply. Up to 8 bytes of the frame are kept as well: a
// length of 40 keeps 8 and one of 5 keeps 5. The test for a positive length is needed because -1
// turned into size_t is huge, and the minimum would then be 8 bytes that the caller never gave.
PEMBROOK_API int IPNC_ExtGetDevParam(ExtGetParamCallback callback, char* devId, char* data,
                                     int length, void* user, int value, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_ExtGetDevParam", {FormatArgument(callback), FormatArgument(devId),
                                pembrook::ParamCalls::LoggedBytes(data, length),
                                FormatArgument(length), FormatArgument(user),
                                FormatArgument(value), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The frame's header only: bodies may carry a camera's password.
    if (length > 0) pembrook::AlarmLogCalls::KeepRequest("IPNC_ExtGetDevParam", data, std::min<size_t>(size_t(length), 8));
    // Gets the whole frame with its full length, not the shortened header. The value argument
    // stays in the log only.
    return pembrook::ParamCalls::ExtGetDevParam(gate, callback, devId, data, length, user);
}

// Sends a command frame that sets something. It reports a plain result where IPNC_ExtGetDevParam
// brings data back, and it does not pass its frame to KeepRequest.
PEMBROOK_API int IPNC_ExtSetDevParam(ResultCallback callback, char* devId, char* data, int length,
                                     void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ExtSetDevParam",
                  {FormatArgument(callback), FormatArgument(devId),
                   pembrook::ParamCalls::LoggedBytes(data, length),
                   FormatArgument(length), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::ParamCalls::ExtSetDevParam(gate, callback, devId, data, length, user);
}

// Answered bare. It has the callback type of IPNC_ExtGetDevParam but names no device, and no part
// of its data is kept as a request.
PEMBROOK_API int IPNC_ExtGetDataInfo(ExtGetParamCallback callback, char* data, int length,
                                     void* user, int value, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ExtGetDataInfo",
                  {FormatArgument(callback), FormatArgument(data), FormatArgument(length),
                   FormatArgument(user), FormatArgument(value), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Answered bare, so nothing is stored and a later IPNC_ExtGetDataInfo is not affected by what was
// sent here.
PEMBROOK_API int IPNC_ExtSetDataInfo(ResultCallback callback, char* data, int length, void* user,
                                     int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_ExtSetDataInfo",
                  {FormatArgument(callback), FormatArgument(data), FormatArgument(length),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Carries a request as text and names no device in its arguments, so a device can only be named
// inside the text. The handler gets the text unchanged.
PEMBROOK_API int IPNC_SmartControl(SmartControlCallback callback, const char* requestText,
                                   const void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    // The text is logged through LoggedTypedXml and not FormatArgument, so what the log shows is
    // that function's form of the request. A test should not expect the log to repeat the raw
    // text.
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SmartControl", {FormatArgument(callback),
                                        pembrook::ParamCalls::LoggedTypedXml(requestText),
                                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::ParamCalls::SmartControl(gate, callback, requestText, user);
}

// Answers a restore with the explicit result 0, where the calls answered bare elsewhere take the
// default. Dropping that last argument would turn the answer into the one for a network that does
// not reply.
PEMBROOK_API int IPNC_RestoreFactorySettings(ResultCallback callback, char* devId,
                                             unsigned int value, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_RestoreFactorySettings",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The mask stays in the call log; the restore itself changes nothing in the world.
    return sim.AnswerBare(gate, callback, user, 0);
}

// The restore that takes a request record. It gives no explicit result and so gets the default
// one, unlike IPNC_RestoreFactorySettings with its 0: the two calls are answered differently.
PEMBROOK_API int IPNC_DevRestoreFactory(ConstResultCallback callback,
                                        _DEVICE_RESTORE_FACTORY* request, void* user,
                                        int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_DevRestoreFactory", {FormatArgument(callback), FormatArgument(request),
                                             FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return sim.AnswerBare(gate, callback, user);
}

// Starts a device upgrade. The callback is of a progress type, so a client should be ready for
// more than a single final result. SystemCommands handles it, apart from the parameter and world
// calls.
PEMBROOK_API int IPNC_UpdateDev(UpgradeProgressCallback callback, char* devId, unsigned char value,
                                char* text, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_UpdateDev", {FormatArgument(callback), FormatArgument(devId), FormatArgument(value),
                           FormatArgument(text), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::SystemCommands::UpdateDev(gate, callback, devId, value, text, user);
}

// Sends a camera movement command. Its four bytes have no meaning at this level; they are passed
// on in the order given, and as they share one type a swap would go unnoticed by the compiler.
PEMBROOK_API int IPNC_PTZCtl(ResultCallback callback, char* devId, unsigned char value1,
                             unsigned char value2, unsigned char value3, unsigned char value4,
                             void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_PTZCtl", {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                        FormatArgument(value2), FormatArgument(value3), FormatArgument(value4),
                        FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::PTZCtl(gate, callback, devId, value1, value2, value3, value4,
                                        user);
}

// Sets the picture values of one channel from a record. The channel is an unsigned char, so a
// larger number is cut down before the call sees it: 256 arrives as 0.
PEMBROOK_API int IPNC_SetChannelAnalog(ResultCallback callback, char* devId, unsigned char channel,
                                       _CHANNEL_ANALOG* analog, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetChannelAnalog",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                   FormatArgument(analog), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::SetChannelAnalog(gate, callback, devId, channel, analog, user);
}

// Reads the picture values of one channel. The answer has the same record type that
// IPNC_SetChannelAnalog takes, so a client can change a record it received and send it back.
PEMBROOK_API int IPNC_GetChannelAnalog(ResponseCallback<_CHANNEL_ANALOG> callback, char* devId,
                                       unsigned char channel, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetChannelAnalog",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::GetChannelAnalog(gate, callback, devId, channel, user);
}

// Despite its name it takes no record to set: its signature matches IPNC_GetChannelAnalog and its
// answer carries a _CHANNEL_ANALOG. It has a handler of its own, so the two calls need not answer
// alike.
PEMBROOK_API int IPNC_SetChannelAna(ResponseCallback<_CHANNEL_ANALOG> callback, char* devId,
                                    unsigned char channel, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetChannelAna",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(channel),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::WorldCalls::SetChannelAna(gate, callback, devId, channel, user);
}

// Asks which dates have recordings. The first three numbers reach the handler, while value4 is
// only logged and cannot change the answer.
PEMBROOK_API int IPNC_GetRecordDateInfo(ResponseCallback<_REPLAYDATEINFORES> callback,
                                        const char* devId, int value1, int value2, int value3,
                                        int value4, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetRecordDateInfo",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(value3), FormatArgument(value4),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::RecordingCalls::GetRecordDateInfo(gate, callback, devId, value1, value2, value3, user);
}

// Asks for the recording timeline of one date. The date comes as a pointer that is not tested
// here, so a null one is passed on to RecordingCalls.
PEMBROOK_API int IPNC_GetRecordDateTimeInfo(ResponseCallback<_REPLAY_TIMELINE_RES> callback,
                                            const char* devId, int value1, _REPLAYDATE* date,
                                            int value2, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetRecordDateTimeInfo",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(date), FormatArgument(value2), FormatArgument(user),
                   FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The date takes the place of the separate numbers in IPNC_GetRecordDateInfo. The later value2
    // is left out, so only value1 and the date narrow the query besides the device.
    return pembrook::RecordingCalls::GetRecordDateTimeInfo(gate, callback, devId, value1, date, user);
}

// Reads a device's position from MapCalls. Just value1 goes along with the device id; value2 ends
// in the log.
PEMBROOK_API int IPNC_GetDevPos(ResponseCallback<_GETDEVPOSINFO> callback, char* devId,
                                unsigned char value1, unsigned char value2, void* user,
                                int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate = sim.Enter(
        "IPNC_GetDevPos", {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                           FormatArgument(value2), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::MapCalls::GetDevPos(gate, callback, devId, value1, user);
}

// Reads the cameras related to a device. None of the four values reaches the handler, so a client
// that asks for a part of the list gets the same answer as one that asks for the whole.
PEMBROOK_API int IPNC_GetRelateIpc(ResponseCallback<_GETRELATEINFO> callback, char* devId,
                                   short value1, unsigned char value2, int value3, int value4,
                                   void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetRelateIpc",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(value3), FormatArgument(value4),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::MapCalls::GetRelateIpc(gate, callback, devId, user);
}

// Writes the relation that IPNC_GetRelateIpc reads; both go to MapCalls. The write takes a
// _RELATEIPC and the read answers with a _GETRELATEINFO, so a received answer cannot be passed
// straight back.
PEMBROOK_API int IPNC_SetRelateIpc(ResultCallback callback, char* devId, _RELATEIPC* relate,
                                   void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetRelateIpc",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(relate),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::MapCalls::SetRelateIpc(gate, callback, devId, relate, user);
}

// Reads the logic areas of a device. It has the same argument list as IPNC_GetRelateIpc and
// likewise passes on the device id alone, without the four values.
PEMBROOK_API int IPNC_GetLogicAreaInfo(ResponseCallback<_GETLOGICAREAINFO> callback, char* devId,
                                       short value1, unsigned char value2, int value3, int value4,
                                       void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetLogicAreaInfo",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(value3), FormatArgument(value4),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::MapCalls::GetLogicAreaInfo(gate, callback, devId, user);
}

// Changes the logic areas that IPNC_GetLogicAreaInfo reads. The operation byte tells the handler
// what to do with the area record. The AreaRefusal check does not apply here: it guards the
// platform's areas, not the areas on a device.
PEMBROOK_API int IPNC_OperateLogicAreaInfo(ValueResultCallback callback, char* devId,
                                           _LOGICAREAINFO* area, unsigned char operation,
                                           void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_OperateLogicAreaInfo",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(area),
                   FormatArgument(operation), FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::MapCalls::OperateLogicAreaInfo(gate, callback, devId, area, operation,
                                                   user);
}

// Stores a fisheye preset. Every argument except reserved reaches the handler, in the order of the
// signature. The answer can carry a value besides the result.
PEMBROOK_API int IPNC_SetFishEyePresetPos(ValueResultCallback callback, char* devId, char value1,
                                          int value2, char* text1, unsigned short value3,
                                          unsigned short value4, char* text2, char value5,
                                          void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_SetFishEyePresetPos",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(text1), FormatArgument(value3),
                   FormatArgument(value4), FormatArgument(text2), FormatArgument(value5),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    // The two texts stand among the numbers, text1 after value2 and text2 after value4. Keep that
    // order when changing the signature: value3 and value4 share a type, so swapping them would
    // still compile.
    return pembrook::DeviceActionCalls::SetFishEyePresetPos(gate, callback, devId, value1, value2, text1, value3,
                                                          value4, text2, value5, user);
}

// Reads the fisheye presets back from the class that stores them. The four values are logged but
// not passed on, so the query covers the device as a whole and is not cut to a channel or a page.
PEMBROOK_API int IPNC_GetFishEyePresetPos(ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback,
                                          char* devId, int value1, char value2, int value3,
                                          int value4, void* user, int reserved) {
    Simulator& sim = Simulator::Instance();
    const pembrook::CallGate gate =
        sim.Enter("IPNC_GetFishEyePresetPos",
                  {FormatArgument(callback), FormatArgument(devId), FormatArgument(value1),
                   FormatArgument(value2), FormatArgument(value3), FormatArgument(value4),
                   FormatArgument(user), FormatArgument(reserved)});
    if (!gate.issue) return gate.refusal;
    return pembrook::DeviceActionCalls::GetFishEyePresetPos(gate, callback, devId, user);
}

}  // extern "C"
