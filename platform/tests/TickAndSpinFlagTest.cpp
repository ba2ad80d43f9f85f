/*
 * Checks that the tick counter runs in milliseconds and that the spin flag admits one holder at a
 * time, both through a lock guard and through direct calls.
 */
#include "platform/SpinFlag.h"
#include "platform/Tick.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Tick, AdvancesWithTime) {
    uint32_t a = platform::TickCount();
    platform::SleepMs(20);
    // Unsigned subtraction keeps the difference right even if the counter wraps between the
    // readings.
    uint32_t elapsed = platform::TickCount() - a;
    EXPECT_GE(elapsed, 19u);
    // Milliseconds, not finer: a busy machine may stretch the sleep, never to the 20000 of microseconds.
    EXPECT_LT(elapsed, 10000u);
}

TEST(SpinFlag, ExcludesConcurrentHoldersBothWithAndWithoutSleep) {
    for (uint32_t delay : {0u, 1u}) {
        platform::SpinFlag flag(delay);
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    std::lock_guard<platform::SpinFlag> g(flag);
                    long v = counter;
                    // Yielding between read and write invites lost updates: without exclusion the
                    // total would fall short of 4 x 2000.
                    std::this_thread::yield();
                    counter = v + 1;
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(counter, 8000) << "delay " << delay;
        EXPECT_FALSE(flag.IsHeld());
    }
}

TEST(SpinFlag, TryLockFailsWhileHeld) {
    platform::SpinFlag flag;
    EXPECT_TRUE(flag.TryLock());
    // Refused even to the thread that holds it: the flag is not recursive.
    EXPECT_FALSE(flag.TryLock());
    flag.Unlock();
    EXPECT_TRUE(flag.TryLock());
}
