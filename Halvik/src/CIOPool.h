#pragma once
// The process's pool of I/O threads: min(processors + 2, 2 x processors, 32) threads, each
// connection assigned to the least loaded one.
#include "CNameObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halvik {

class CIOBase;
class CIOThread;
class CIOThreadSharedMemory;

class CIOPool : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kMaxThreads = 32;
    // How long a stopping pool waits for its connections to leave their threads.
    static constexpr uint32_t kStopWaitMs = 3000;

    explicit CIOPool(CIOThreadSharedMemory* heartbeat);
    ~CIOPool() override;

    static int ThreadCountFor(unsigned processors);

    // Opens the heartbeat block and starts the threads. 1; a pool already running is left as it
    // is, so a second start never loses the threads that run.
    int StartIOPool();
    // The least loaded thread (the first on a tie) takes the connection; null when the pool has
    // no threads. The connection knows its thread before the thread can start it.
    CIOThread* AssignIOBase(CIOBase* connection);
    // Closes every connection, ends and destroys the threads.
    int StopIOPool();

    int ThreadCount();
    CIOThread* Thread(int index);
    bool IsRunning() { return ThreadCount() > 0; }

    void WriteHeartbeat(uint32_t threadNumber, uint32_t tick);
    // Runs one housekeeping pass on every thread now and waits for them.
    void RunHousekeepingNow();

    // The heartbeat block's name; tests give each run a name of its own. Empty restores
    // "/<host program file name>".
    static void SetHeartbeatNameForTesting(const std::string& name);

private:
    CIOThreadSharedMemory* heartbeat_;
    std::mutex lock_;
    std::vector<std::unique_ptr<CIOThread>> threads_;
};

} // namespace halvik
