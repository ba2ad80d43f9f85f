/*
 * Runs one video stream, either by connecting straight to the given host or by first sending a
 * lookup there for the stream server. Start checks its arguments and hands a pooled connection to
 * an I/O thread; a lookup's answer arrives through SwitchStream, which replaces the stream. lock_
 * guards the settings and connection pointers, while stream data reaches the callback outside
 * lock_ but inside gate_. Answers and reconnects count only from connections the client still
 * holds.
 */
#include "CGetStreamClient.h"

#include "CIOClientConn.h"
#include "CIOPool.h"
#include "CIOStreamConn.h"
#include "CIOThread.h"
#include "CLogManager.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"

#include <cstring>

namespace halvik {

void CGetStreamClient::SetCallback(GSMStreamCallback callback, unsigned long user) {
    std::lock_guard<std::mutex> lock(lock_);
    callback_ = callback;
    user_ = user;
}

int CGetStreamClient::Start(const char* deviceId, int channel, int streamKind, const char* host, int port,
                            int ioclientMode) {
    // strnlen stops at the limit, so an id of 64 characters or more gives 64 and is refused. A
    // null pointer is given the same length and fails the same test.
    const size_t idLength = deviceId ? strnlen(deviceId, kDeviceIdSize) : kDeviceIdSize;
    const size_t hostLength = host ? strnlen(host, kHostSize) : kHostSize;
    if (idLength >= size_t(kDeviceIdSize) || (ioclientMode && idLength >= size_t(kLookupDeviceIdSize)) ||
        hostLength >= size_t(kHostSize)) {
        // A cut device id would ask for another device's stream.
        LogImportant(1, "视频流请求被拒绝: 设备号或主机过长.");
        return -1;
    }
    if (!HalvikLibrary::Instance().Pool().IsRunning()) {
        LogImportant(1, "视频流请求被拒绝: I/O线程没有启动.");
        return -1;
    }
    // Resolved here, on the caller's thread: I/O threads never wait for a name lookup of it.
    uint32_t address = 0;
    CWinSocket::Resolve(host, &address);

    std::lock_guard<std::mutex> lock(lock_);
    if (closed_)
        return -1;
    DetachLocked();
    // Clearing first leaves a terminator behind the at most 63 bytes copied.
    memset(deviceId_, 0, sizeof(deviceId_));
    memcpy(deviceId_, deviceId, idLength);
    memset(host_, 0, sizeof(host_));
    memcpy(host_, host, hostLength);
    channel_ = channel;
    streamKind_ = streamKind;
    port_ = port;
    ioclientMode_ = ioclientMode;
    hostAddress_ = address;
    const bool started = ioclientMode_ ? StartLookupLocked() : StartStreamLocked(hostAddress_, uint16_t(port_));
    return started ? 0 : -1;
}

bool CGetStreamClient::StartStreamLocked(uint32_t addressNet, uint16_t port) {
    HalvikLibrary& library = HalvikLibrary::Instance();
    CIOStreamConn* connection = library.StreamConnections().Take();
    if (!connection)
        return false;
    connection->Prepare(shared_from_this(), deviceId_, channel_, streamKind_, addressNet, port);
    CIOThread* thread = library.Pool().AssignIOBase(connection);
    if (!thread) {
        // No thread took the connection, so it is closed here. It is cut off from the client
        // first: lock_ is held and not recursive, so a call back into the client would block on
        // itself.
        connection->StopStream();
        connection->OnClosed();
        return false;
    }
    connection->SetThread(thread);
    stream_ = connection;
    return true;
}

bool CGetStreamClient::StartLookupLocked() {
    HalvikLibrary& library = HalvikLibrary::Instance();
    CIOClientConn* connection = library.LookupConnections().Take();
    if (!connection)
        return false;
    connection->Prepare(shared_from_this(), deviceId_, channel_, streamKind_, hostAddress_, uint16_t(port_));
    // Being in this set is what makes the connection's answer count; SwitchStream ignores any
    // other.
    lookups_.insert(connection);
    CIOThread* thread = library.Pool().AssignIOBase(connection);
    if (!thread) {
        lookups_.erase(connection);
        connection->Detach();
        connection->OnClosed();
        return false;
    }
    connection->SetThread(thread);
    lookup_ = connection;
    return true;
}

void CGetStreamClient::DetachLocked() {
    if (stream_) {
        stream_->StopStream();
        stream_ = nullptr;
    }
    // Detaching lookup_ alone would not do: SwitchStream clears it while the connection that
    // answered stays in the set until ForgetLookup.
    for (CIOClientConn* lookup : lookups_)
        lookup->Detach();
    lookups_.clear();
    lookup_ = nullptr;
}

void CGetStreamClient::Stop() {
    std::lock_guard<std::mutex> lock(lock_);
    DetachLocked();
}

void CGetStreamClient::Close() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        // Set in the same locked step as the detach, so no later Start, SwitchStream or Reconnect
        // brings up a new connection.
        closed_ = true;
        DetachLocked();
    }
    // Closed with lock_ free, so that a stream callback still inside the gate can call methods
    // that take lock_.
    gate_.Close();
    std::lock_guard<std::mutex> lock(lock_);
    callback_ = nullptr;
}

void CGetStreamClient::OnStreamData(char* data, int length) {
    GSMStreamCallback callback = nullptr;
    unsigned long user = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        callback = callback_;
        user = user_;
    }
    // Callback and value were copied as a pair; calling without lock_ lets the callback use
    // SetCallback without blocking on itself.
    CallbackGate::Scope scope(gate_);
    if (scope && callback)
        callback(data, length, user);
}

void CGetStreamClient::SwitchStream(uint32_t addressNet, uint16_t port, CIOClientConn* from) {
    std::lock_guard<std::mutex> lock(lock_);
    if (closed_ || !lookups_.count(from))
        return;
    if (stream_) {
        stream_->StopStream();
        stream_ = nullptr;
    }
    StartStreamLocked(addressNet, port);
    // A late answer from an older lookup must not clear a newer one.
    if (lookup_ == from)
        lookup_ = nullptr;
}

void CGetStreamClient::SwitchToFallback(CIOClientConn* from) {
    uint32_t address = 0;
    {
        // Read in a block of its own because SwitchStream takes lock_ again.
        std::lock_guard<std::mutex> lock(lock_);
        address = hostAddress_;
    }
    SwitchStream(address, kFallbackPort, from);
}

void CGetStreamClient::ForgetLookup(CIOClientConn* connection) {
    std::lock_guard<std::mutex> lock(lock_);
    lookups_.erase(connection);
    if (lookup_ == connection)
        lookup_ = nullptr;
}

void CGetStreamClient::Reconnect(CIOStreamConn* from) {
    std::lock_guard<std::mutex> lock(lock_);
    if (closed_ || stream_ != from)
        return;
    // Without a lookup the same connection dials again. With one, the server is asked for afresh,
    // unless a lookup is already pending, so repeated losses do not pile up lookups.
    if (!ioclientMode_)
        from->Connect();
    else if (!lookup_)
        StartLookupLocked();
}

CIOStreamConn* CGetStreamClient::StreamConnection() {
    std::lock_guard<std::mutex> lock(lock_);
    return stream_;
}

CIOClientConn* CGetStreamClient::LookupConnection() {
    std::lock_guard<std::mutex> lock(lock_);
    return lookup_;
}

int CGetStreamClient::Channel() {
    std::lock_guard<std::mutex> lock(lock_);
    return channel_;
}

} // namespace halvik
