#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pembrook {

// In the demo world chosen at start, the platform pushes on its own while someone is logged in: every period one
// device goes offline and comes back at the next, and every third period a device raises an
// alarm, so a client shows live pushes without a test driving them.
class DemoPushSchedule {
public:
    static constexpr std::chrono::seconds kPeriod{10};

    static DemoPushSchedule& Instance();
    void Start();
    // Waits for a push that is being made; no push is made after it returns.
    void Stop();

private:
    DemoPushSchedule() = default;
    void Run();
    void PushOnce(unsigned round);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace pembrook
