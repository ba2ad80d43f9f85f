/*
 * Exercises window messages through their public functions, with small procedures that record,
 * forward, chain or block. Procedures reach their test's state through the data bound to the
 * window or through a global flag. Each test uses window ids of its own and restores them at the
 * end, since the windows and the dispatch thread are shared by the process. The blocking procedure
 * holds that thread, so that other messages stay queued for as long as a test needs.
 */
#include "platform/message/WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform::message;

namespace {

// The mutex is needed because procedures add entries on the dispatch thread while the test thread
// may read them.
struct Log {
    std::mutex mutex;
    std::vector<std::pair<HWND, UINT>> seen;
    WindowProc previous = nullptr;
    void Add(HWND w, UINT m) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.emplace_back(w, m);
    }
};

// Answers with wParam + lParam, so a test can tell from the result that this procedure ran with
// its arguments.
LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto log = std::static_pointer_cast<Log>(WindowData(window));
    log->Add(window, message);
    return static_cast<LRESULT>(wParam + lParam);
}

// Adds 1000 to the inner result for message 0x500, which shows that the call passed through both
// procedures.
LRESULT Outer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto log = std::static_pointer_cast<Log>(WindowData(window));
    if (message == 0x500)
        return 1000 + CallWindowProc(log->previous, window, message, wParam, lParam);
    return CallWindowProc(log->previous, window, message, wParam, lParam);
}

// Sends to the window named in wParam from inside a procedure: runs at once, no deadlock.
LRESULT Forwarding(HWND, UINT, WPARAM wParam, LPARAM lParam) {
    // The extra 100 appears only if this procedure runs on the dispatch thread.
    return SendMessage(static_cast<HWND>(wParam), 0x501, 1, lParam) + (IsDispatchThread() ? 100 : 0);
}

// Shared by the tests that use Blocking, so each sets it to false before posting to its busy
// window.
std::atomic<bool> g_release{false};
LRESULT Blocking(HWND, UINT, WPARAM, LPARAM) {
    while (!g_release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

} // namespace

TEST(WindowMessages, PointParamsKeepSignedCoordinates) {
    // Negative values and both 16-bit limits are included. For (-5, 7) the packed value is
    // 0x0007FFFB, and the low half 0xFFFB reads back as -5.
    const std::pair<int, int> points[] = {{0, 0}, {1919, 1079}, {-5, 7}, {12, -300}, {-32768, 32767}};
    for (const auto& [x, y] : points) {
        EXPECT_EQ(PointX(PointParam(x, y)), x);
        EXPECT_EQ(PointY(PointParam(x, y)), y);
    }
}

TEST(WindowMessages, PostsRunInOrderAndSendsReturnTheResult) {
    auto log = std::make_shared<Log>();
    const HWND w = 0x1001;
    EXPECT_FALSE(PostMessage(w, 0x400, 0, 0)) << "no procedure yet";
    Subclass(w, Recording, log);
    for (UINT m = 0x400; m < 0x410; ++m)
        ASSERT_TRUE(PostMessage(w, m, 0, 0));
    // Sent from the test thread, so it queues behind the 16 posts; when it returns with 40 + 2
    // they have been handled too.
    EXPECT_EQ(SendMessage(w, 0x420, 40, 2), 42);
    std::lock_guard<std::mutex> lock(log->mutex);
    // 16 posts and one send. The loop then expects 0x400 to 0x40F in order, followed by 0x420.
    ASSERT_EQ(log->seen.size(), 17u);
    for (UINT i = 0; i < 17; ++i)
        EXPECT_EQ(log->seen[i].second, i < 16 ? 0x400 + i : 0x420u);
    Restore(w, {});
}

TEST(WindowMessages, SubclassChainsToTheReplacedProcedureAndRestoresIt) {
    auto inner = std::make_shared<Log>();
    auto outer = std::make_shared<Log>();
    const HWND w = 0x1002;
    const WindowBinding original = Subclass(w, Recording, inner);
    EXPECT_EQ(original.proc, nullptr);
    WindowBinding saved = Subclass(w, Outer, outer);
    // Set before the first message is sent, because Outer reads it on the dispatch thread without
    // a lock.
    outer->previous = saved.proc;
    // The outer procedure runs with its own data; the inner one sees the data now bound to w.
    EXPECT_EQ(SendMessage(w, 0x500, 1, 2), 1003);
    Restore(w, saved);
    // Without the outer procedure the 1000 is gone and 1 + 2 remains.
    EXPECT_EQ(SendMessage(w, 0x500, 1, 2), 3);
    // The original binding is empty, so this removes the window and the post below has to fail.
    Restore(w, original);
    EXPECT_FALSE(PostMessage(w, 0x500, 0, 0));
}

TEST(WindowMessages, SendFromAProcedureRunsAtOnce) {
    auto log = std::make_shared<Log>();
    const HWND a = 0x1003, b = 0x1004;
    Subclass(a, Forwarding, nullptr);
    Subclass(b, Recording, log);
    // Forwarding sends 1 and 5 on to b, which answers 6, and adds 100 for the dispatch thread.
    EXPECT_EQ(SendMessage(a, 0x400, b, 5), 106);
    EXPECT_FALSE(IsDispatchThread());
    Restore(a, {});
    Restore(b, {});
}

TEST(WindowMessages, AQueuedSendIsTakenBackWhenTheSenderMustStop) {
    auto log = std::make_shared<Log>();
    const HWND busy = 0x1005, target = 0x1006;
    Subclass(busy, Blocking, nullptr);
    Subclass(target, Recording, log);
    g_release = false;
    // Occupies the dispatch thread, so the send below stays in the queue and can be taken back.
    ASSERT_TRUE(PostMessage(busy, 0x400, 0, 0));
    std::atomic<bool> keep{true};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        keep = false;
    });
    EXPECT_FALSE(SendMessageWhile(target, 0x401, 0, 0, [&] { return keep.load(); }));
    stopper.join();
    // Has to come before Flush, which would otherwise wait for the blocked procedure for ever.
    g_release = true;
    Flush();
    EXPECT_TRUE(log->seen.empty()) << "a taken-back message still ran";
    LRESULT result = 0;
    // With a condition that stays true the call acts as a plain send and delivers 7 + 8.
    EXPECT_TRUE(SendMessageWhile(target, 0x402, 7, 8, [] { return true; }, &result));
    EXPECT_EQ(result, 15);
    Restore(busy, {});
    Restore(target, {});
}

TEST(WindowMessages, FlushReturnsWhenAWaitedForSendIsTakenBack) {
    const HWND busy = 0x1007, target = 0x1008;
    Subclass(busy, Blocking, nullptr);
    Subclass(target, Recording, std::make_shared<Log>());
    g_release = false;
    ASSERT_TRUE(PostMessage(busy, 0x400, 0, 0));
    std::atomic<bool> keep{true};
    std::atomic<bool> queued{false};
    std::thread sender([&] {
        SendMessageWhile(target, 0x401, 0, 0, [&] {
            // The condition is first asked after the message has been queued, so this flag tells
            // the test that the send is in place.
            queued = true;
            return keep.load();
        });
    });
    while (!queued)
        std::this_thread::yield();
    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        Flush(); // counts the queued send among what it waits for
        flushed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let the flush start waiting
    keep = false;
    // The dispatch thread is released only after the sender is back, so the message is certain to
    // be taken back and not run.
    sender.join();
    g_release = true;
    // Waits up to about 10 seconds. The flush expects two messages: the taken-back send counts as
    // one and the released busy message as the other.
    for (int i = 0; i < 2000 && !flushed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(flushed) << "Flush still waits for the taken-back send";
    if (!flushed) // lets the flush end so the thread can be joined
        for (int i = 0; i < 4; ++i)
            PostMessage(busy, 0x400, 0, 0);
    flusher.join();
    Restore(busy, {});
    Restore(target, {});
}
