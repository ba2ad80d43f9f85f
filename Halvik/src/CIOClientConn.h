#pragma once
// The lookup connection: asks a host which server serves a device's stream (message 12) and
// switches its owner to the answer, or to the fallback when the answer is a refusal, short or
// late, or the host cannot be reached.
#include "CIOBase.h"
#include "FrameReader.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace halvik {

class CGetStreamClient;

class CIOClientConn : public CIOBase {
public:
    static constexpr uint32_t kIdleCloseMs = 60000;
    static constexpr uint16_t kLookupRequest = 12;
    static constexpr uint16_t kLookupReply = 9;
    static constexpr int kLookupRequestSize = 152;
    static constexpr int kReplySize = 268;

    int Start() override;
    int Check() override;
    void OnClosed() override;

    void Prepare(std::shared_ptr<CGetStreamClient> owner, const char* deviceId, int channel, int streamKind,
                 uint32_t addressNet, uint16_t port);
    void Detach();
    std::shared_ptr<CGetStreamClient> Owner();
    bool IsAnswered() const { return answered_.load(); }

    static void BuildLookupRequest(uint8_t* frame, const char* deviceId, int channel, int streamKind);

    bool ProcessReceived(const uint8_t* data, size_t n);

protected:
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;

private:
    void Parse();
    void OnReply(const FrameView& frame);
    void Fallback();

    std::atomic<int> connected_{0};
    std::atomic<bool> answered_{false};
    std::mutex ownerLock_;
    std::shared_ptr<CGetStreamClient> owner_;
    char deviceId_[64] = {};
    int channel_ = -1;
    int streamKind_ = 0;
};

} // namespace halvik
