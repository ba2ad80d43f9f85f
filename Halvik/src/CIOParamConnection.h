#pragma once
// The connection of one parameter request: connects, sends the queued request, hands every
// reply frame's payload to its client, and goes back to its pool after 60 seconds without
// traffic or when the connection ends (a failed connect included).
#include "CIOBase.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace halvik {

class CIOParamClient;

class CIOParamConnection : public CIOBase {
public:
    static constexpr uint32_t kIdleCloseMs = 60000;

    int Start() override;
    int Check() override;
    void OnClosed() override;

    void SetPeer(uint32_t addressNet, uint16_t port);
    void SetClient(std::shared_ptr<CIOParamClient> client);
    std::shared_ptr<CIOParamClient> Client();
    int IsConnected() const { return connected_.load(); }

    // One receive without the socket: appended, replies handed over, consumed bytes removed.
    // false when the bytes overflowed the reassembly buffer.
    bool ProcessReceived(const uint8_t* data, size_t n);

protected:
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;

private:
    void DeliverReplies();

    std::atomic<int> connected_{0};
    std::mutex clientLock_;
    std::shared_ptr<CIOParamClient> client_;
};

} // namespace halvik
