#include "HalvikLibrary.h"

#include "CIODataRequest.h"
#include "CIOParamClient.h"
#include "CIOParamConnection.h"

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
    // The threads have ended, so no connection is in use: every one of them can be freed.
    paramConnections_.FreeAll();
    dataRequests_.FreeAll();
    CLogManager::SetInstance(nullptr);
}

void HalvikLibrary::StopAll() { pool_.StopIOPool(); }

} // namespace halvik
