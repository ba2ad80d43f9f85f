/*
 * Gives milliseconds from the steady clock, or from a replacement source guarded by a mutex.
 */
#include "PlayerClock.h"

#include <chrono>
#include <mutex>

namespace {

std::mutex g_mutex;
std::function<uint64_t()> g_source;

} // namespace

uint64_t PlayerClock::Tick()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The source runs under the lock, so it must not call PlayerClock itself: the mutex is not
        // recursive.
        if (g_source)
            return g_source();
    }
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void PlayerClock::SetTickSourceForTesting(std::function<uint64_t()> source)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}
