// The simulator's answer thread, built with AddressSanitizer: a stop while the next answer is not
// yet due frees the waiting entry, and the waiting thread must not read it afterwards.
#include "AnswerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(AnswerQueue, StopsWhileTheNextAnswerIsStillDue) {
    for (int round = 0; round < 50; ++round) {
        pembrook::AnswerQueue queue;
        std::atomic<int> ran{0};
        queue.Start();
        ASSERT_TRUE(queue.Post(10s, [&ran] { ++ran; }));
        std::this_thread::sleep_for(1ms);  // the thread is now waiting for that answer's time
        queue.Stop();
        EXPECT_EQ(ran.load(), 0);
        EXPECT_FALSE(queue.Post(0ms, [&ran] { ++ran; })) << "a stopped queue takes nothing";
    }
}

TEST(AnswerQueue, RunsAnswersInDueOrderThenPostingOrder) {
    pembrook::AnswerQueue queue;
    std::vector<int> order;
    std::mutex mutex;
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(n);
        };
    };
    queue.Start();
    // Due times are taken at posting: the later answers are due far enough after the earlier ones
    // that a busy machine pausing the posting thread does not turn them round.
    ASSERT_TRUE(queue.Post(400ms, record(3)));
    ASSERT_TRUE(queue.Post(0ms, record(1)));
    ASSERT_TRUE(queue.Post(400ms, record(4)));
    ASSERT_TRUE(queue.Post(5ms, record(2)));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (queue.Pending() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    queue.Stop();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}
