/*
 * Gives the tests a plain-socket counterpart to the library and ways to line up with its I/O
 * threads. The peer side works on blocking sockets: reads first poll against a deadline, so a
 * missing answer becomes a failed result and not a hang. Descriptors from Accept stay owned by the
 * peer and are closed with it. IoBarrier and HeldBytes run work on the library's own threads, so a
 * test sees state that these have settled. The fixture must set the processor count before it
 * starts the pool, which takes its size from it.
 */
#include "HalvikTestSupport.h"

#include "CIOThread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace halvik_test {

// The reserved word is written after WriteHeader because that leaves bytes 4 and 5 untouched. The
// length field has 16 bits, so the payload may be at most 65535 bytes.
Bytes Frame(uint16_t command, const Bytes& payload, uint16_t reserved) {
    Bytes frame(halvik::kHeaderSize + payload.size(), 0);
    halvik::WriteHeader(frame.data(), command, uint16_t(payload.size()));
    halvik::WriteU16(frame.data() + 4, reserved);
    std::copy(payload.begin(), payload.end(), frame.begin() + halvik::kHeaderSize);
    return frame;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

namespace {
// True also when the other side has closed or the socket has an error, since poll reports these as
// events too; the following read tells them apart. An interrupted poll starts again with the full
// time.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}
} // namespace

// Port 0 lets the system choose a free port, and getsockname then tells which. When listening
// fails, port_ stays 0 and Listening() is false.
FakePeer::FakePeer() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(listenFd_, 4096) != 0) {
        ADD_FAILURE() << "fake peer cannot listen: " << strerror(errno);
        return;
    }
    socklen_t length = sizeof(a);
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
}

// A port already taken is an expected result here, so no test failure is recorded; the descriptor
// is set to -1, which makes Listening() false and keeps the destructor from closing it twice.
FakePeer::FakePeer(const char* address, uint16_t port) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address, &a.sin_addr);
    int one = 1;
    // Must come before bind: it lets the fixed port be bound again while connections of an earlier
    // run still linger in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(listenFd_, 64) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return;
    }
    socklen_t length = sizeof(a);
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
}

FakePeer::~FakePeer() {
    for (int fd : accepted_)
        close(fd);
    if (listenFd_ >= 0)
        close(listenFd_);
}

int FakePeer::Accept(int timeoutMs) {
    if (!WaitReadable(listenFd_, timeoutMs))
        return -1;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // From here on the destructor closes the descriptor, so a test must not close it as well.
        accepted_.push_back(fd);
    }
    return fd;
}

bool FakePeer::ReadExact(int fd, void* buffer, size_t n, int timeoutMs) {
    auto* p = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    // One deadline covers the whole read, so bytes trickling in cannot extend it. On failure the
    // bytes already read are gone from the socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got < n) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !WaitReadable(fd, left))
            return false;
        ssize_t r = read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// An empty result means a time-out, an error or an early close, unless n was 0.
Bytes FakePeer::ReadExact(int fd, size_t n, int timeoutMs) {
    Bytes data(n);
    if (!ReadExact(fd, data.data(), n, timeoutMs))
        return Bytes();
    return data;
}

// The payload length comes from offset 2 of the header. If the payload does not arrive, the header
// alone is returned, so callers check the size of the result. Header and payload each get the full
// time.
Bytes FakePeer::ReadFrame(int fd, int timeoutMs) {
    Bytes header = ReadExact(fd, halvik::kHeaderSize, timeoutMs);
    if (header.empty())
        return header;
    Bytes payload = ReadExact(fd, halvik::ReadU16(header.data() + 2), timeoutMs);
    header.insert(header.end(), payload.begin(), payload.end());
    return header;
}

bool FakePeer::WriteAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process.
        ssize_t r = send(fd, p + sent, n - sent, MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        sent += size_t(r);
    }
    return true;
}

bool FakePeer::WaitClosed(int fd, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t scratch[4096];
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !WaitReadable(fd, left))
            return false;
        // Data still waiting is read and thrown away, as the end of the stream only shows behind
        // it. A reset counts as closed too.
        ssize_t r = read(fd, scratch, sizeof(scratch));
        if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
}

bool FakePeer::NothingToRead(int fd) { return !WaitReadable(fd, 0); }

void IoBarrier() {
    // Completions a running handler queues join the thread's queue when the handler ends, behind
    // anything posted meanwhile: the second round runs after them.
    halvik::CIOPool& pool = halvik::HalvikLibrary::Instance().Pool();
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < pool.ThreadCount(); ++i)
            if (halvik::CIOThread* thread = pool.Thread(i))
                thread->RunOnThread([] {});
}

int HeldBytes(halvik::CIOBase& connection) {
    // Written on the I/O thread through the captured reference and read here afterwards, which
    // relies on RunOnThread returning only once the function has run.
    int held = -1;
    if (halvik::CIOThread* thread = connection.GetThread())
        thread->RunOnThread([&] { held = connection.ReassemblyLength(); });
    return held;
}

int ConnectTo(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Neighbouring process ids start 64 addresses apart, so test processes running side by side rarely
// meet. For process 1000 the first call gives 64000 % 62500 = 1500, hence 127.7.1.9. Both middle
// parts stay within 1 to 250.
std::string PrivateLoopbackAddress() {
    static std::atomic<unsigned> calls{0};
    const unsigned n = (unsigned(getpid()) * 64u + calls++) % (250u * 250u);
    return "127." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250) + ".9";
}

// The port is bound only to learn a free number and closed without ever listening. It refuses
// connects as long as nobody else takes it afterwards.
uint16_t RefusingPort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

class LogCapture::Printer : public halvik::ILogPrinter {
public:
    void Print(int, int, const char* format, va_list args) override {
        char line[65536];
        vsnprintf(line, sizeof(line), format, args);
        // Library threads may print while the test reads the lines, so both sides take the lock
        // and Lines() returns a copy.
        std::lock_guard<std::mutex> lock(lock_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

LogCapture::LogCapture() : printer_(new Printer) {
    // Matches the two Release calls in the destructor: one for the printer handed back by the
    // manager, one for printer_.
    printer_->AddRef();
    previous_ = halvik::CLogManager::Instance()->ReplacePrinter(halvik::kImportantLogger, printer_);
}

LogCapture::~LogCapture() {
    // The previous printer goes back in before anything is released, so no thread is directed to a
    // printer that is about to go.
    halvik::ILogPrinter* mine = halvik::CLogManager::Instance()->ReplacePrinter(halvik::kImportantLogger, previous_);
    if (mine)
        mine->Release();
    printer_->Release();
}

std::vector<std::string> LogCapture::Lines() { return printer_->Lines(); }

// Counts lines that contain the part, not occurrences: a line holding it twice counts once.
int LogCapture::Count(const std::string& part) {
    int count = 0;
    for (const std::string& line : Lines())
        if (line.find(part) != std::string::npos)
            ++count;
    return count;
}

void HalvikLibraryTest::SetUp() {
    // One processor gives a pool of two threads, whatever machine the tests run on.
    halvik::SetProcessorCountForTesting(1);
    Library().Pool().StartIOPool();
}

void HalvikLibraryTest::TearDown() {
    // The pool stops first, while the processor count and tick of the test still hold; then both
    // overrides are cleared for the next test.
    Library().StopAll();
    halvik::SetProcessorCountForTesting(0);
    halvik::ClearTickForTesting();
}

} // namespace halvik_test
