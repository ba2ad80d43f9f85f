// The library's exported functions. Each runs on its caller's thread and forwards to the
// library's objects.
#include "Halvik.h"

#include "CIODataRequest.h"
#include "CIOParamClient.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"

#include <memory>
#include <new>

using halvik::HalvikLibrary;

namespace {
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

int GSM_StartupEx() { return HalvikLibrary::Instance().Pool().StartIOPool() ? 0 : -1; }

unsigned long GSM_OpenIOParamClient() {
    std::shared_ptr<halvik::CIOParamClient> client(new (std::nothrow) halvik::CIOParamClient);
    return HalvikLibrary::Instance().ParamClients().Add(std::move(client));
}

int GSM_SetIOParamCallBack(unsigned long handle, IOParamReplyCallback callback, unsigned long user) {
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

unsigned long GSM_CloseIOParamClient(unsigned long handle) {
    auto client = HalvikLibrary::Instance().ParamClients().Remove(handle);
    if (!client)
        return kRefusedHandle;
    client->Detach();
    return 0;
}

unsigned long GSM_RequestDataFromServer(_tagServerDataPara* para, char* host, unsigned long port) {
    return halvik::CIODataRequest::Submit(para, host, port);
}
