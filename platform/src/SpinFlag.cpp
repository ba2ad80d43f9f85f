#include "platform/SpinFlag.h"

#include "platform/Tick.h"

#include <thread>

namespace platform {

void SpinFlag::Lock() {
    while (!TryLock()) {
        if (retryDelayMs_ == 0)
            std::this_thread::yield();
        else
            SleepMs(retryDelayMs_);
    }
}

} // namespace platform
