/*
 * Runs queued callbacks on detached threads that share one task queue. AddTask queues a record and
 * wakes a worker, but the two are not paired: a worker takes whichever task is oldest. A worker
 * that finds the queue empty parks itself on the idle list and sleeps until AddTask hands it out
 * again. With no idle worker left a new thread is started, so long callbacks make the pool grow.
 */
#include "TessimPool.h"

#include "platform/Tick.h"

#include <pthread.h>

#include <thread>

namespace {
constexpr int kInitialWorkers = 32;
constexpr uint32_t kWorkerPauseMs = 5;
} // namespace

void PoolWorker::Resume() {
    std::lock_guard<std::mutex> g(wakeMutex_);
    // The flag keeps a wake-up that arrives after Park but before the wait; the notify alone would
    // be lost.
    resumed_ = true;
    wake_.notify_one();
}

void PoolWorker::SleepUntilResumed() {
    std::unique_lock<std::mutex> g(wakeMutex_);
    wake_.wait(g, [this] { return resumed_; });
    resumed_ = false;
}

void PoolWorker::Run() {
    TessimPool& pool = TessimPool::Instance();
    SleepUntilResumed(); // created suspended
    while (!pool.Stopping()) {
        if (PoolTask* task = pool.TakeOldestTask()) {
            TessimCallback callback;
            void* argument;
            {
                // The callback is copied out so that it runs without the spin lock held, however
                // long it takes.
                std::lock_guard<platform::SpinFlag> g(task->recordLock);
                callback = task->callback;
                argument = task->argument;
                task->callback = nullptr;
                task->argument = nullptr;
                task->inUse = false;
            }
            if (callback)
                callback(argument);
            pool.ReleaseTask(task);
        } else {
            pool.Park(this);
            SleepUntilResumed();
        }
        // Also follows a finished task, so one worker starts at most about 200 tasks a second
        // (1000 / 5).
        platform::SleepMs(kWorkerPauseMs);
    }
    std::lock_guard<platform::SpinFlag> g(recordLock);
    ended = true;
}

TessimPool& TessimPool::Instance() {
    // Never deleted, so detached workers can still use the pool while the process exits.
    static TessimPool* pool = new TessimPool;
    return *pool;
}

void TessimPool::Start(PoolWorker* worker) {
    std::thread thread([worker] { worker->Run(); });
    // Named before it is handed out, so the pool's workers are known among the process's threads.
    pthread_setname_np(thread.native_handle(), "tessim-worker");
    // Must come after the naming, as a detached std::thread no longer has a usable native handle.
    thread.detach();
}

PoolWorker* TessimPool::HandOutWorker() {
    PoolWorker* worker = idle_.PopHead();
    if (!worker) {
        worker = new PoolWorker;
        worker->busy = true;
        Start(worker);
    }
    busy_.PushHead(worker);
    return worker;
}

void TessimPool::Park(PoolWorker* worker) {
    busy_.Remove(worker);
    {
        std::lock_guard<platform::SpinFlag> g(worker->recordLock);
        // Cleared before the worker becomes idle; later, it could overwrite the true set by Wake.
        worker->busy = false;
    }
    idle_.PushHead(worker);
}

static void Wake(PoolWorker* worker) {
    {
        std::lock_guard<platform::SpinFlag> g(worker->recordLock);
        worker->busy = true;
    }
    worker->Resume();
}

int TessimPool::AddTask(TessimCallback callback, void* argument) {
    stop_.store(0);
    int expected = 0;
    // The exchange lets one caller start the 32 initial workers, even when several add tasks at
    // once.
    if (started_.compare_exchange_strong(expected, 1)) {
        PoolWorker* first[kInitialWorkers];
        for (PoolWorker*& w : first)
            w = HandOutWorker();
        for (PoolWorker* w : first)
            Wake(w);
    }
    PoolWorker* worker = HandOutWorker();

    PoolTask* task = freeTasks_.PopHead();
    if (!task)
        task = new PoolTask;
    {
        std::lock_guard<platform::SpinFlag> g(task->recordLock);
        task->callback = callback;
        task->argument = argument;
        task->inUse = true;
    }
    // Queued before the wake-up; otherwise the worker could find nothing and park, leaving the
    // task waiting.
    tasks_.PushHead(task);
    Wake(worker);
    return 0;
}

void TESSIM_SetMaxThreadCount(int) {}

int TESSIM_AddTask(TessimCallback callback, void* argument) {
    return TessimPool::Instance().AddTask(callback, argument);
}

void TESSIM_ClearTessim() { TessimPool::Instance().Clear(); }
