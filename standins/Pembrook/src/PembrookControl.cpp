// The control API of the simulated platform.
#include "Pembrook/PembrookControl.h"

#include <atomic>
#include <cstring>
#include <ctime>

#include "DemoWorld.h"
#include "RecordBuilder.h"
#include "ParamCalls.h"
#include "Simulator.h"
#include "WorldLoader.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

std::atomic<unsigned> g_alarmSerial{1};

bool SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

bool LoadWorldFile(const std::string& path, std::string* error) {
    World world;
    std::string why;
    if (!WorldLoader::FromFile(path, &world, &why)) return SetError(error, why);
    return Simulator::Instance().LoadWorld(std::move(world));
}

bool LoadWorldText(const std::string& json, const std::string& sourceName, std::string* error) {
    World world;
    std::string why;
    if (!WorldLoader::FromText(json, sourceName, &world, &why)) return SetError(error, why);
    return Simulator::Instance().LoadWorld(std::move(world));
}

void LoadDemoWorld() { Simulator::Instance().LoadWorld(DemoWorld::Build()); }
void ForgetWorld() { Simulator::Instance().ForgetWorld(); }

std::string WorldSummary() {
    return Simulator::Instance().WithWorld([](World& world) {
        return world.source + ": " + std::to_string(world.accounts.size()) + " accounts, " +
               std::to_string(world.areas.size()) + " areas, " +
               std::to_string(world.devices.size()) + " devices";
    });
}

std::vector<uint8_t> LastRegistration() {
    return Simulator::Instance().WithWorld([](World& world) { return world.lastRegistration; });
}

bool PushAlarm(const AlarmPush& alarm, std::string* error) {
    Simulator& sim = Simulator::Instance();
    const Session session = sim.CurrentSession();
    if (!session.loggedIn || !session.alarmCallback) return SetError(error, "nobody is logged in");
    const std::string key =
        alarm.alarmKey.empty() ? "A" + std::to_string(g_alarmSerial++) : alarm.alarmKey;
    auto record = std::make_shared<_ALARM_INFO>();
    std::string why;
    const bool built = sim.WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(alarm.devId);
        if (!device) {
            why = "no device has the id \"" + alarm.devId + "\"";
            return false;
        }
        if (!RecordBuilder::Alarm(*device, alarm, key, record.get(), &why)) return false;
        // The platform keeps what it pushes: the alarm counts include it, unread.
        world.alarms.push_back({key, alarm.devId, static_cast<int64_t>(std::time(nullptr)), 3});
        return true;
    });
    if (!built) return SetError(error, why);
    const bool posted = sim.PostPush([record, &sim] {
        const Session current = sim.CurrentSession();
        if (current.loggedIn && current.alarmCallback) current.alarmCallback(record.get());
    });
    return posted || SetError(error, "the platform is not running");
}

bool PushAlarmHostStatus(const std::string& devId, int subSystem1, int subSystem2, int subSystem3,
                         int subSystem4, std::string* error) {
    Simulator& sim = Simulator::Instance();
    const Session session = sim.CurrentSession();
    if (!session.loggedIn || !session.alarmHostStatusCallback)
        return SetError(error, "nobody is logged in");
    const int states[4] = {subSystem1, subSystem2, subSystem3, subSystem4};
    auto record = std::make_shared<_ALARMHOST_STATUS_INFO>();
    const bool found = sim.WithWorld([&](World& world) {
        WorldDevice* device = world.FindDevice(devId);
        if (!device) return false;
        device->armState = subSystem1;
        RecordBuilder::AlarmHostStatus(*device, states, record.get());
        return true;
    });
    if (!found) return SetError(error, "no device has the id \"" + devId + "\"");
    const bool posted = sim.PostPush([record, &sim] {
        const Session current = sim.CurrentSession();
        if (current.loggedIn && current.alarmHostStatusCallback)
            current.alarmHostStatusCallback(record.get());
    });
    return posted || SetError(error, "the platform is not running");
}

bool SetDeviceOnline(const std::string& devId, bool online, std::string* error) {
    Simulator& sim = Simulator::Instance();
    int flags = 0;
    const bool found = sim.WithWorld([&](World& world) {
        WorldDevice* device = world.FindDevice(devId);
        if (!device) return false;
        device->online = online;
        flags = device->armState;
        return true;
    });
    if (!found) return SetError(error, "no device has the id \"" + devId + "\"");
    const Session session = sim.CurrentSession();
    if (!session.loggedIn || !session.devStatusCallback) return true;
    const std::string gbkId = platform::Utf8ToGbk(devId);
    const bool posted = sim.PostPush([gbkId, online, flags, &sim] {
        const Session current = sim.CurrentSession();
        if (!current.loggedIn || !current.devStatusCallback) return;
        std::vector<char> id(gbkId.begin(), gbkId.end());
        id.push_back('\0');
        char text[1] = {'\0'};
        current.devStatusCallback(id.data(), text, online ? 1 : 0, flags);
    });
    return posted || SetError(error, "the platform is not running");
}

void SetAnswerLatency(int minMs, int maxMs) { Simulator::Instance().SetLatency(minMs, maxMs); }
void DelayNextAnswer(int ms) { Simulator::Instance().DelayNext(ms); }
void FailNextAnswer(int result) { Simulator::Instance().FailNext(result); }
void RefuseNextCall(int returnValue) { Simulator::Instance().RefuseNext(returnValue); }
void FailNextInit() { Simulator::Instance().FailNextInit(); }
void ResetShaping() {
    Simulator::Instance().ResetShaping();
    ParamCalls::ResetShaping();
}

std::vector<CallRecord> CallLog() { return Simulator::Instance().Log(); }
void ClearCallLog() { Simulator::Instance().ClearLog(); }
bool IsRunning() { return Simulator::Instance().IsRunning(); }
int PendingAnswers() { return Simulator::Instance().Pending(); }

} // namespace pembrook
