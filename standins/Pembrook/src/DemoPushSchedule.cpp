/*
 * Drives the simulated world from a background thread: Run counts periods and PushOnce turns the
 * round number into a device state change and, in some rounds, an alarm. Everything follows from
 * that number and the device list, without chance, so the same world gives the same sequence. The
 * mutex guards the stop flag, which the condition variable signals.
 */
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
    // A joined thread is no longer joinable, so Start works again after Stop, with the rounds
    // counted from 0.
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
    // A time-out returns false and makes a push; a stop ends the wait at once. The first push
    // therefore comes one period after the start.
    while (!wake_.wait_for(lock, kPeriod, [this] { return stop_; })) {
        // Unlocked during the push, so Stop can set its flag meanwhile and then wait in join.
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
        bool alarmHost = false;
        bool camera = false;
    };
    std::vector<Pick> devices = sim.WithWorld([](World& world) {
        std::vector<Pick> picks;
        if (!world.scheduledPushes) return picks;
        for (const WorldDevice& device : world.devices)
            picks.push_back({device.id, device.online, device.IsAlarmHost(), !device.channels.empty()});
        return picks;
    });
    if (devices.empty()) return;
    // Rounds 2k and 2k+1 take the same device down and up again.
    const Pick& device = devices[(round / 2) % devices.size()];
    std::string error;
    // With three devices, rounds 0 and 1 take device 0, rounds 2 and 3 device 1, and round 6 is
    // back at device 0.
    SetDeviceOnline(device.id, round % 2 == 1, &error);
    if (round % 3 == 2) {
        // Burglary, fire, panic, entry, power, arming and disarming in turn; every other alarm
        // with a picture, every third with a recording; alarm hosts name a camera.
        static const char* const codes[] = {"1130", "1110", "1120", "1134", "1301", "3401", "1401"};
        // Rounds 2, 5 and 8 give n = 0, 1 and 2; alarm 0 has both picture and recording, alarm 1
        // neither.
        const unsigned n = round / 3;
        const Pick& from = devices[n % devices.size()];
        AlarmPush alarm;
        alarm.devId = from.id;
        alarm.eventCode = codes[n % 7];
        alarm.channel = from.camera ? 0 : -1;
        alarm.zone = 1 + static_cast<int>(n % 8);
        alarm.zoneName = "防区" + std::to_string(alarm.zone);
        alarm.withPicture = n % 2 == 0;
        alarm.hasRecord = n % 3 == 0;
        alarm.colorClass = static_cast<int>(n % 17);
        if (from.alarmHost) {
            for (const Pick& camera : devices)
                if (camera.camera && camera.online) {
                    alarm.linkedDevId = camera.id;
                    break;
                }
        }
        PushAlarm(alarm, &error);
    }
}

} // namespace pembrook
