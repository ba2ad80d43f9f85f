#pragma once
// The connection that carries one raw stream: sends the stream request once connected and
// hands every receive to its owner whole; once stopped, answers each receive with a stop
// request and goes back to its pool when the server closes or falls silent.
#include "CIOBase.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace halvik {

class CGetStreamClient;

class CIOStreamConn : public CIOBase {
public:
    static constexpr uint32_t kIdleCloseMs = 60000;
    static constexpr uint16_t kStreamRequestKind0 = 0x90A2;
    static constexpr uint16_t kStreamRequest = 0x9002;
    static constexpr uint16_t kStopRequest = 0x9003;
    static constexpr int kStreamRequestSize = 92;

    int Start() override;
    int Check() override;
    void OnClosed() override;

    void Prepare(std::shared_ptr<CGetStreamClient> owner, const char* deviceId, int channel, int streamKind,
                 uint32_t addressNet, uint16_t port);
    // Sets the stop flag and forgets the owner, from any thread.
    void StopStream();
    std::shared_ptr<CGetStreamClient> Owner();
    bool IsStopped() const { return stopped_.load(); }
    int IsConnected() const { return connected_.load(); }
    // Connects again to the same server (direct mode).
    void Connect();

    static void BuildStreamRequest(uint8_t* frame, const char* deviceId, int channel, int streamKind);

    bool ProcessReceived(const uint8_t* data, size_t n);

protected:
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;

private:
    void Deliver();
    void ReturnToPool();

    std::atomic<int> connected_{0};
    std::atomic<bool> stopped_{false};
    bool connecting_ = false; // I/O thread only
    std::mutex ownerLock_;
    std::shared_ptr<CGetStreamClient> owner_;
    char deviceId_[64] = {};
    int channel_ = -1;
    int streamKind_ = 0;
};

} // namespace halvik
