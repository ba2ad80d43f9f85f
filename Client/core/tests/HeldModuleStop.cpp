// Loaded ahead of the maintenance module into the operator program, it makes the module's stop
// slow: the main window's destruction waits TARSEL_HOLD_MODULE_STOP_MS milliseconds there, as a
// busy machine makes that step take long now and then.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern "C" __attribute__((visibility("default"))) int QLAPI_Stop() {
    if (const char* ms = std::getenv("TARSEL_HOLD_MODULE_STOP_MS")) {
        std::fprintf(stderr, "the maintenance module's stop is held for %s ms\n", ms);
        std::fflush(stderr);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    }
    using Stop = int (*)();
    const auto stop = reinterpret_cast<Stop>(dlsym(RTLD_NEXT, "QLAPI_Stop"));
    return stop ? stop() : 0;
}
