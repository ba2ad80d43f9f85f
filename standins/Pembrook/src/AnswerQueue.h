#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace pembrook {

// One thread of the simulated platform that runs queued work when it falls due, in due-time
// order and, at equal times, in the order posted. Callbacks into the caller run here, never on
// the caller's thread.
class AnswerQueue {
public:
    AnswerQueue() = default;
    ~AnswerQueue();
    AnswerQueue(const AnswerQueue&) = delete;
    AnswerQueue& operator=(const AnswerQueue&) = delete;

    void Start();
    // Drops everything not yet run and waits for work that is running, unless called from that
    // work itself; after it returns, no work of this queue runs.
    void Stop();
    // False when the queue is stopped; the work is then dropped.
    bool Post(std::chrono::milliseconds delay, std::function<void()> work);
    int Pending() const;

private:
    struct Run {
        std::mutex mutex;
        std::condition_variable wake;
        std::multimap<std::pair<std::chrono::steady_clock::time_point, uint64_t>,
                      std::function<void()>>
            work;
        uint64_t sequence = 0;
        bool stopping = false;
        bool busy = false;
    };
    static void Loop(std::shared_ptr<Run> run);

    mutable std::mutex mutex_;
    std::shared_ptr<Run> run_;
    std::thread thread_;
};

} // namespace pembrook
