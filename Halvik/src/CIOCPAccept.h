#pragma once
// The listener of the server side: binds and listens when it is started, then accepts on its
// own thread and hands every accepted socket to its callback.
#include "CThread.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <cstdint>
#include <optional>

namespace halvik {

class CIOCPAccept : public CThread {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kBacklog = 2000;
    using AcceptCallback = void (*)(void* user, int fd);

    CIOCPAccept();
    ~CIOCPAccept() override;

    void SetCallback(AcceptCallback callback, void* user);
    // Binds to the address (address 0: every local address) and listens, then starts the
    // accepting thread. 1 listening, 0 when any step fails.
    int StartListen(uint32_t addressNet, uint16_t port);
    void Stop();
    // The port bound, which for port 0 the system chose.
    uint16_t BoundPort() const { return boundPort_.load(); }

    uint32_t Run() override;

private:
    void Accept();

    asio::io_context context_;
    std::optional<asio::ip::tcp::acceptor> acceptor_;
    std::optional<asio::steady_timer> retry_;
    AcceptCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::atomic<uint16_t> boundPort_{0};
};

} // namespace halvik
