/*
 * Takes the flag through repeated TryLock calls, yielding or sleeping between them, and counts
 * itself in waiters_ while it waits.
 */
#include "platform/SpinFlag.h"

#include "platform/Tick.h"

#include <thread>

namespace platform {

void SpinFlag::Lock() {
    if (TryLock())
        return;
    waiters_.fetch_add(1, std::memory_order_relaxed);
    do {
        if (retryDelayMs_ == 0)
            std::this_thread::yield();
        else
            SleepMs(retryDelayMs_);
    } while (!TryLock());
    waiters_.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace platform
