#pragma once
// The library's process-wide objects, created when the library loads and destroyed when it
// unloads: the log manager first and last, the server object, the client registry, the
// heartbeat block and the I/O pool, the connection pools, the client handles and the MySQL
// connection pool.
#include "CClientRegistry.h"
#include "CHalvikServer.h"
#include "CIOPool.h"
#include "CIOThreadSharedMemory.h"
#include "CLogManager.h"
#include "CMysqlConnectPool.h"
#include "ConnectionPool.h"
#include "HandleTable.h"

namespace halvik {

class CGetStreamClient;
class CIOClientConn;
class CIODataRequest;
class CIOGSM;
class CIOParamClient;
class CIOParamConnection;
class CIOStreamConn;

class HalvikLibrary {
public:
    HalvikLibrary();
    ~HalvikLibrary();
    HalvikLibrary(const HalvikLibrary&) = delete;
    HalvikLibrary& operator=(const HalvikLibrary&) = delete;

    static HalvikLibrary& Instance();

    CLogManager& Log() { return log_; }
    CHalvikServer& Server() { return server_; }
    CClientRegistry& Registry() { return registry_; }
    CIOThreadSharedMemory& Heartbeat() { return heartbeat_; }
    CIOPool& Pool() { return pool_; }
    ConnectionPool<CIOParamConnection>& ParamConnections() { return paramConnections_; }
    ConnectionPool<CIODataRequest>& DataRequests() { return dataRequests_; }
    ConnectionPool<CIOGSM>& GsmConnections() { return gsmConnections_; }
    ConnectionPool<CIOStreamConn>& StreamConnections() { return streamConnections_; }
    ConnectionPool<CIOClientConn>& LookupConnections() { return lookupConnections_; }
    HandleTable<CIOParamClient>& ParamClients() { return paramClients_; }
    HandleTable<CGetStreamClient>& StreamClients() { return streamClients_; }
    CMysqlConnectPool& Mysql() { return mysql_; }

    // Stops everything that runs: after it, no thread of the library is left and every
    // connection is idle. Unloading does it; tests use it to start again from nothing.
    void StopAll();

private:
    CLogManager log_;
    CHalvikServer server_;
    CClientRegistry registry_;
    CIOThreadSharedMemory heartbeat_;
    CIOPool pool_;
    ConnectionPool<CIOParamConnection> paramConnections_;
    ConnectionPool<CIODataRequest> dataRequests_;
    ConnectionPool<CIOGSM> gsmConnections_;
    ConnectionPool<CIOStreamConn> streamConnections_;
    ConnectionPool<CIOClientConn> lookupConnections_;
    HandleTable<CIOParamClient> paramClients_;
    HandleTable<CGetStreamClient> streamClients_;
    CClassRegistration rootClass_;
    CMysqlConnectPool mysql_;
};

} // namespace halvik
