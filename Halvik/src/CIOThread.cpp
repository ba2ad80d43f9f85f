/*
 * Runs an Asio context on one thread and keeps two sets of connections: those waiting to be taken
 * over and those being served. Other threads add to the first set and post a handler, which moves
 * one connection across and starts it. A timer repeats the housekeeping on the same thread. Both
 * sets and closing_ are guarded by lock_, which is released before calls to Start, Check or Close,
 * since these can lead back into RemoveIOBase.
 */
#include "CIOThread.h"

#include "CIOBase.h"
#include "CIOPool.h"
#include "CIOThreadSharedMemory.h"
#include "HalvikClock.h"

#include <chrono>
#include <memory>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CIOThread, CThread)

namespace {
thread_local CIOThread* t_current = nullptr;
}

// The work guard keeps the context's run from returning while no handler is pending; StopServing
// releases it.
CIOThread::CIOThread(CIOPool* pool, int number)
    : pool_(pool), work_(asio::make_work_guard(context_)), timer_(context_),
      receiveBuffer_(204800, nullptr) {
    SetId(number);
}

CIOThread::~CIOThread() { StopServing(0); }

CIOThread* CIOThread::Current() { return t_current; }

uint32_t CIOThread::Run() {
    t_current = this;
    ScheduleHousekeeping();
    context_.run();
    t_current = nullptr;
    return 0;
}

void CIOThread::ScheduleHousekeeping() {
    timer_.expires_after(std::chrono::milliseconds(kHousekeepingMs));
    // The timer is armed again only after the pass, so passes never overlap and a slow one delays
    // the next. An error such as a cancelled wait ends the cycle.
    timer_.async_wait([this](const std::error_code& error) {
        if (error)
            return;
        Housekeeping();
        ScheduleHousekeeping();
    });
}

void CIOThread::AddIOBase(CIOBase* connection) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        m_mapNewIOBase.insert(connection);
    }
    // One handler is posted per added connection, so three additions give three takeovers. A
    // handler whose connection was removed meanwhile may find the set empty and does nothing.
    Post([this] { TakeOverOne(); });
}

void CIOThread::TakeOverOne() {
    CIOBase* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // Once closing, waiting connections stay in the new set, where StopServing detaches them
        // without ever starting them.
        if (closing_ || m_mapNewIOBase.empty())
            return;
        connection = *m_mapNewIOBase.begin();
        m_mapNewIOBase.erase(m_mapNewIOBase.begin());
        m_mapUsedIOBase.insert(connection);
    }
    connection->Start();
}

int CIOThread::RemoveIOBase(CIOBase* connection) {
    std::lock_guard<std::mutex> lock(lock_);
    int removed = m_mapUsedIOBase.erase(connection) ? 1 : m_mapNewIOBase.erase(connection) ? 1 : 0;
    // Wakes StopServing, which may be waiting for this connection to leave.
    if (removed)
        changed_.notify_all();
    return removed;
}

int CIOThread::GetLoad() {
    std::lock_guard<std::mutex> lock(lock_);
    // Waiting connections count too, so a burst of assignments spreads out before any thread has
    // taken one over.
    return int(m_mapNewIOBase.size() + m_mapUsedIOBase.size());
}

bool CIOThread::Serves(CIOBase* connection) {
    std::lock_guard<std::mutex> lock(lock_);
    return m_mapUsedIOBase.count(connection) != 0;
}

void CIOThread::CloseAll() {
    std::vector<CIOBase*> served;
    {
        std::lock_guard<std::mutex> lock(lock_);
        served.assign(m_mapUsedIOBase.begin(), m_mapUsedIOBase.end());
    }
    for (CIOBase* connection : served)
        connection->Close();
}

void CIOThread::RunOnThread(const std::function<void()>& fn) {
    // Posting from the thread itself would wait for a handler that can't run until the wait ends.
    if (Current() == this || !IsRunning()) {
        fn();
        return;
    }
    struct Shared {
        std::mutex lock;
        std::condition_variable finished;
        bool started = false;
        bool done = false;
    };
    // Shared ownership lets a late handler still read the flags after the caller has gone. It then
    // sees started set and returns without touching fn, a reference that is no longer valid.
    auto shared = std::make_shared<Shared>();
    Post([shared, &fn] {
        {
            std::lock_guard<std::mutex> lock(shared->lock);
            if (shared->started)
                return;
            shared->started = true;
        }
        fn();
        std::lock_guard<std::mutex> lock(shared->lock);
        shared->done = true;
        shared->finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(shared->lock);
    // Wakes every 100 ms because a thread that has ended can't signal. Whoever sets started first,
    // handler or caller, is the one that runs fn.
    while (!shared->finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return shared->done; })) {
        // A thread that ended before it ran the handler never will: run it here instead.
        if (!shared->started && !IsRunning()) {
            shared->started = true;
            lock.unlock();
            fn();
            return;
        }
    }
}

void CIOThread::Housekeeping() {
    const uint32_t tick = Now();
    if (pool_)
        pool_->WriteHeartbeat(uint32_t(Number()), tick);
    lastHousekeeping_.store(tick);
    // Checks may close connections, and a connection that leaves the thread may be taken by
    // another thread at once; each is checked only while this thread still serves it.
    std::vector<CIOBase*> served;
    {
        std::lock_guard<std::mutex> lock(lock_);
        served.assign(m_mapUsedIOBase.begin(), m_mapUsedIOBase.end());
    }
    for (CIOBase* connection : served) {
        // Serves compares pointers only, so it doesn't touch a connection that has already left.
        if (Serves(connection))
            connection->Check();
    }
}

void CIOThread::StopServing(uint32_t boundMs) {
    if (IsRunning()) {
        Post([this] {
            {
                std::lock_guard<std::mutex> lock(lock_);
                closing_ = true;
            }
            CloseAll();
            changed_.notify_all();
        });
        std::unique_lock<std::mutex> lock(lock_);
        // Waits until the posted handler has set closing_ and no served connection that leaves by
        // itself remains. Other kinds don't hold up the stop; they are detached below.
        changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [this] {
            if (!closing_)
                return false;
            for (CIOBase* connection : m_mapUsedIOBase)
                if (connection->LeavesThreadWhenClosed())
                    return false;
            return true;
        });
    }
    // When the thread isn't running, as on a repeated call, the wait is skipped and the rest finds
    // empty sets.
    work_.reset();
    context_.stop();
    Stop(1000);
    std::lock_guard<std::mutex> lock(lock_);
    closing_ = true;
    // What is left belongs to no thread any more.
    for (CIOBase* connection : m_mapUsedIOBase) {
        connection->DropSocket();
        connection->SetThread(nullptr);
    }
    for (CIOBase* connection : m_mapNewIOBase) {
        connection->DropSocket();
        connection->SetThread(nullptr);
    }
    m_mapUsedIOBase.clear();
    m_mapNewIOBase.clear();
}

} // namespace halvik
