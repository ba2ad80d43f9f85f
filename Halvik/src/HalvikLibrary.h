#pragma once
// The library's process-wide objects, created when the library loads and destroyed when it
// unloads: the log manager first and last, the server object, the heartbeat block and the I/O
// pool, the connection pools and the client handles.
#include "CHalvikServer.h"
#include "CIOPool.h"
#include "CIOThreadSharedMemory.h"
#include "CLogManager.h"
#include "ConnectionPool.h"
#include "HandleTable.h"

namespace halvik {

class CIODataRequest;
class CIOParamClient;
class CIOParamConnection;

class HalvikLibrary {
public:
    HalvikLibrary();
    ~HalvikLibrary();
    HalvikLibrary(const HalvikLibrary&) = delete;
    HalvikLibrary& operator=(const HalvikLibrary&) = delete;

    static HalvikLibrary& Instance();

    CLogManager& Log() { return log_; }
    CHalvikServer& Server() { return server_; }
    CIOThreadSharedMemory& Heartbeat() { return heartbeat_; }
    CIOPool& Pool() { return pool_; }
    ConnectionPool<CIOParamConnection>& ParamConnections() { return paramConnections_; }
    ConnectionPool<CIODataRequest>& DataRequests() { return dataRequests_; }
    HandleTable<CIOParamClient>& ParamClients() { return paramClients_; }

    // Stops everything that runs: after it, no thread of the library is left and every
    // connection is idle. Unloading does it; tests use it to start again from nothing.
    void StopAll();

private:
    CLogManager log_;
    CHalvikServer server_;
    CIOThreadSharedMemory heartbeat_;
    CIOPool pool_;
    ConnectionPool<CIOParamConnection> paramConnections_;
    ConnectionPool<CIODataRequest> dataRequests_;
    HandleTable<CIOParamClient> paramClients_;
    CClassRegistration rootClass_;
};

} // namespace halvik
