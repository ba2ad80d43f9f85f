/*
 * Supplies the tick, the local time and the processor count, each from a fixed test value if one
 * is set and from the system otherwise. The tick and the processor count are kept in atomics, so
 * reading them takes no lock. The local time has six fields that must change together, so a mutex
 * guards it and its flag.
 */
#include "HalvikClock.h"

#include "platform/Tick.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

namespace halvik {
namespace {
std::atomic<bool> g_fixedTick{false};
std::atomic<uint32_t> g_tick{0};
std::atomic<unsigned> g_processors{0};

std::mutex g_localTimeLock;
bool g_fixedLocalTime = false;
LocalTime g_localTime;
} // namespace

uint32_t Now() {
    if (g_fixedTick.load(std::memory_order_acquire))
        return g_tick.load(std::memory_order_acquire);
    return platform::TickCount();
}

LocalTime LocalNow() {
    {
        std::lock_guard<std::mutex> lock(g_localTimeLock);
        if (g_fixedLocalTime)
            return g_localTime;
    }
    time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    LocalTime t;
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024,
    // month 1.
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    return t;
}

unsigned ProcessorCount() {
    unsigned fixed = g_processors.load();
    if (fixed)
        return fixed;
    unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown. At least 1 is reported, so a
    // size derived from it does not become zero.
    return count ? count : 1;
}

void SetTickForTesting(uint32_t tick) {
    // The value is stored before the flag. A reader in Now that sees the flag set therefore also
    // sees this tick and not an older one.
    g_tick.store(tick, std::memory_order_release);
    g_fixedTick.store(true, std::memory_order_release);
}

// If no tick is fixed yet, this freezes the running clock at its present value plus the step. The
// sum wraps at 2^32: 0xFFFFFFFF advanced by 2 gives 1.
void AdvanceTickForTesting(uint32_t milliseconds) { SetTickForTesting(Now() + milliseconds); }

void ClearTickForTesting() { g_fixedTick.store(false, std::memory_order_release); }

void SetLocalTimeForTesting(const LocalTime& time) {
    std::lock_guard<std::mutex> lock(g_localTimeLock);
    g_localTime = time;
    g_fixedLocalTime = true;
}

void ClearLocalTimeForTesting() {
    std::lock_guard<std::mutex> lock(g_localTimeLock);
    g_fixedLocalTime = false;
}

void SetProcessorCountForTesting(unsigned count) { g_processors.store(count); }

} // namespace halvik
