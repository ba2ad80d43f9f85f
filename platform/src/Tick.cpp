/*
 * Offers a millisecond sleep and monotonic ticks, unmoved by wall-clock changes; the 32-bit count
 * wraps after about 49.7 days.
 */
#include "platform/Tick.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace platform {

uint64_t TickCount64() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

uint32_t TickCount() { return uint32_t(TickCount64()); }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace platform
