#include "DemoPushSchedule.h"

#include <string>
#include <vector>

#include "Pembrook/PembrookControl.h"
#include "Simulator.h"

namespace pembrook {

DemoPushSchedule& DemoPushSchedule::Instance() {
    static DemoPushSchedule* schedule = new DemoPushSchedule();
    return *schedule;
}

void DemoPushSchedule::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void DemoPushSchedule::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void DemoPushSchedule::Run() {
    unsigned round = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kPeriod, [this] { return stop_; })) {
        lock.unlock();
        PushOnce(round++);
        lock.lock();
    }
}

void DemoPushSchedule::PushOnce(unsigned round) {
    Simulator& sim = Simulator::Instance();
    if (!sim.CurrentSession().loggedIn) return;
    struct Pick {
        std::string id;
        bool online = false;
    };
    std::vector<Pick> devices = sim.WithWorld([](World& world) {
        std::vector<Pick> picks;
        if (!world.scheduledPushes) return picks;
        for (const WorldDevice& device : world.devices) picks.push_back({device.id, device.online});
        return picks;
    });
    if (devices.empty()) return;
    // Rounds 2k and 2k+1 take the same device down and up again.
    const Pick& device = devices[(round / 2) % devices.size()];
    std::string error;
    SetDeviceOnline(device.id, round % 2 == 1, &error);
    if (round % 3 == 2) {
        AlarmPush alarm;
        alarm.devId = devices[(round / 3) % devices.size()].id;
        alarm.eventText = "demo";
        PushAlarm(alarm, &error);
    }
}

} // namespace pembrook
