#pragma once
// The object behind a video-stream handle: the device, channel and server of the stream, the
// stream callback, and the current stream and lookup connections. Its connections call into
// it from I/O threads; once it is stopped or closed they cannot reach it any more.
#include "CallbackGate.h"
#include "Halvik.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace halvik {

class CIOClientConn;
class CIOStreamConn;

class CGetStreamClient : public std::enable_shared_from_this<CGetStreamClient> {
public:
    static constexpr int kDeviceIdSize = 64;
    static constexpr int kLookupDeviceIdSize = 32;
    static constexpr int kHostSize = 128;
    static constexpr uint16_t kFallbackPort = 7976;

    void SetCallback(GSMStreamCallback callback, unsigned long user);

    // 0 started; -1 for a device id over 63 characters (31 with the lookup), no host or one
    // over 127 characters, no running I/O pool or no connection object. A stream still
    // running is stopped first.
    int Start(const char* deviceId, int channel, int streamKind, const char* host, int port, int ioclientMode);
    // Detaches the stream connection and the pending lookup: neither reaches the client again.
    void Stop();
    // Stop, and no call from a connection reaches the client after it returns.
    void Close();

    // From connections, on their I/O threads.
    void OnStreamData(char* data, int length);
    // A lookup answered with a stream server (or the fallback: the client's host, port 7976).
    void SwitchStream(uint32_t addressNet, uint16_t port, CIOClientConn* from);
    void SwitchToFallback(CIOClientConn* from);
    // A lookup connection going back to its pool.
    void ForgetLookup(CIOClientConn* connection);
    // A stream connection that lost its server asks for a new way to it.
    void Reconnect(CIOStreamConn* from);

    CIOStreamConn* StreamConnection();
    CIOClientConn* LookupConnection();
    int Channel();

private:
    // With lock_ held.
    bool StartStreamLocked(uint32_t addressNet, uint16_t port);
    bool StartLookupLocked();
    void DetachLocked();

    std::mutex lock_;
    GSMStreamCallback callback_ = nullptr;
    unsigned long user_ = 0;
    CIOStreamConn* stream_ = nullptr;
    CIOClientConn* lookup_ = nullptr;
    // Every lookup connection that may still answer for this client.
    std::set<CIOClientConn*> lookups_;
    uint32_t hostAddress_ = 0;
    char deviceId_[kDeviceIdSize] = {};
    int channel_ = -1;
    char host_[kHostSize] = {};
    int port_ = 0;
    int streamKind_ = 0;
    int ioclientMode_ = 0;
    bool closed_ = false;
    CallbackGate gate_;
};

} // namespace halvik
