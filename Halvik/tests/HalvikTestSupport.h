#pragma once
// Loopback fake peers, condition waits, a captured important-error log, a fixed tick and a
// fixture that starts the library's I/O pool and stops everything afterwards.
#include "CIOBase.h"
#include "CIOPool.h"
#include "CLogManager.h"
#include "FrameReader.h"
#include "HalvikClock.h"
#include "HalvikLibrary.h"
#include "ILogPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halvik_test {

using Bytes = std::vector<uint8_t>;

// A frame with the standard header.
Bytes Frame(uint16_t command, const Bytes& payload, uint16_t reserved = 0);
Bytes Concat(std::initializer_list<Bytes> parts);

// How long a wait for something that must come may take: long enough for a busy machine, as a
// wait ends as soon as its event is there.
constexpr int kWaitMs = 30000;

// Polls until pred holds or the time is up; for results that arrive on library threads.
template <typename Pred>
bool WaitUntil(Pred pred, int timeoutMs = kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A TCP peer on 127.0.0.1 at an ephemeral port, with blocking reads and writes bounded by
// time-outs.
class FakePeer {
public:
    FakePeer();
    // Listens on a given loopback address (any of 127.0.0.0/8 is the local host) and port (0:
    // any), for peers whose port is fixed; false from Listening() when it is taken.
    FakePeer(const char* address, uint16_t port);
    bool Listening() const { return listenFd_ >= 0 && port_ != 0; }
    ~FakePeer();
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;

    uint16_t Port() const { return port_; }
    // The next accepted connection, -1 when none comes in time. The peer closes it at the end.
    int Accept(int timeoutMs = kWaitMs);
    // Whether a connection is waiting to be accepted now; it is accepted if so. For a connect
    // that must not have been made, asked once the one that would have made it has run.
    bool AnyConnectionWaiting() { return Accept(0) >= 0; }

    static bool ReadExact(int fd, void* buffer, size_t n, int timeoutMs = kWaitMs);
    static Bytes ReadExact(int fd, size_t n, int timeoutMs = kWaitMs);
    static Bytes ReadFrame(int fd, int timeoutMs = kWaitMs);
    static bool WriteAll(int fd, const void* data, size_t n);
    static bool WriteAll(int fd, const Bytes& data) { return WriteAll(fd, data.data(), data.size()); }
    // True once the other side has closed (reads end), within the time.
    static bool WaitClosed(int fd, int timeoutMs = kWaitMs);
    // Whether nothing (neither bytes nor the end) has arrived so far. It does not wait: a caller
    // first waits for the event after which anything sent would be here.
    static bool NothingToRead(int fd);

private:
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::vector<int> accepted_;
};

// Returns once every I/O thread has run what was queued before the call: a reply the peer has
// read has had its send completion (and its send time) on the library's side, the completions a
// close in a check cancelled have run (and the connection's OnClosed with them), and a connect a
// queued start began has been made.
void IoBarrier();

// The received bytes the connection keeps for a frame or record not yet whole, read on its I/O
// thread after the completion it is running; -1 when no thread serves it.
int HeldBytes(halvik::CIOBase& connection);

// A connected client socket to 127.0.0.1:port, -1 on failure.
int ConnectTo(uint16_t port);
// A loopback address of its own for this process and call, 127.a.b.c.
std::string PrivateLoopbackAddress();
// A loopback port with nothing listening: connects to it are refused.
uint16_t RefusingPort();

// Collects the lines of the important-error log in place of its file.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Lines();
    int Count(const std::string& part);

private:
    class Printer;
    Printer* printer_;
    halvik::ILogPrinter* previous_;
};

// Fixes the library's tick for the scope; time moves only when the test moves it.
class FixedTick {
public:
    explicit FixedTick(uint32_t start = 1000000) { halvik::SetTickForTesting(start); }
    ~FixedTick() { halvik::ClearTickForTesting(); }
    void Set(uint32_t tick) { halvik::SetTickForTesting(tick); }
    void Advance(uint32_t ms) { halvik::AdvanceTickForTesting(ms); }
};

// Starts the I/O pool with two threads; afterwards stops everything the test started.
class HalvikLibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    halvik::HalvikLibrary& Library() { return halvik::HalvikLibrary::Instance(); }
    void Housekeeping() { Library().Pool().RunHousekeepingNow(); }
};

} // namespace halvik_test
