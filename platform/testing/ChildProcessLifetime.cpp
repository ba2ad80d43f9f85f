#include "testing/ChildProcessLifetime.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace testing_support {
namespace {

// The child's wait status once it has ended within patienceMs; false if it still runs (or is not
// ours: then status is -1).
bool Reaped(pid_t child, int patienceMs, int* status) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    for (;;) {
        const pid_t ended = waitpid(child, status, WNOHANG);
        if (ended == child)
            return true;
        if (ended < 0 && errno != EINTR) {
            *status = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// Only async-signal-safe calls: the starter may have other threads.
void EndWithStarter(pid_t starter) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != starter)
        _exit(1);
}

int StopChild(pid_t child, int patienceMs) {
    if (child <= 0)
        return -1;
    int status = -1;
    // One that has ended already is reaped without a signal (its number may be another's by now).
    if (Reaped(child, 0, &status))
        return status;
    for (int attempt = 0; attempt < 2; ++attempt) {
        kill(child, SIGTERM);
        if (Reaped(child, patienceMs, &status))
            return status;
    }
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace testing_support
