#pragma once
// One I/O thread of the pool: an Asio context that runs the completions of its connections,
// takes over newly assigned connections one per handler, and every 5 seconds writes its
// heartbeat and gives each of its connections a check.
#include "CNetBuf.h"
#include "CThread.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace halvik {

class CIOBase;
class CIOPool;

class CIOThread : public CThread {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr uint32_t kHousekeepingMs = 5000;

    CIOThread(CIOPool* pool, int number);
    ~CIOThread() override;

    uint32_t Run() override;

    // Any thread: the connection waits in the new set until the thread takes it over.
    void AddIOBase(CIOBase* connection);
    // 1 when it was removed from the served or the new set, 0 when it was in neither.
    int RemoveIOBase(CIOBase* connection);
    int GetLoad();
    // On the thread: closes every served connection.
    void CloseAll();

    bool Serves(CIOBase* connection);
    int Number() const { return GetId(); }
    asio::io_context& Context() { return context_; }
    CNetBuf& ReceiveBuffer() { return receiveBuffer_; }
    uint32_t LastHousekeepingTick() const { return lastHousekeeping_.load(); }

    // The thread whose handler is running on the calling thread, or null.
    static CIOThread* Current();

    template <typename Handler>
    void Post(Handler&& handler) {
        asio::post(context_, std::forward<Handler>(handler));
    }
    // Runs fn on the thread and waits for it (at once when called on the thread).
    void RunOnThread(const std::function<void()>& fn);

    // Heartbeat and the check of every served connection.
    void Housekeeping();

    // Closes every connection, waits up to boundMs for those that leave on their own, then ends
    // the thread. Connections still on it lose their sockets and stay where they are.
    void StopServing(uint32_t boundMs);

private:
    void TakeOverOne();
    void ScheduleHousekeeping();

    CIOPool* pool_;
    asio::io_context context_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    asio::steady_timer timer_;
    CNetBuf receiveBuffer_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::set<CIOBase*> m_mapUsedIOBase;
    std::set<CIOBase*> m_mapNewIOBase;
    bool closing_ = false;
    std::atomic<uint32_t> lastHousekeeping_{0};
};

} // namespace halvik
