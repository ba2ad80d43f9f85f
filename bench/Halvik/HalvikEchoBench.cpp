// Framed round trips through a connection served by the library's I/O pool, against a bare
// Asio echo server in the same run. Clients are the same blocking loopback sockets for both:
// each sends one frame and waits for it to come back.
//
//   HalvikEchoBench [seconds per measurement, default 4]
#include "CIOBase.h"
#include "CIOPool.h"
#include "CIOThread.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"
#include "LeaveNoLogBehind.h"

#include <asio.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace halvik;

namespace {

// A server-side connection that sends every frame it reads back unchanged.
class EchoConnection : public CIOBase {
public:
    int Check() override { return 0; }
    // Leaves the I/O thread first, while GetThread still returns it; only then are the thread
    // pointer and the connection state cleared.
    void OnClosed() override {
        if (CIOThread* thread = GetThread())
            thread->RemoveIOBase(this);
        SetThread(nullptr);
        ResetConnection();
    }

protected:
    // Echoes the frames that ReadFrames finds in the reassembly buffer, then consumes just the
    // bytes it reports as used. The start of an incomplete frame thus stays in the buffer until a
    // later receive brings the rest. Consume has to follow ReadFrames, because the frames are sent
    // from views of that same buffer.
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override {
        CompleteReceive(error, data, n, [this] {
            FrameReadResult r = ReadFrames(reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
                                           [this](const FrameView& frame) {
                                               Send(frame.frame, int(frame.FrameLength()));
                                               return true;
                                           });
            reassembly_.Consume(int(r.consumed));
        });
    }
};

// Binds to port 0, so the kernel picks a free port, and reads the chosen one back with
// getsockname. The backlog of 64 lets the handful of clients finish connecting before anyone calls
// accept.
int ListenLoopback(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(fd, 64);
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    *port = ntohs(a.sin_port);
    return fd;
}

int Connect(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        perror("connect");
        exit(1);
    }
    int one = 1;
    // Turns off Nagle's algorithm, which could hold back a small segment while earlier data is
    // unacknowledged and so add waiting time to a round trip.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Loops because a stream read may return less than was asked: for 100 bytes, a read of 60 is
// followed by a request for the other 40. End of stream and errors both give false.
bool ReadExact(int fd, uint8_t* p, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, p + got, n - got);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// Round trips per second of `clients` concurrent clients with `payload`-byte frames.
double MeasureRoundTrips(const std::vector<int>& sockets, size_t payload, double seconds) {
    // Clients look at this flag only between round trips, so each one finishes the frame it has
    // sent. No reply is left in a socket, which matters because the next slice uses the same
    // sockets again.
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> total{0};
    std::vector<std::thread> clients;
    for (int fd : sockets) {
        // The descriptor is captured by value because the loop variable changes. The references
        // stay valid since every client is joined before the function returns.
        clients.emplace_back([&, fd] {
            std::vector<uint8_t> frame(kHeaderSize + payload, 0x5A), back(frame.size());
            WriteHeader(frame.data(), 0x4242, uint16_t(payload));
            uint64_t count = 0;
            // Relaxed order is enough, as the flag publishes no other data; the joins make the
            // totals visible.
            while (!stop.load(std::memory_order_relaxed)) {
                if (write(fd, frame.data(), frame.size()) != ssize_t(frame.size()) ||
                    !ReadExact(fd, back.data(), back.size())) {
                    fprintf(stderr, "echo failed\n");
                    exit(1);
                }
                ++count;
            }
            // Adding once at the end keeps the clients from contending for a shared counter on
            // every round trip.
            total += count;
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& client : clients)
        client.join();
    return double(total.load()) / seconds;
}

// The baseline: an Asio echo on its own threads, one context per thread as the pool has.
class BareEchoServer {
public:
    // Needs at least one thread, since the acceptor lives on the first context. The first accept
    // is queued before any thread runs, so the members it uses are not yet shared. Each context
    // gets a work guard before its run call, which would otherwise return at once on a context
    // with nothing pending.
    explicit BareEchoServer(int threads) {
        for (int i = 0; i < threads; ++i)
            contexts_.push_back(std::make_unique<asio::io_context>());
        acceptor_.emplace(*contexts_[0], asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        Accept();
        for (auto& context : contexts_) {
            guards_.emplace_back(asio::make_work_guard(*context));
            threads_.emplace_back([c = context.get()] { c->run(); });
        }
    }
    // Stopping a context ends its run call despite the work guard. Only after the joins can no
    // handler touch the sessions or the acceptor, so they are released then, while their contexts
    // still exist.
    ~BareEchoServer() {
        for (auto& context : contexts_)
            context->stop();
        for (auto& thread : threads_)
            thread.join();
        sessions_.clear();
        acceptor_.reset();
    }
    uint16_t Port() const { return acceptor_->local_endpoint().port(); }

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(asio::io_context& context) : socket(context) {}
        // Reads and writes take turns: the next read starts only when the whole write is done, so
        // one buffer serves both without being overwritten. Bytes go back as they arrive, with no
        // regard to frame boundaries. The captured pointer keeps the session alive during an
        // operation, and an error ends the chain by starting no further one.
        void Read() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(buffer), [self](std::error_code error, size_t n) {
                if (error)
                    return;
                asio::async_write(self->socket, asio::buffer(self->buffer, n),
                                  [self](std::error_code writeError, size_t) {
                                      if (!writeError)
                                          self->Read();
                                  });
            });
        }
        asio::ip::tcp::socket socket;
        uint8_t buffer[65536];
    };

    // Keeps one accept pending and gives sockets to the contexts in turn: with 3 contexts, four
    // sessions land on 0, 1, 2 and 0. The handler runs on the acceptor's context, which has a
    // single thread, so sessions_ and next_ need no lock.
    void Accept() {
        auto& context = *contexts_[next_++ % contexts_.size()];
        auto session = std::make_shared<Session>(context);
        acceptor_->async_accept(session->socket, [this, session](std::error_code error) {
            if (error)
                return;
            sessions_.push_back(session);
            session->Read();
            Accept();
        });
    }

    std::vector<std::unique_ptr<asio::io_context>> contexts_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    // Optional because an acceptor cannot be built without a context, and the contexts are created
    // in the constructor body.
    std::optional<asio::ip::tcp::acceptor> acceptor_;
    std::vector<std::shared_ptr<Session>> sessions_;
    size_t next_ = 0;
};

// An odd count gives the median a true middle value: of 9 sorted slices it is index 4. The
// requested time is divided among them, so 4 seconds make slices of about 0.44 seconds for each
// side.
constexpr int kSlices = 9;

// Takes its argument by value so that sorting leaves the caller's order alone. The list must not
// be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const LeaveNoLogBehind g_leaveNoLogBehind;

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 4.0;
    HalvikLibrary& library = HalvikLibrary::Instance();
    library.Pool().StartIOPool();
    // Read after the pool has started, and used to give the bare server the same number of
    // threads.
    const int threads = library.Pool().ThreadCount();
    printf("I/O pool: %d threads; %.1f s per measurement\n", threads, seconds);
    printf("%-8s %-8s %14s %14s %7s  (medians of %d alternating slices)\n", "payload", "clients", "halvik rt/s",
           "bare asio rt/s", "ratio", kSlices);

    for (int clientCount : {1, 4}) {
        // The library's side: accepted sockets attached to pooled-style connections.
        uint16_t port = 0;
        int listener = ListenLoopback(&port);
        std::vector<int> halvikClients;
        std::vector<std::unique_ptr<EchoConnection>> connections;
        for (int i = 0; i < clientCount; ++i) {
            // One thread can do both ends in turn, because the kernel completes the connection
            // from the listen backlog before accept4 is called.
            halvikClients.push_back(Connect(port));
            int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            connections.emplace_back(new EchoConnection);
            // The socket is attached before the pool gets the connection, so the I/O thread
            // receives one that already has its descriptor.
            connections.back()->Attach(accepted);
            library.Pool().AssignIOBase(connections.back().get());
        }
        BareEchoServer bare(threads);
        std::vector<int> bareClients;
        for (int i = 0; i < clientCount; ++i)
            bareClients.push_back(Connect(bare.Port()));

        for (size_t payload : {size_t(64), size_t(4096)}) {
            MeasureRoundTrips(halvikClients, payload, 0.2); // warm-up
            MeasureRoundTrips(bareClients, payload, 0.2);
            // Short slices taken in turn, so that a busy machine weighs on both alike; the
            // medians are compared.
            std::vector<double> halvik, baseline;
            for (int slice = 0; slice < kSlices; ++slice) {
                halvik.push_back(MeasureRoundTrips(halvikClients, payload, seconds / kSlices));
                baseline.push_back(MeasureRoundTrips(bareClients, payload, seconds / kSlices));
            }
            const double h = Median(halvik);
            const double b = Median(baseline);
            printf("%-8zu %-8d %14.0f %14.0f %7.2f\n", payload, clientCount, h, b, h / b);
            fflush(stdout);
        }
        for (int fd : halvikClients)
            close(fd);
        for (int fd : bareClients)
            close(fd);
        close(listener);
        // The pool was handed raw pointers to the connections, so it is stopped before they go out
        // of scope. Restarting it gives the next client count a newly started pool.
        library.StopAll();
        library.Pool().StartIOPool();
    }
    library.StopAll();
    return 0;
}
