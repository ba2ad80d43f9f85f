/*
 * Runs a listening socket on a thread of its own. StartListen opens, binds and listens on the
 * caller's thread, so failures come back as its result, and then starts the thread that runs
 * context_. Accept re-arms itself after each connection, or through the retry timer after an
 * error. Stop ends that chain before it destroys the acceptor and the timer.
 */
#include "CIOCPAccept.h"

#include "CLogManager.h"

#include <arpa/inet.h>

#include <asio/post.hpp>

#include <chrono>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CIOCPAccept, CNameObject)

CIOCPAccept::CIOCPAccept() = default;

CIOCPAccept::~CIOCPAccept() { Stop(); }

void CIOCPAccept::SetCallback(AcceptCallback callback, void* user) {
    callback_ = callback;
    user_ = user;
}

int CIOCPAccept::StartListen(uint32_t addressNet, uint16_t port) {
    if (IsRunning())
        return 0;
    // A context whose run() has returned stays stopped; without the restart a second StartListen
    // would get a thread that ends at once.
    context_.restart();
    std::error_code error;
    acceptor_.emplace(context_);
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4(ntohl(addressNet)), port);
    acceptor_->open(endpoint.protocol(), error);
    // Address reuse lets a restarted server bind while old connections linger; two listeners
    // on one port are still refused.
    if (!error)
        acceptor_->set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        acceptor_->bind(endpoint, error);
    if (!error)
        acceptor_->listen(kBacklog, error);
    if (error) {
        LogImportant(1, "监听端口%u失败: %s.", unsigned(port), error.message().c_str());
        acceptor_.reset();
        return 0;
    }
    boundPort_.store(acceptor_->local_endpoint(error).port());
    retry_.emplace(context_);
    // The first accept is queued before the thread starts, because run() returns immediately when
    // it finds no work.
    Accept();
    if (!Start()) {
        acceptor_.reset();
        return 0;
    }
    return 1;
}

void CIOCPAccept::Accept() {
    acceptor_->async_accept([this](const std::error_code& error, asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor_ || !acceptor_->is_open())
            return;
        if (error) {
            // Out of descriptors or a similar passing failure: try again shortly.
            retry_->expires_after(std::chrono::milliseconds(100));
            retry_->async_wait([this](const std::error_code& waitError) {
                if (!waitError)
                    Accept();
            });
            return;
        }
        std::error_code ignored;
        // release() gives up ownership of the descriptor, so the socket's destructor no longer
        // closes it and the callback takes it over.
        const int fd = socket.release(ignored);
        if (fd >= 0 && callback_)
            callback_(user_, fd);
        Accept();
    });
}

uint32_t CIOCPAccept::Run() {
    context_.run();
    return 0;
}

void CIOCPAccept::Stop() {
    if (IsRunning()) {
        // The acceptor and the timer are in use on the accepting thread, so they are closed there.
        // With both cancelled, run() has no work left and the thread can end.
        asio::post(context_, [this] {
            std::error_code ignored;
            if (acceptor_)
                acceptor_->close(ignored);
            if (retry_)
                retry_->cancel();
        });
        CThread::Stop(UINT32_MAX);
    }
    retry_.reset();
    acceptor_.reset();
    boundPort_.store(0);
}

} // namespace halvik
