// The library's exported functions. Each runs on its caller's thread and forwards to the
// library's objects.
#include "Halvik.h"

#include "CGetStreamClient.h"
#include "CIODataRequest.h"
#include "CIOParamClient.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"

#include <memory>
#include <new>

using halvik::HalvikLibrary;

namespace {
// All bits set, so it differs from 0, the success result of the two close functions below. The
// open functions report failure the other way round, with handle 0.
const unsigned long kRefusedHandle = static_cast<unsigned long>(-1);
}

int GSM_Init() {
    halvik::CWinSocket::Startup();
    return 0;
}

int GSM_UnInit() {
    halvik::CWinSocket::Cleanup();
    return 0;
}

// The pool answers with a bool. It is turned into the int convention of the exports here, true to
// 0 and false to -1.
int GSM_StartupEx() { return HalvikLibrary::Instance().Pool().StartIOPool() ? 0 : -1; }

int GSM_Startup(char* alarmServerHost, unsigned long alarmServerPort, char* listenHost, unsigned long listenPort) {
    return HalvikLibrary::Instance().Server().Startup(alarmServerHost, alarmServerPort, listenHost, listenPort);
}

int GSM_StartListen() { return HalvikLibrary::Instance().Server().StartListen(); }

int GSM_Stop() { return HalvikLibrary::Instance().Server().Stop(); }

// Returns the client's handle, or 0 when there is no memory: the nothrow new then yields null, and
// HandleTable::Add answers a null object with 0 without storing it. The table holds the client
// from here on, until GSM_CloseIOParamClient or the unloading of the library takes it out.
unsigned long GSM_OpenIOParamClient() {
    std::shared_ptr<halvik::CIOParamClient> client(new (std::nothrow) halvik::CIOParamClient);
    return HalvikLibrary::Instance().ParamClients().Add(std::move(client));
}

int GSM_SetIOParamCallBack(unsigned long handle, IOParamReplyCallback callback, unsigned long user) {
    // Find returns a shared_ptr of its own, so the client stays alive to the end of this call even
    // if another thread closes the handle meanwhile. The other functions that take a handle rely
    // on the same rule.
    auto client = HalvikLibrary::Instance().ParamClients().Find(handle);
    if (!client)
        return -1;
    client->SetCallback(callback, user);
    return 0;
}

int GSM_SendRequestParamData(unsigned long handle, _tagUserInfo* userInfo, char* text, char* host, int port,
                             char* xml, int xmlLength) {
    auto client = HalvikLibrary::Instance().ParamClients().Find(handle);
    if (!client)
        return -1;
    return client->SendRequest(userInfo, text, host, port, xml, xmlLength);
}

// The handle leaves the table before the client is detached, so calls that look it up afterwards
// get -1, and a second close gets the refused value. The object itself is freed when the last
// shared_ptr to it goes, which may be one held by a call still running on another thread.
unsigned long GSM_CloseIOParamClient(unsigned long handle) {
    auto client = HalvikLibrary::Instance().ParamClients().Remove(handle);
    if (!client)
        return kRefusedHandle;
    client->Detach();
    return 0;
}

int GSM_SetMsgCallBack(GSMMsgCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Server().SetMsgCallBack(callback, user);
    return 0;
}

int GSM_SetTranAlarmCallBack(GSMTranAlarmCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Server().SetTranAlarmCallBack(callback, user);
    return 0;
}

// A second name for GSM_SetTranAlarmCallBack. Both write the same setting, so the later call of
// either replaces the callback and user value of the earlier one.
int GSM_SetGSMCallBack(GSMTranAlarmCallback callback, unsigned long user) {
    return GSM_SetTranAlarmCallBack(callback, user);
}

// This callback and the client-online one belong to the client registry. The other alarm, message
// and login callbacks are set on the server object.
int GSM_SetSendAlarmNoticeCallBack(GSMAlarmNoticeCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Registry().SetAlarmNoticeCallBack(callback, user);
    return 0;
}

int GSM_SetClientOnlineCallBack(GSMClientOnlineCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Registry().SetClientOnlineCallBack(callback, user);
    return 0;
}

int GSM_SetClientLoginCheckCallBack(GSMClientLoginCheckCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Server().SetLoginCheckCallBack(callback, user);
    return 0;
}

int GSM_SetShortMsgCallBack(GSMShortMsgCallback callback, unsigned long user) {
    HalvikLibrary::Instance().Server().SetShortMsgCallBack(callback, user);
    return 0;
}

int GSM_SetAlarmServerInfo(_tagUserInfo* info, int a, int b) {
    // SetAlarmServerInfo is given the object and not the pointer, so null has to be refused before
    // the dereference.
    if (!info)
        return -1;
    HalvikLibrary::Instance().Server().SetAlarmServerInfo(*info, a, b);
    return 0;
}

int GSM_SetFlag(int flag1, int flag2, int flag3, int flag4, char* template1, char* template2, char* template3,
                char* template4) {
    // Index 0 holds flag1 and template1. ShortMessage::BuildRecord pairs the two arrays of its
    // settings in opposite directions, flags[3] with templates[0] and flags[0] with templates[3],
    // so the order here must not be changed on its own.
    const int flags[4] = {flag1, flag2, flag3, flag4};
    const char* const templates[4] = {template1, template2, template3, template4};
    HalvikLibrary::Instance().Server().SetFlag(flags, templates);
    return 0;
}

int GSM_AddAlarmCompleteInfo(char* userName, DIVOAlarmCompleteInfo* info) {
    return HalvikLibrary::Instance().Registry().AddAlarm(userName, info);
}

// A null alarm is ignored and still answered with 0, so the result does not tell whether a message
// was sent.
int GSM_SendShortMessage(DIVOAlarmCompleteInfo* info) {
    if (info)
        HalvikLibrary::Instance().Server().SendShortMessage(*info);
    return 0;
}

unsigned long GSM_OpenGetStream() {
    // As for the parameter clients, an allocation that fails becomes handle 0 through Add.
    std::shared_ptr<halvik::CGetStreamClient> client(new (std::nothrow) halvik::CGetStreamClient);
    return HalvikLibrary::Instance().StreamClients().Add(std::move(client));
}

int GSM_SetStreamInfoCallBack(unsigned long handle, GSMStreamCallback callback, unsigned long user) {
    auto client = HalvikLibrary::Instance().StreamClients().Find(handle);
    if (!client)
        return -1;
    client->SetCallback(callback, user);
    return 0;
}

int GSM_StartVideoStream(unsigned long handle, char* deviceId, int channel, int streamKind, char* host, int port,
                         int ioclientMode) {
    auto client = HalvikLibrary::Instance().StreamClients().Find(handle);
    if (!client)
        return -1;
    return client->Start(deviceId, channel, streamKind, host, port, ioclientMode);
}

// Stops the stream but leaves the client in the table, so the handle remains valid for the other
// stream functions. Only GSM_CloseGetStream takes it out.
int GSM_StopVideoStream(unsigned long handle) {
    auto client = HalvikLibrary::Instance().StreamClients().Find(handle);
    if (!client)
        return -1;
    client->Stop();
    return 0;
}

unsigned long GSM_CloseGetStream(unsigned long handle) {
    auto client = HalvikLibrary::Instance().StreamClients().Remove(handle);
    if (!client)
        return kRefusedHandle;
    client->Close();
    return 0;
}

// No handle is involved: the answers go to the window named in the descriptor. The result is 0
// once the request is taken and all bits set when it is refused; a connection that fails later
// does not show in it.
unsigned long GSM_RequestDataFromServer(_tagServerDataPara* para, char* host, unsigned long port) {
    return halvik::CIODataRequest::Submit(para, host, port);
}

int GSM_InitMysql(char* host, char* user, char* password, char* database, unsigned port, unsigned flags) {
    // The order differs from the export's: the connection count comes first, fixed at
    // kDefaultCount, and the port stands before the database name.
    return HalvikLibrary::Instance().Mysql().Init(halvik::CMysqlConnectPool::kDefaultCount, host, user, password, port,
                                                  database);
}

int GSM_UnInitMysql() {
    HalvikLibrary::Instance().Mysql().UnInit();
    return 0;
}
