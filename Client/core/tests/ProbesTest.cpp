/*
 * Checks the CPU, memory and session probes, partly with fixed figures and partly against the
 * running test process. The meter gets hand-made pairs of process and system time, so its
 * arithmetic is exact. The live probes can only be held to bounds, such as a memory figure no
 * smaller than a block the test has just filled. The sampler tests cover the thread it measures on
 * and its end with a request outstanding.
 */
#include "CpuUsageMeter.h"
#include "ProcessMemorySampler.h"
#include "ProcessProbes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

TEST(CpuUsageMeterTest, SharesBetweenSamples) {
    struct Step {
        uint64_t process;
        uint64_t system;
        int expected;
    };
    struct Case {
        const char* name;
        // The steps of a case share one meter, so each expectation depends on those before it. In
        // the second case the sample 150 at tick 1000 is dropped, and the next share is
        // (200-100)/(2000-1000) = 10%; had it been stored, the result would be 5.
        std::vector<Step> steps;
    } cases[] = {
        {"first sample gives no share", {{100, 1000, -1}}},
        {"same system tick gives no share and is not stored",
         {{100, 1000, -1}, {150, 1000, -1}, {200, 2000, 10}}},
        {"rounds to nearest", {{1, 1, -1}, {1 + 5, 1 + 1000, 1}, {6 + 4, 1001 + 1000, 0}}},
        {"full load", {{10, 10, -1}, {1010, 1010, 100}}},
        {"half up", {{1, 1, -1}, {1 + 1, 1 + 200, 1}}},
        {"more process time than wall time is the whole machine", {{10, 10, -1}, {5010, 1010, 100}}},
        {"a wall clock set back gives no share and starts anew", {{10, 5000, -1}, {20, 4000, -1}, {120, 5000, 10}}},
        {"a zero process time counts as the first sample", {{0, 1000, -1}, {50, 2000, -1}, {100, 3000, 5}}},
    };
    for (const Case& c : cases) {
        CpuUsageMeter meter;
        int index = 0;
        for (const Step& step : c.steps)
            EXPECT_EQ(meter.Sample(step.process, step.system), step.expected) << c.name << " step " << index++;
    }
}

TEST(ProcessProbesTest, LiveProcessFigures) {
    std::vector<char> block(16 << 20, 1);
    EXPECT_GE(ProcessMemoryUsage(), block.size());
    EXPECT_EQ(ProcessCpuUsage(), -1);  // first call
    // Volatile keeps the compiler from removing the loop that burns the CPU time to be measured.
    volatile uint64_t spin = 0;
    int share = -1;
    for (int attempt = 0; attempt < 1000 && share < 0; ++attempt) {
        for (int i = 0; i < 100000; ++i) spin = spin + i;
        share = ProcessCpuUsage();
    }
    EXPECT_GE(share, 0);
    EXPECT_LE(share, 100);
}

TEST(ProcessMemorySamplerTest, MeasuresOnItsOwnThreadWhenAsked) {
    std::vector<char> block(16 << 20, 1);
    ProcessMemorySampler sampler;
    std::promise<std::pair<quint32, std::thread::id>> measured;
    // The direct connection runs the lambda on the emitting thread, whose id is the thing under
    // test. A queued one would need this thread's event loop, which doesn't run while the test
    // blocks on the future.
    QObject::connect(&sampler, &ProcessMemorySampler::Measured, &sampler,
                     [&measured](quint32 bytes) { measured.set_value({bytes, std::this_thread::get_id()}); },
                     Qt::DirectConnection);
    std::future<std::pair<quint32, std::thread::id>> result = measured.get_future();
    // Nothing is measured unasked: the clock decides when.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    sampler.Request();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [bytes, thread] = result.get();
    EXPECT_GE(bytes, block.size());
    EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(ProcessMemorySamplerTest, EndsWithARequestPending) {
    for (int i = 0; i < 20; ++i) {
        ProcessMemorySampler sampler;
        sampler.Request();
    }
}

TEST(ProcessProbesTest, NoSessionBusMeansNotLocked) {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarsel-bus", 1);
    EXPECT_FALSE(IsInputDesktopLocked());
}
