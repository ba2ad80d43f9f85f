#pragma once
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// Helper processes that a test or benchmark starts (X servers, window managers, databases, message
// busses) end with it however it ends, a crash or a SIGKILL included: the kernel sends them SIGTERM
// when the thread that started them ends. Start them from a thread that lives as long as they are
// wanted (the main thread).

// In the child, between fork and exec; starter is the starting process's getpid() taken before the
// fork. A starter that ended before the request took hold ends the child at once.
void EndWithStarter(pid_t starter);

// The same for a QProcess (anything with setChildProcessModifier), before its start().
template <class Process>
void EndWithThisProcess(Process& process) {
    const pid_t starter = getpid();
    process.setChildProcessModifier([starter] { EndWithStarter(starter); });
}

// How long a stop waits, each time, for a child to end after its SIGTERM.
constexpr int kChildStopPatienceMs = 3000;

// Ends a child of this process and reaps it; returns its wait status, or -1 if it was not ours (or
// already reaped). A single SIGTERM is not enough: a server that has checked its termination flag and
// is about to sleep until its next timer (Xvfb's screen saver: ten minutes) sees the signal only then.
// So: SIGTERM, a bounded wait, SIGTERM again, a bounded wait, then SIGKILL.
int StopChild(pid_t child, int patienceMs = kChildStopPatienceMs);

// The same for a QProcess (anything with terminate, kill and waitForFinished).
template <class Process>
void StopChild(Process& process, int patienceMs = kChildStopPatienceMs) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (process.state() == Process::NotRunning)
            return;
        process.terminate();
        if (process.waitForFinished(patienceMs))
            return;
    }
    if (process.state() == Process::NotRunning)
        return;
    process.kill();
    process.waitForFinished(-1);
}

} // namespace testing_support
