#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vandrel {

// Short-lived detached threads (first-picture callbacks, suspends) that touch a handle's records;
// the handle waits for them before it frees anything. A thread is waited for only while it holds
// its lease: one that is about to call a caller's callback lets go of it first, so a close made
// from inside the callback (or from a thread the callback waits for) never waits for the callback
// itself. The count lives apart from the handle, so letting go after the handle is freed is safe.
class HelperThreads {
    struct State {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
    };

public:
    // Held by one helper thread from its start until Release or its end.
    class Lease {
    public:
        explicit Lease(std::shared_ptr<State> state) : state_(std::move(state)) {}
        ~Lease() { Release(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // From here on the thread touches nothing of the handle.
        void Release() {
            if (!state_)
                return;
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (--state_->running == 0)
                state_->idle.notify_all();
            // The state itself is kept until the thread ends: releasing under its mutex must not
            // be the last use of memory a waiter may already be done with.
            released_ = std::move(state_);
        }

    private:
        std::shared_ptr<State> state_;
        std::shared_ptr<State> released_;
    };

    // fn(Lease&) runs on a thread of its own.
    template <class Fn>
    void Start(Fn fn) {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            ++state_->running;
        }
        try {
            std::thread([state = state_, fn = std::move(fn)]() mutable {
                Lease lease(std::move(state));
                fn(lease);
            }).detach();
        } catch (const std::system_error&) {
            // No thread: the work is not done, and nothing is left to wait for.
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (--state_->running == 0)
                state_->idle.notify_all();
        }
    }

    // Waits until every thread has let go of its lease.
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->idle.wait(lock, [this] { return state_->running == 0; });
    }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace vandrel
