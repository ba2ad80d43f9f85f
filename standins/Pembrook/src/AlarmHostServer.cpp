// The loopback alarm server: takes 0xA106 parameter messages (header 55 AA, payload length, a
// reserved word, the command; the payload is the request XML, a 104-byte user record and an
// 84-byte text holding the device id) and answers each with one message: 55 AA, the reply's length,
// 0, 0xA106, the reply XML. Frames are cut here with code of its own, not the client library's.
#include "AlarmHostDevice.h"
#include "Simulator.h"

#include <asio.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace pembrook {

namespace {

constexpr size_t kHeader = 8;
constexpr uint16_t kParamRequest = 0xA106;
constexpr size_t kUserRecord = 104;
constexpr size_t kTextField = 84;

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::vector<uint8_t> ReplyFrame(const std::string& xml) {
    std::vector<uint8_t> frame(kHeader + xml.size());
    frame[0] = 0x55;
    frame[1] = 0xAA;
    frame[2] = uint8_t(xml.size() & 0xFF);
    frame[3] = uint8_t(xml.size() >> 8);
    frame[6] = uint8_t(kParamRequest & 0xFF);
    frame[7] = uint8_t(kParamRequest >> 8);
    std::memcpy(frame.data() + kHeader, xml.data(), xml.size());
    return frame;
}

class Connection;
void ReleaseHeldReply(const std::weak_ptr<Connection>& held);

class Connection : public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

    // On the server's thread: a held reply leaves.
    void Release() {
        released_ = true;
        delay_.cancel();
    }

    void ReadHeader() {
        auto self = shared_from_this();
        asio::async_read(socket_, asio::buffer(header_), [self](const asio::error_code& error, size_t) {
            if (error || self->header_[0] != 0x55 || self->header_[1] != 0xAA) return self->Close();
            self->payload_.resize(Read16(self->header_ + 2));
            asio::async_read(self->socket_, asio::buffer(self->payload_), [self](const asio::error_code& e, size_t) {
                if (e) return self->Close();
                self->Handle();
            });
        });
    }

private:
    void Handle() {
        if (Read16(header_ + 6) != kParamRequest || payload_.size() < kUserRecord + kTextField) return ReadHeader();
        const size_t xmlLength = payload_.size() - kUserRecord - kTextField;
        const std::string xml(reinterpret_cast<const char*>(payload_.data()), xmlLength);
        const char* text = reinterpret_cast<const char*>(payload_.data() + xmlLength + kUserRecord);
        const std::string devId(text, strnlen(text, kTextField));
        int delayMs = 0;
        const std::string user(reinterpret_cast<const char*>(payload_.data() + xmlLength), kUserRecord);
        const std::optional<std::string> reply = AlarmHostDevice::Answer(devId, xml, "0xA106", &delayMs, user);
        if (!reply) return ReadHeader();
        answer_ = ReplyFrame(*reply);
        if (delayMs <= 0 && delayMs != kHoldReply) return WriteAnswer();
        // A late reply waits on a timer, not on the server's thread: other connections are answered
        // meanwhile. A held one waits without end until the simulator releases it.
        auto self = shared_from_this();
        if (delayMs == kHoldReply) {
            delay_.expires_at(asio::steady_timer::time_point::max());
            Simulator::Instance().Hold(std::chrono::milliseconds(0),
                                       [held = std::weak_ptr<Connection>(self)] { ReleaseHeldReply(held); });
        } else {
            delay_.expires_after(std::chrono::milliseconds(delayMs));
        }
        delay_.async_wait([self](const asio::error_code& error) {
            if (error && !self->released_) return self->Close();
            self->WriteAnswer();
        });
    }

    void WriteAnswer() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(answer_), [self](const asio::error_code& error, size_t) {
            if (error) return self->Close();
            AlarmHostDevice::CountReplySent();
            self->ReadHeader();
        });
    }

    void Close() {
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    asio::ip::tcp::socket socket_;
    asio::steady_timer delay_{socket_.get_executor()};
    bool released_ = false;  // server thread only
    uint8_t header_[kHeader] = {};
    std::vector<uint8_t> payload_;
    std::vector<uint8_t> answer_;
};

struct Server {
    std::mutex lock;
    std::unique_ptr<asio::io_context> io;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::thread thread;
    int port = 0;

    void Accept() {
        acceptor->async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
            if (error) return;
            std::make_shared<Connection>(std::move(socket))->ReadHeader();
            Accept();
        });
    }
};

Server& TheServer() {
    static Server* server = new Server;
    return *server;
}

// On the simulator's answer thread. A reply held while the server stopped went with it.
void ReleaseHeldReply(const std::weak_ptr<Connection>& held) {
    Server& s = TheServer();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.io) return;
    asio::post(*s.io, [held] {
        if (auto connection = held.lock()) connection->Release();
    });
}

}  // namespace

int StartAlarmServer(int port) {
    Server& s = TheServer();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.port) return s.port;
    s.io = std::make_unique<asio::io_context>();
    s.acceptor = std::make_unique<asio::ip::tcp::acceptor>(*s.io);
    asio::error_code error;
    const asio::ip::tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    s.acceptor->open(at.protocol(), error);
    if (!error) s.acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true), error);
    if (!error) s.acceptor->bind(at, error);
    if (!error) s.acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        s.acceptor.reset();
        s.io.reset();
        return 0;
    }
    s.port = s.acceptor->local_endpoint().port();
    s.Accept();
    s.thread = std::thread([io = s.io.get()] { io->run(); });
    return s.port;
}

void StopAlarmServer() {
    Server& s = TheServer();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.port) return;
    s.io->stop();
    s.thread.join();
    s.acceptor.reset();
    s.io.reset();
    s.port = 0;
}

}  // namespace pembrook
