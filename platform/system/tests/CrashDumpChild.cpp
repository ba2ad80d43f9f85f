// Installs the crash-dump handler for the folder given as the first argument, then crashes in the
// way the second argument names.
#include "system/CrashDumpHandler.h"

#include <csignal>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
volatile int* g_nowhere = nullptr;
volatile sig_atomic_t g_signalDuringDump = 0;
} // namespace

// Takes the C library's place for the handler, so that a second fatal signal can arrive while the
// dump is being written.
extern "C" int backtrace(void** frames, int size) {
    using Real = int (*)(void**, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "backtrace"));
    if (g_signalDuringDump) {
        g_signalDuringDump = 0;
        raise(SIGBUS);
    }
    return real(frames, size);
}

namespace {

int Recurse(int depth) {
    if (depth < 0) return 0; // never: keeps the compiler from calling the recursion infinite
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + pad[0];
}
// The deliberate fault: a store through a null pointer must reach the crash handler as a fatal
// signal, not be stopped as undefined behaviour first when the suite runs under the sanitizers.
__attribute__((no_sanitize("undefined"))) void StoreThroughNull(int value) { *g_nowhere = value; }
} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !platform::InstallCrashDumpHandler(argv[1])) return 2;
    const char* how = argv[2];
    if (std::strcmp(how, "null") == 0) {
        StoreThroughNull(1);
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "overflow") == 0) {
        return Recurse(0);
    } else if (std::strcmp(how, "signal-during-dump") == 0) {
        g_signalDuringDump = 1;
        StoreThroughNull(1);
    } else if (std::strcmp(how, "two-threads") == 0) {
        std::thread other([] { StoreThroughNull(2); });
        StoreThroughNull(1);
        other.join();
    }
    return 3;
}
