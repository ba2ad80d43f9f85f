#pragma once
// One TCP socket of the library over Asio. A client socket is created on the serving thread's
// context when it connects; an accepted socket is attached first and bound to the serving
// thread's context when the thread takes the connection over.
#include "CNameObject.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace halvik {

class CWinSocket : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    CWinSocket();
    ~CWinSocket() override;

    // Nothing to start on this platform; kept for the library's start-up order.
    static int Startup();
    static void Cleanup();

    // The host's first IPv4 address in network order: dotted text directly, else a name lookup
    // (which may block). False when it cannot be resolved; a null host is not resolvable.
    static bool Resolve(const char* host, uint32_t* addressNet);
    static std::string DottedText(uint32_t addressNet);

    // Connects without blocking the thread. Address 0 names no peer and fails at once, as a
    // connect to it fails where the library was first written. On success the socket is
    // non-blocking; on failure it is closed. done runs on the context's thread.
    void AsyncConnect(asio::io_context& context, uint32_t addressNet, uint16_t port,
                      std::function<void(const std::error_code&)> done);

    // Stores an accepted socket and reads its local and peer addresses. 1, or 0 for no socket.
    int Attach(int fd);
    // Wraps the attached socket for the serving thread; false when there is none or it fails.
    bool Bind(asio::io_context& context);

    // Closes the socket; operations in flight complete with an error. Returns 1.
    int Close();
    // Drops the socket object, which belongs to one thread's context, so that the connection
    // can be served by another thread next time.
    void Reset();

    void SetReuseAddr();
    void SetLinger(bool on, int seconds);
    void SetSendBuffer(int bytes);

    int GetSocket() const;
    bool IsOpen() const;
    asio::ip::tcp::socket* Socket() { return socket_ ? &*socket_ : nullptr; }
    const sockaddr_in& LocalAddress() const { return local_; }
    const sockaddr_in& PeerAddress() const { return peer_; }

private:
    std::optional<asio::ip::tcp::socket> socket_;
    int attachedFd_ = -1;
    uint64_t connectSerial_ = 0;
    sockaddr_in local_{};
    sockaddr_in peer_{};
};

} // namespace halvik
