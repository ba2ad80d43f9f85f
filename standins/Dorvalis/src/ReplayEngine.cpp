#include "ReplayEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Dorvalis/DorvalisRecordFormat.h"

namespace dorvalis {
namespace {

constexpr double kSpeedFactors[5] = {0.25, 0.5, 1.0, 2.0, 4.0};
constexpr uint64_t kLargestPacket = 16u << 20;

uint64_t ReadLe64(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
    return value;
}

// Reads one whole packet; false at the end of the file or at a cut-off packet.
bool ReadPacket(FILE* file, std::vector<uint8_t>& packet) {
    uint8_t head[8];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) return false;
    const uint64_t size = RecordPacketSize(head);
    if (size < sizeof head || size > kLargestPacket) return false;
    packet.resize(size);
    std::copy(head, head + sizeof head, packet.begin());
    return std::fread(packet.data() + sizeof head, 1, size - sizeof head, file) == size - sizeof head;
}

int SecondOf(const std::vector<uint8_t>& packet) {
    return packet.size() >= 32 ? packet[8] * 3600 + packet[9] * 60 + packet[10] : 0;
}

} // namespace

ReplayEngine& ReplayEngine::Instance() {
    static ReplayEngine* engine = new ReplayEngine();
    return *engine;
}

bool ReplayEngine::Start(const std::string& key, const DVL_DATE& date, const DVL_TIME& time,
                         DVL_ReplayDataCallback callback, void* user) {
    Stop(key);
    auto replay = std::make_shared<Replay>();
    replay->startSecond = time.wHour * 3600 + time.byMinute * 60 + time.bySecond;
    replay->callback = callback;
    replay->user = user;
    for (const RecordFileInfo& file : RecordStore::Files(key, date)) {
        if (file.endSecond >= replay->startSecond) replay->files.push_back(file);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        replays_[key] = replay;
    }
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
    bool started = false;
    uint64_t firstStamp = 0;
    double fileBaseMs = 0;
    for (const RecordFileInfo& info : replay->files) {
        FILE* file = std::fopen(info.path.c_str(), "rb");
        if (!file) continue;
        uint8_t header[kRecordHeaderSize];
        bool fileStarted = false;
        if (std::fread(header, 1, sizeof header, file) == sizeof header && IsRecordHeader(header, sizeof header)) {
            while (ReadPacket(file, packet)) {
                const bool video = IsVideoPacket(packet.data());
                if (!started) {
                    // The replay begins at the first key frame at or after the asked time.
                    const uint32_t tag = uint32_t(packet[1]) | uint32_t(packet[2]) << 8 | uint32_t(packet[3]) << 16;
                    const bool key = tag == ('0' | 'd' << 8 | 'c' << 16) || tag == ('2' | 'd' << 8 | 'c' << 16);
                    if (!key || SecondOf(packet) < replay->startSecond) continue;
                    started = true;
                }
                if (video && packet.size() >= 32) {
                    const uint64_t stamp = ReadLe64(&packet[16]);
                    if (!fileStarted) {
                        // Stamps start again in every file; files follow one another on the clock.
                        fileBaseMs = clockMs;
                        firstStamp = stamp;
                        fileStarted = true;
                    }
                    const double due = fileBaseMs + double(stamp >= firstStamp ? stamp - firstStamp : 0);
                    if (!WaitUntil(*replay, due, clockMs, lastTick)) {
                        std::fclose(file);
                        return;
                    }
                } else {
                    std::lock_guard<std::mutex> lock(replay->mutex);
                    if (replay->stop) {
                        std::fclose(file);
                        return;
                    }
                }
                replay->callback(0, 0, 0, packet.data(), 0, 0, static_cast<unsigned long>(packet.size()),
                                 replay->user, 0, 0);
            }
        }
        std::fclose(file);
    }
}

} // namespace dorvalis
