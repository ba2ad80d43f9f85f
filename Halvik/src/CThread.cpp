/*
 * Runs one worker at a time and ends it by request. Start launches Body, which calls the given
 * function or Run and then sets finished_; StopAndJoin sets stopRequested_, waits for finished_
 * and joins. lock_ guards both flags, and signal_ announces changes to either one. The worker must
 * poll IsStopRequested and return, or the join has no end.
 */
#include "CThread.h"

#include "CLogManager.h"

#include <atomic>
#include <chrono>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CThread, CNameObject)

namespace {
// Counts thread starts in the process; the first start is number 1.
std::atomic<int> g_threadSequence{0};
} // namespace

CThread::CThread() = default;

// With time 0 and no logging this still waits in the join until the thread ends.
CThread::~CThread() { StopAndJoin(0, false); }

int CThread::Start(ThreadFunction function, void* user) {
    std::unique_lock<std::mutex> lock(lock_);
    if (thread_.joinable()) {
        if (!finished_)
            return 0;
        // An earlier thread ended on its own: collect it before starting the next.
        lock.unlock();
        thread_.join();
        lock.lock();
    }
    function_ = function;
    user_ = user;
    stopRequested_ = false;
    finished_ = false;
    // The number is taken before the thread is created, so a failed start uses one up too.
    sequence_ = ++g_threadSequence;
    try {
        thread_ = std::thread(&CThread::Body, this);
    } catch (const std::system_error&) {
        finished_ = true;
        return 0;
    }
    return 1;
}

void CThread::Body() {
    uint32_t (*function)(void*) = nullptr;
    void* user = nullptr;
    {
        // Start holds lock_ until thread_ is assigned, so the new thread waits here until its
        // start is complete.
        std::lock_guard<std::mutex> lock(lock_);
        function = function_;
        user = user_;
    }
    if (function)
        function(user);
    else
        Run();
    std::lock_guard<std::mutex> lock(lock_);
    finished_ = true;
    signal_.notify_all();
}

int CThread::Stop(uint32_t milliseconds) { return StopAndJoin(milliseconds, true); }

int CThread::StopAndJoin(uint32_t milliseconds, bool logLateEnd) {
    std::unique_lock<std::mutex> lock(lock_);
    // A thread that ended on its own stays joinable until collected, so stopping it returns 1.
    if (!thread_.joinable())
        return 0;
    stopRequested_ = true;
    signal_.notify_all();
    if (!signal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished_; }) && logLateEnd)
        LogImportant(1, "线程%d在%u毫秒内没有结束, 继续等待.", sequence_, milliseconds);
    // Body needs lock_ to set finished_; joining with the lock held would deadlock when the wait
    // above timed out.
    lock.unlock();
    thread_.join();
    lock.lock();
    function_ = nullptr;
    user_ = nullptr;
    return 1;
}

int CThread::IsStopRequested(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(lock_);
    if (milliseconds == 0)
        return stopRequested_ ? 1 : 0;
    // Doubles as an interruptible pause: with 500, a worker sleeps up to 500 ms but wakes at once
    // on a stop.
    return signal_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopRequested_; }) ? 1 : 0;
}

bool CThread::IsRunning() const {
    std::lock_guard<std::mutex> lock(lock_);
    return thread_.joinable() && !finished_;
}

} // namespace halvik
