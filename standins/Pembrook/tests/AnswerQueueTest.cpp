// The simulator's answer thread, built with AddressSanitizer: a stop while the next answer is not
// yet due frees the waiting entry, and the waiting thread must not read it afterwards.
#include "AnswerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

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
    // Due times are taken at posting, so a pause of the posting thread only makes the later posts
    // due later still: the answer posted first is due long after the rest, whose delays grow with
    // their posting order. Only the due times, not the pace of posting, decide the order.
    ASSERT_TRUE(queue.Post(60s, record(4)));
    ASSERT_TRUE(queue.Post(0ms, record(1)));
    ASSERT_TRUE(queue.Post(0ms, record(2)));
    ASSERT_TRUE(queue.Post(5ms, record(3)));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    auto ran = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size();
    };
    while (ran() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    queue.Stop();  // drops the answer still due
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
