#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vandrel {

// Short-lived detached threads (first-picture callbacks, suspends) that touch a handle's records;
// the handle waits for all of them before it frees anything.
class HelperThreads {
public:
    template <class Fn>
    void Start(Fn fn) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++running_;
        }
        std::thread([this, fn = std::move(fn)]() mutable {
            fn();
            std::lock_guard<std::mutex> lock(mutex_);
            if (--running_ == 0)
                idle_.notify_all();
        }).detach();
    }

    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    int running_ = 0;
};

} // namespace vandrel
