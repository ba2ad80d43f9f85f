/*
 * Replays the record files of one key and day on a detached thread per replay. Starting builds the
 * shared state and puts it in a table by key; the control calls find it there, change it under its
 * own mutex and wake the thread. The thread reads packets, asks the schedule for a due time, waits
 * on a stream clock that runs at the chosen speed, and calls back. Where both locks are held, the
 * table's is taken before the replay's.
 */
#include "ReplayEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "RecordFileReader.h"
#include "ReplaySchedule.h"

namespace dorvalis {
namespace {

// Stream milliseconds per real millisecond, indexed by the speed setting; a new replay starts at
// index 2, normal speed.
constexpr double kSpeedFactors[5] = {0.25, 0.5, 1.0, 2.0, 4.0};

} // namespace

ReplayEngine& ReplayEngine::Instance() {
    static ReplayEngine* engine = new ReplayEngine();
    return *engine;
}

bool ReplayEngine::Start(const std::string& key, const DVL_DATE& date, const DVL_TIME& time,
                         DVL_ReplayDataCallback callback, void* user) {
    // An older replay of the key must stop first: once its table entry is overwritten, no call by
    // key could reach its thread.
    Stop(key);
    auto replay = std::make_shared<Replay>();
    replay->startSecond = time.wHour * 3600 + time.byMinute * 60 + time.bySecond;
    replay->callback = callback;
    replay->user = user;
    for (const RecordFileInfo& file : RecordStore::Files(key, date)) {
        // A file that ends before the asked second is dropped, one that spans it stays: for
        // 10:00:08 (36008) a file from 36000 to 36009 is kept.
        if (file.endSecond >= replay->startSecond) replay->files.push_back(file);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replays_[key] = replay;
    }
    // The thread holds its own reference, so erasing the table entry leaves the state alive until
    // Run returns.
    std::thread(&ReplayEngine::Run, replay).detach();
    return true;
}

bool ReplayEngine::Stop(const std::string& key) {
    std::shared_ptr<Replay> replay;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = replays_.find(key);
        if (it == replays_.end()) return false;
        replay = it->second;
        replays_.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(replay->mutex);
        replay->stop = true;
    }
    replay->wake.notify_all();
    return true;
}

void ReplayEngine::StopAll() {
    std::map<std::string, std::shared_ptr<Replay>> replays;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replays.swap(replays_);
    }
    for (auto& entry : replays) {
        std::lock_guard<std::mutex> lock(entry.second->mutex);
        entry.second->stop = true;
        entry.second->wake.notify_all();
    }
}

bool ReplayEngine::SetSpeed(const std::string& key, int speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = replays_.find(key);
    if (it == replays_.end()) return false;
    {
        std::lock_guard<std::mutex> replayLock(it->second->mutex);
        it->second->speed = std::clamp(speed, 0, 4);
    }
    it->second->wake.notify_all();
    return true;
}

bool ReplayEngine::SetPaused(const std::string& key, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = replays_.find(key);
    if (it == replays_.end()) return false;
    {
        std::lock_guard<std::mutex> replayLock(it->second->mutex);
        it->second->paused = paused;
    }
    it->second->wake.notify_all();
    return true;
}

bool ReplayEngine::WaitUntil(Replay& replay, double dueMs, double& clockMs,
                             std::chrono::steady_clock::time_point& lastTick) {
    std::unique_lock<std::mutex> lock(replay.mutex);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const double factor = replay.paused ? 0.0 : kSpeedFactors[replay.speed];
        clockMs += std::chrono::duration<double, std::milli>(now - lastTick).count() * factor;
        lastTick = now;
        if (replay.stop) return false;
        if (clockMs >= dueMs) return true;
        if (factor == 0.0) {
            // A paused clock has no finite wait, and dividing by its zero factor must be avoided;
            // a control call wakes it.
            replay.wake.wait(lock);
        } else {
            replay.wake.wait_for(lock, std::chrono::duration<double, std::milli>((dueMs - clockMs) / factor));
        }
    }
}

void ReplayEngine::Run(std::shared_ptr<Replay> replay) {
    std::vector<uint8_t> packet;
    double clockMs = 0;
    auto lastTick = std::chrono::steady_clock::now();
    ReplaySchedule schedule(replay->startSecond);
    for (const RecordFileInfo& info : replay->files) {
        FileSource file(info.path);
        if (!file.IsOpen() || !ReadRecordHeader(file)) continue;
        schedule.BeginFile();
        while (ReadPacket(file, packet)) {
            double due = 0;
            if (!schedule.Take(packet, clockMs, &due)) continue;
            if (due >= 0) {
                if (!WaitUntil(*replay, due, clockMs, lastTick)) return;
            } else {
                // Audio skips WaitUntil, so the stop flag is checked here.
                std::lock_guard<std::mutex> lock(replay->mutex);
                if (replay->stop) return;
            }
            // No lock is held here, so the callback may itself stop the replay. The next
            // ReadPacket reuses the buffer.
            replay->callback(0, 0, 0, packet.data(), 0, 0, static_cast<unsigned long>(packet.size()), replay->user,
                             0, 0);
        }
    }
}

} // namespace dorvalis
