#pragma once
// Guards the calls into a client's callback from I/O threads against the client being closed:
// once Close returns, no call is running on another thread and none starts. A callback may
// close its own client; Close then does not wait for the call it is made from.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace halvik {

class CallbackGate {
public:
    bool Enter() {
        std::lock_guard<std::mutex> lock(lock_);
        if (closed_)
            return false;
        inside_.push_back(std::this_thread::get_id());
        return true;
    }

    void Leave() {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = std::find(inside_.begin(), inside_.end(), std::this_thread::get_id());
        if (it != inside_.end())
            inside_.erase(it);
        idle_.notify_all();
    }

    void Close() {
        std::unique_lock<std::mutex> lock(lock_);
        closed_ = true;
        const auto self = std::this_thread::get_id();
        idle_.wait(lock, [&] { return std::all_of(inside_.begin(), inside_.end(), [&](auto id) { return id == self; }); });
    }

    bool IsClosed() {
        std::lock_guard<std::mutex> lock(lock_);
        return closed_;
    }

    // Enters for the lifetime of the scope; test it before calling.
    class Scope {
    public:
        explicit Scope(CallbackGate& gate) : gate_(gate), entered_(gate.Enter()) {}
        ~Scope() {
            if (entered_)
                gate_.Leave();
        }
        explicit operator bool() const { return entered_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallbackGate& gate_;
        bool entered_;
    };

private:
    std::mutex lock_;
    std::condition_variable idle_;
    bool closed_ = false;
    std::vector<std::thread::id> inside_;
};

} // namespace halvik
