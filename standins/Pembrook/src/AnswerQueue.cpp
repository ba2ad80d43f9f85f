/*
 * Hands timed work to one worker thread through a shared Run record: Start creates the record and
 * the thread, Post adds entries, Loop takes them out when due, and Stop cuts the record loose and
 * ends the thread. The loop holds its own reference to the record, so after a stop from its own
 * work it can finish even if the queue object is gone. The queue's mutex guards which record is
 * current, the record's mutex guards its entries and flags, and no method holds both at once.
 */
#include "AnswerQueue.h"

namespace pembrook {

AnswerQueue::~AnswerQueue() { Stop(); }

void AnswerQueue::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (run_) return;
    run_ = std::make_shared<Run>();
    thread_ = std::thread(&AnswerQueue::Loop, run_);
}

void AnswerQueue::Stop() {
    std::shared_ptr<Run> run;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run = std::move(run_);
        thread = std::move(thread_);
    }
    if (!run) return;
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        run->stopping = true;
        run->work.clear();
    }
    run->wake.notify_all();
    if (thread.get_id() == std::this_thread::get_id()) {
        // Stopped from its own work: the loop ends when that work returns.
        thread.detach();
    } else if (thread.joinable()) {
        thread.join();
    }
}

bool AnswerQueue::Post(std::chrono::milliseconds delay, std::function<void()> work) {
    std::shared_ptr<Run> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run = run_;
    }
    if (!run) return false;
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        if (run->stopping) return false;
        const auto due = std::chrono::steady_clock::now() + delay;
        // The running number is the second half of the key, so works due at the same instant sort
        // as 0, 1, 2.
        run->work.emplace(std::make_pair(due, run->sequence++), std::move(work));
    }
    run->wake.notify_all();
    return true;
}

int AnswerQueue::Pending() const {
    std::shared_ptr<Run> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run = run_;
    }
    if (!run) return 0;
    std::lock_guard<std::mutex> lock(run->mutex);
    // Running work has already left the map, so the busy flag counts it.
    return static_cast<int>(run->work.size()) + (run->busy ? 1 : 0);
}

void AnswerQueue::Loop(std::shared_ptr<Run> run) {
    std::unique_lock<std::mutex> lock(run->mutex);
    while (!run->stopping) {
        if (run->work.empty()) {
            run->wake.wait(lock);
            continue;
        }
        auto first = run->work.begin();
        // A copy: the wait reads the time again after waking, and a stop may have freed the entry.
        const auto due = first->first.first;
        if (due > std::chrono::steady_clock::now()) {
            run->wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(first->second);
        run->work.erase(first);
        run->busy = true;
        // Unlocked while the work runs, so that work may itself call Post, Pending or Stop without
        // a deadlock.
        lock.unlock();
        work();
        lock.lock();
        run->busy = false;
    }
}

} // namespace pembrook
