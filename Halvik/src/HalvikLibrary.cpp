#include "HalvikLibrary.h"

#include "CGetStreamClient.h"
#include "CIOClientConn.h"
#include "CIODataRequest.h"
#include "CIOGSM.h"
#include "CIOParamClient.h"
#include "CIOParamConnection.h"
#include "CIOStreamConn.h"

#include "platform/ModulePath.h"

namespace halvik {

namespace {
// Built during the library's load, before any export can be called.
HalvikLibrary g_library;
} // namespace

HalvikLibrary& HalvikLibrary::Instance() { return g_library; }

HalvikLibrary::HalvikLibrary()
    : log_(platform::ProgramFolder()), pool_(&heartbeat_), rootClass_(&CNameObject::classInfo) {
    CLogManager::SetInstance(&log_);
}

HalvikLibrary::~HalvikLibrary() {
    StopAll();
    for (auto& client : paramClients_.RemoveAll())
        client->Detach();
    for (auto& client : streamClients_.RemoveAll())
        client->Close();
    // The threads have ended, so no connection is in use: every one of them can be freed.
    paramConnections_.FreeAll();
    dataRequests_.FreeAll();
    gsmConnections_.FreeAll();
    streamConnections_.FreeAll();
    lookupConnections_.FreeAll();
    mysql_.UnInit();
    CLogManager::SetInstance(nullptr);
}

void HalvikLibrary::StopAll() {
    // Listener and registry workers first: nothing new reaches the threads while they stop.
    server_.Shutdown();
    registry_.StopWorkers();
    registry_.ClearConnections();
    pool_.StopIOPool();
}

} // namespace halvik
