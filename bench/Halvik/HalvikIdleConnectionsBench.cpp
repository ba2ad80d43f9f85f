// Idle logged-in client connections on the server side: memory per connection and the cost of
// the 5-second check pass. A child process holds the clients (each side then needs one
// descriptor per connection); they log in, send a keep-alive (0x5001) every 30 seconds while
// held, then fall silent so that the 60-second close applies.
//
//   HalvikIdleConnectionsBench [connections=10000] [hold seconds=120] [silent seconds=70]
#include "CClientRegistry.h"
#include "CHalvikServer.h"
#include "CIOPool.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"
#include "LeaveNoLogBehind.h"
#include "testing/ChildProcessLifetime.h"

#include "Halvik.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace halvik;
using Clock = std::chrono::steady_clock;

namespace {

// Measures what many quiet connections cost a server in resident memory, housekeeping time and CPU
// time. The parent runs the server and forks a child for the clients, so its own figures leave the
// client side out. It follows the logins and closes through this counter, which the online
// callback changes and the main thread polls. Both processes go through login, hold and silence by
// their own clocks, with the port and durations copied at the fork.
std::atomic<int> g_online{0};

void OnOnline(int online, _tagUserInfo*, unsigned long) { g_online += online ? 1 : -1; }
int AcceptAll(_tagUserInfo*, char*, unsigned long) { return 0; }

// Raises the soft limit as far as the hard limit allows, since a process needs a descriptor per
// connection and common soft limits are far below 10000.
void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Skips the six characters of the label and lets atol pass over the blanks and stop at the unit,
// so "VmRSS:   5120 kB" gives 5120. Returns 0 if the line is not found.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// Adds user and system time over all threads of this process; the child is not included.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<uint8_t> Frame(uint16_t command, size_t payload) {
    std::vector<uint8_t> frame(kHeaderSize + payload, 0);
    WriteHeader(frame.data(), command, uint16_t(payload));
    return frame;
}

bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into a false result instead of a
        // SIGPIPE that would end the process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// The child: connects and logs in every client, keeps them alive, then falls silent.
int RunClients(uint16_t port, int count, int holdSeconds, int silentSeconds) {
    RaiseDescriptorLimit();
    std::vector<int> fds;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            perror("client connect");
            return 1;
        }
        // The payload is 112 zeroed bytes, with the name at its start and the password 64 bytes
        // in, so both strings stay terminated. Names repeat after 1000 clients: client 1234 logs
        // in as user234.
        std::vector<uint8_t> login = Frame(0x6002, 104 + 8);
        snprintf(reinterpret_cast<char*>(login.data() + 8), 64, "user%d", i % 1000);
        strcpy(reinterpret_cast<char*>(login.data() + 8 + 64), "pw");
        WriteAll(fd, login);
        fds.push_back(fd);
    }
    uint8_t reply[12];
    // Replies are collected only after all logins are sent. MSG_WAITALL waits for the full 12
    // bytes; a short or failed read ends the child, which the parent notices while waiting for
    // logins.
    for (int fd : fds)
        if (recv(fd, reply, sizeof(reply), MSG_WAITALL) != ssize_t(sizeof(reply)))
            return 1;
    const std::vector<uint8_t> keepAlive = Frame(0x5001, 0);
    const auto holdEnd = Clock::now() + std::chrono::seconds(holdSeconds);
    auto next = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < holdEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (Clock::now() >= next) {
            for (int fd : fds)
                WriteAll(fd, keepAlive);
            // Advancing from the planned time rather than from now keeps the rounds near 30, 60
            // and 90 seconds, however long sending to all clients takes.
            next += std::chrono::seconds(30);
        }
    }
    // The sockets stay open during the silence, so closes in this phase come from the server.
    std::this_thread::sleep_for(std::chrono::seconds(silentSeconds));
    for (int fd : fds)
        close(fd);
    return 0;
}

const LeaveNoLogBehind g_leaveNoLogBehind;

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? atoi(argv[1]) : 10000;
    const int holdSeconds = argc > 2 ? atoi(argv[2]) : 120;
    const int silentSeconds = argc > 3 ? atoi(argv[3]) : 70;
    RaiseDescriptorLimit();

    GSM_Init();
    GSM_SetClientOnlineCallBack(&OnOnline, 0);
    GSM_SetClientLoginCheckCallBack(&AcceptAll, 0);
    HalvikLibrary& library = HalvikLibrary::Instance();
    if (GSM_Startup(nullptr, 0, const_cast<char*>("127.0.0.1"), 0) != 0 || GSM_StartListen() != 0) {
        fprintf(stderr, "cannot listen\n");
        return 1;
    }
    // Asked for once listening has succeeded, and before the fork, so that the child's copy holds
    // it.
    const uint16_t port = library.Server().Listener().BoundPort();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long rssBefore = ResidentKiB();
    printf("I/O pool: %d threads; %d connections, held %d s with a keep-alive every 30 s, then silent %d s\n",
           library.Pool().ThreadCount(), count, holdSeconds, silentSeconds);

    const auto loginStart = Clock::now();
    // Taken before the fork, because getpid in the child would return the child's own id.
    const pid_t starter = getpid();
    pid_t child = fork();
    if (child == 0) {
        testing_support::EndWithStarter(starter);
        // _exit skips exit handlers and static destructors, and leaves alone the output buffer
        // copied from the parent, whose text could otherwise be printed twice.
        _exit(RunClients(port, count, holdSeconds, silentSeconds));
    }
    while (g_online.load() < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int status = 0;
        // With WNOHANG this returns 0 while the child runs. Without the check, a child that failed
        // early would leave this loop waiting for logins that never come.
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "the clients ended early (%d logged in)\n", g_online.load());
            return 1;
        }
    }
    const double loginSeconds = std::chrono::duration<double>(Clock::now() - loginStart).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rssAfter = ResidentKiB();
    printf("logged in: %d in %.2f s; registry %zu connections\n", g_online.load(), loginSeconds,
           library.Registry().ConnectionCount());
    // Growth divided by the requested count: 20480 KiB before and 120480 KiB after, with 10000
    // connections, give 10.00 KiB each.
    printf("resident memory: %ld KiB before, %ld KiB with the connections: %.2f KiB per connection\n", rssBefore,
           rssAfter, double(rssAfter - rssBefore) / count);

    // The check pass of every thread, measured directly.
    double worst = 0, total = 0;
    const int passes = 20;
    for (int i = 0; i < passes; ++i) {
        const auto start = Clock::now();
        // Calling the pass directly gives 20 samples in a row without waiting for the timer.
        library.Pool().RunHousekeepingNow();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        total += ms;
        worst = std::max(worst, ms);
    }
    printf("check pass over all threads: %.3f ms on average, %.3f ms at worst (%d passes)\n", total / passes, worst,
           passes);

    // Taken after the measured passes, so their CPU time does not count towards the hold.
    const double cpuStart = CpuSeconds();
    const auto holdStart = Clock::now();
    int lowest = g_online.load();
    // Counts from the start of login, while the child starts its hold only after all replies, so
    // this loop normally ends before the clients fall silent. The time reported is therefore
    // shorter than the hold: if login and the passes take 6 of 120 seconds, about 114 remain.
    while (Clock::now() - loginStart < std::chrono::seconds(holdSeconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        lowest = std::min(lowest, g_online.load());
    }
    const double held = std::chrono::duration<double>(Clock::now() - holdStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    printf("held %.0f s: %d still online at the lowest; process CPU %.3f s (%.2f%% of one core), resident %ld KiB\n",
           held, lowest, cpu, 100.0 * cpu / held, ResidentKiB());

    // Silent clients: the 60-second close applies.
    const auto silentStart = Clock::now();
    // The ten extra seconds bound the wait, so a connection that stays online is reported rather
    // than waited for without end.
    while (g_online.load() > 0 && Clock::now() - silentStart < std::chrono::seconds(silentSeconds + 10))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    printf("after the keep-alives stopped: %d online %.0f s later\n", g_online.load(),
           std::chrono::duration<double>(Clock::now() - silentStart).count());
    int status = 0;
    // Waits for the child to finish its silent period and close its sockets, so the server is
    // stopped only when the clients are gone.
    waitpid(child, &status, 0);
    GSM_Stop();
    GSM_UnInit();
    return 0;
}
