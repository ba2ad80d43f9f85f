/*
 * Keeps a fixed set of I/O threads running and spreads connections over them. StartIOPool has to
 * come first: until then AssignIOBase finds no thread and returns null. The threads report back
 * through WriteHeartbeat into a block that the pool opens before they start and closes after they
 * end. The thread list is guarded by lock_, and each thread guards its own connections with a
 * second lock.
 */
#include "CIOPool.h"

#include "CIOBase.h"
#include "CIOThread.h"
#include "CIOThreadSharedMemory.h"
#include "HalvikClock.h"

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CIOPool, CNameObject)

namespace {
std::mutex g_heartbeatNameLock;
std::string g_heartbeatName;
} // namespace

void CIOPool::SetHeartbeatNameForTesting(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_heartbeatNameLock);
    g_heartbeatName = name;
}

CIOPool::CIOPool(CIOThreadSharedMemory* heartbeat) : heartbeat_(heartbeat) {}

CIOPool::~CIOPool() { StopIOPool(); }

// One processor gives 2 threads (3 cut to 2 x 1), four give 6, and forty give 32 (42 cut to the
// maximum). Zero counts as one.
int CIOPool::ThreadCountFor(unsigned processors) {
    if (processors == 0)
        processors = 1;
    unsigned count = processors + 2;
    if (count > 2 * processors)
        count = 2 * processors;
    if (count >= unsigned(kMaxThreads))
        count = kMaxThreads;
    return int(count);
}

int CIOPool::StartIOPool() {
    std::lock_guard<std::mutex> lock(lock_);
    if (!threads_.empty())
        return 1;
    if (heartbeat_ && !heartbeat_->IsOpen()) {
        std::string name;
        {
            std::lock_guard<std::mutex> nameLock(g_heartbeatNameLock);
            name = g_heartbeatName;
        }
        if (name.empty())
            name = CIOThreadSharedMemory::HostBlockName();
        heartbeat_->Open(name.c_str());
    }
    const int count = ThreadCountFor(ProcessorCount());
    for (int i = 0; i < count; ++i) {
        // Numbers start at 1 and also select the heartbeat entry, so threads numbered 20 and above
        // run without writing one.
        threads_.emplace_back(new CIOThread(this, i + 1));
        threads_.back()->Start();
    }
    return 1;
}

CIOThread* CIOPool::AssignIOBase(CIOBase* connection) {
    // Held until the connection is in the thread's set, so StopIOPool can't take the thread away
    // in between. The thread's own lock is taken inside this one; the opposite order could
    // deadlock.
    std::lock_guard<std::mutex> lock(lock_);
    CIOThread* chosen = nullptr;
    int lowest = 0;
    for (auto& thread : threads_) {
        int load = thread->GetLoad();
        if (!chosen || load < lowest) {
            chosen = thread.get();
            lowest = load;
        }
    }
    if (!chosen)
        return nullptr;
    connection->SetThread(chosen);
    chosen->AddIOBase(connection);
    return chosen;
}

int CIOPool::StopIOPool() {
    // Moving the threads out under the lock empties the pool at once, so no new connection is
    // assigned while the slow stop runs unlocked. A second call finds nothing to stop.
    std::vector<std::unique_ptr<CIOThread>> stopping;
    {
        std::lock_guard<std::mutex> lock(lock_);
        stopping.swap(threads_);
    }
    // Every thread closes its connections first, so their completions run side by side.
    for (auto& thread : stopping)
        thread->Post([t = thread.get()] { t->CloseAll(); });
    for (auto& thread : stopping)
        thread->StopServing(kStopWaitMs);
    stopping.clear();
    if (heartbeat_)
        heartbeat_->Close();
    return 1;
}

int CIOPool::ThreadCount() {
    std::lock_guard<std::mutex> lock(lock_);
    return int(threads_.size());
}

CIOThread* CIOPool::Thread(int index) {
    std::lock_guard<std::mutex> lock(lock_);
    return index >= 0 && index < int(threads_.size()) ? threads_[size_t(index)].get() : nullptr;
}

void CIOPool::WriteHeartbeat(uint32_t threadNumber, uint32_t tick) {
    if (heartbeat_)
        heartbeat_->Heartbeat(threadNumber, tick);
}

void CIOPool::RunHousekeepingNow() {
    std::vector<CIOThread*> threads;
    {
        std::lock_guard<std::mutex> lock(lock_);
        for (auto& thread : threads_)
            threads.push_back(thread.get());
    }
    for (CIOThread* thread : threads)
        thread->RunOnThread([thread] { thread->Housekeeping(); });
}

} // namespace halvik
