/*
 * Keeps one TCP socket that gets its descriptor in one of two ways. AsyncConnect creates socket_
 * on a context and connects it; Attach stores an accepted descriptor in attachedFd_ until Bind
 * moves it into socket_. Close ends whichever is held, while Reset drops the Asio object tied to
 * its context. Both connecting and attaching start with Close and Reset, so an object can be used
 * again.
 */
#include "CWinSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/post.hpp>

#include <cstring>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CWinSocket, CNameObject)

CWinSocket::CWinSocket() {
    local_.sin_family = AF_INET;
    peer_.sin_family = AF_INET;
}

CWinSocket::~CWinSocket() {
    Close();
    Reset();
}

int CWinSocket::Startup() { return 0; }

void CWinSocket::Cleanup() {}

bool CWinSocket::Resolve(const char* host, uint32_t* addressNet) {
    if (!host || !addressNet)
        return false;
    in_addr numeric{};
    // Dotted text is answered here without a lookup, so only real names can block.
    if (inet_pton(AF_INET, host, &numeric) == 1) {
        *addressNet = numeric.s_addr;
        return true;
    }
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || !result)
        return false;
    *addressNet = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}

std::string CWinSocket::DottedText(uint32_t addressNet) {
    in_addr a{};
    a.s_addr = addressNet;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof(text));
    return text;
}

void CWinSocket::AsyncConnect(asio::io_context& context, uint32_t addressNet, uint16_t port,
                              std::function<void(const std::error_code&)> done) {
    Close();
    Reset();
    socket_.emplace(context);
    peer_.sin_family = AF_INET;
    peer_.sin_addr.s_addr = addressNet;
    peer_.sin_port = htons(port);
    if (addressNet == 0) {
        // Posted rather than called, so that done does not run inside AsyncConnect, before the
        // caller has finished its own setup.
        asio::post(context, [done = std::move(done)] { done(std::make_error_code(std::errc::address_not_available)); });
        return;
    }
    // Asio takes address and port in host order, whereas peer_ stores both in network order; hence
    // ntohl here and htons above.
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4(ntohl(addressNet)), port);
    // Each attempt remembers its number. If attempt 1 completes after attempt 2 has begun, it
    // finds 1 against 2, leaves the socket alone and reports operation_aborted even if it had
    // connected. The handler uses this object, which must therefore outlive it.
    const uint64_t serial = ++connectSerial_;
    socket_->async_connect(endpoint, [this, serial, done = std::move(done)](const std::error_code& error) {
        // A connect overtaken by a newer one must not touch the newer socket.
        if (serial != connectSerial_) {
            done(error ? error : asio::error::operation_aborted);
            return;
        }
        std::error_code result = error;
        if (!result && socket_)
            socket_->non_blocking(true, result);
        // The system picks the local address and port while connecting, so they can be read only
        // now.
        if (!result && socket_) {
            socklen_t length = sizeof(local_);
            getsockname(socket_->native_handle(), reinterpret_cast<sockaddr*>(&local_), &length);
        }
        if (result)
            Close();
        done(result);
    });
}

int CWinSocket::Attach(int fd) {
    if (fd < 0)
        return 0;
    Close();
    Reset();
    // From here on the object owns the descriptor and closes it, unless Bind hands it on.
    attachedFd_ = fd;
    socklen_t length = sizeof(local_);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local_), &length);
    // getsockname overwrites length with the size it stored, so it is set again for the second
    // call.
    length = sizeof(peer_);
    getpeername(fd, reinterpret_cast<sockaddr*>(&peer_), &length);
    return 1;
}

bool CWinSocket::Bind(asio::io_context& context) {
    if (attachedFd_ < 0)
        return false;
    int fd = attachedFd_;
    // Ownership leaves attachedFd_ before anything can fail; otherwise a later Close would close
    // the same number twice.
    attachedFd_ = -1;
    socket_.emplace(context);
    std::error_code error;
    socket_->assign(asio::ip::tcp::v4(), fd, error);
    // A failed assign leaves the descriptor with this method, which must close it. After a
    // successful one socket_ owns it, so a failure to set non-blocking mode needs no close here.
    if (error) {
        ::close(fd);
        return false;
    }
    socket_->non_blocking(true, error);
    return !error;
}

int CWinSocket::Close() {
    if (socket_ && socket_->is_open()) {
        std::error_code ignored;
        // Here a close with lingering blocks until the peer takes the data, and would stall
        // every connection of the I/O thread behind an unresponsive peer. Without it the
        // system still delivers what is queued, in the background.
        socket_->set_option(asio::socket_base::linger(false, 0), ignored);
        socket_->close(ignored);
    }
    // An attached descriptor that was not yet bound has no Asio object to close it.
    if (attachedFd_ >= 0) {
        ::close(attachedFd_);
        attachedFd_ = -1;
    }
    return 1;
}

void CWinSocket::Reset() { socket_.reset(); }

void CWinSocket::SetReuseAddr() {
    // Options reach only an open socket_. With just an attached descriptor, before Bind, the call
    // does nothing, and errors are dropped.
    if (socket_ && socket_->is_open()) {
        std::error_code ignored;
        socket_->set_option(asio::socket_base::reuse_address(true), ignored);
    }
}

void CWinSocket::SetLinger(bool on, int seconds) {
    if (socket_ && socket_->is_open()) {
        std::error_code ignored;
        socket_->set_option(asio::socket_base::linger(on, seconds), ignored);
    }
}

void CWinSocket::SetSendBuffer(int bytes) {
    if (socket_ && socket_->is_open()) {
        std::error_code ignored;
        socket_->set_option(asio::socket_base::send_buffer_size(bytes), ignored);
    }
}

int CWinSocket::GetSocket() const {
    if (socket_ && socket_->is_open())
        return int(const_cast<asio::ip::tcp::socket&>(*socket_).native_handle());
    // Gives the descriptor still waiting for Bind, or -1 when there is no socket.
    return attachedFd_;
}

bool CWinSocket::IsOpen() const { return (socket_ && socket_->is_open()) || attachedFd_ >= 0; }

} // namespace halvik
