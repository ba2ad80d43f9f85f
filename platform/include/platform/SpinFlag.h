#pragma once
#include <atomic>
#include <cstdint>

namespace platform {

// An interlocked flag taken by compare-and-exchange from 0 to 1 and released by exchange to 0.
// Callers that share a list hold it only for a few instructions; retryDelayMs chooses whether a
// waiter spins at once (0) or sleeps between attempts.
class SpinFlag {
public:
    explicit SpinFlag(uint32_t retryDelayMs = 0) : retryDelayMs_(retryDelayMs) {}
    SpinFlag(const SpinFlag&) = delete;
    SpinFlag& operator=(const SpinFlag&) = delete;

    bool TryLock() {
        int expected = 0;
        return value_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void Lock();
    void Unlock() { value_.exchange(0, std::memory_order_release); }
    bool IsHeld() const { return value_.load(std::memory_order_relaxed) != 0; }
    // Threads that found the flag held and are waiting for it now.
    int waiters() const { return waiters_.load(std::memory_order_relaxed); }

    // BasicLockable, so std::lock_guard works.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::atomic<int> value_{0};
    std::atomic<int> waiters_{0};
    uint32_t retryDelayMs_;
};

} // namespace platform
