#pragma once
#include <chrono>
#include <thread>

namespace vandrel_test {

// Polls a condition until it holds or a generous time-out passes; never a fixed sleep. The time-out
// leaves room for a busy machine that draws in software.
template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace vandrel_test
