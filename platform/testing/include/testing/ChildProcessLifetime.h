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

} // namespace testing_support
