#include "testing/ChildProcessLifetime.h"

#include <sys/prctl.h>

#include <csignal>

namespace testing_support {

// Only async-signal-safe calls: the starter may have other threads.
void EndWithStarter(pid_t starter) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != starter)
        _exit(1);
}

} // namespace testing_support
