#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Dorvalis/Dorvalis.h"
#include "RecordStore.h"

namespace dorvalis {

// The replays, one per record key. Each runs on a detached thread that owns its state together
// with the table, so stopping never waits: the player's stop may run while the replay thread is
// itself waiting for the player inside a data callback.
class ReplayEngine {
public:
    static ReplayEngine& Instance();

    bool Start(const std::string& key, const DVL_DATE& date, const DVL_TIME& time,
               DVL_ReplayDataCallback callback, void* user);
    bool Stop(const std::string& key);
    void StopAll();
    bool SetSpeed(const std::string& key, int speed);
    bool SetPaused(const std::string& key, bool paused);

private:
    struct Replay {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
        bool paused = false;
        int speed = 2;
        std::vector<RecordFileInfo> files;
        int startSecond = 0;
        DVL_ReplayDataCallback callback = nullptr;
        void* user = nullptr;
    };
    static void Run(std::shared_ptr<Replay> replay);
    // Waits until the stream clock reaches dueMs; false when stopped meanwhile.
    static bool WaitUntil(Replay& replay, double dueMs, double& clockMs,
                          std::chrono::steady_clock::time_point& lastTick);

    ReplayEngine() = default;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Replay>> replays_;
};

} // namespace dorvalis
