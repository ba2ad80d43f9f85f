// The control API of the simulated platform.
#include "Pembrook/PembrookControl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include "AlarmLog.h"
#include "AlarmLogCalls.h"
#include "DemoWorld.h"
#include "PictureServer.h"
#include "RecordBuilder.h"
#include "SystemCommands.h"
#include "RecordingWorld.h"
#include "ParamCalls.h"
#include "Simulator.h"
#include "WorldLoader.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Lets a test steer the simulated platform and look into it, with the single Simulator instance as
// the shared state behind nearly all of it. A world is loaded first, since pushes and status
// changes look their device up there. The pushes check the session, work on the world inside
// WithWorld and then queue the client's callback with PostPush. The queued work reads the session
// again when it runs, because a logout may have come in between.
std::atomic<unsigned> g_alarmSerial{1};

// Returns false whether or not there is a place for the text, so a failing path can report and
// return in one statement, also as the right side of an || expression.
bool SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

} // namespace

// The file is read into a local world first. A file that cannot be loaded returns before the
// simulator is touched, so the world in use stays as it was.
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

// A world whose source is "lab", with 2 accounts, 3 areas and 5 devices, gives "lab: 2 accounts, 3
// areas, 5 devices".
std::string WorldSummary() {
    return Simulator::Instance().WithWorld([](World& world) {
        return world.source + ": " + std::to_string(world.accounts.size()) + " accounts, " +
               std::to_string(world.areas.size()) + " areas, " +
               std::to_string(world.devices.size()) + " devices";
    });
}

std::vector<uint8_t> LastRegistration() {
    // The lambda returns by value, so the bytes are copied inside WithWorld and a later
    // registration cannot change what the caller holds.
    return Simulator::Instance().WithWorld([](World& world) { return world.lastRegistration; });
}

// True means that the alarm was recorded and its callback queued, not that the client has seen it:
// the callback runs later and is skipped when the session has ended by then.
bool PushAlarm(const AlarmPush& alarm, std::string* error) {
    Simulator& sim = Simulator::Instance();
    const Session session = sim.CurrentSession();
    if (!session.loggedIn || !session.alarmCallback) return SetError(error, "nobody is logged in");
    // The serial advances only when the caller gave no key: the first such alarm is "A1", the next
    // "A2". A push that fails further down has still used up its number.
    const std::string key =
        alarm.alarmKey.empty() ? "A" + std::to_string(g_alarmSerial++) : alarm.alarmKey;
    AlarmPush sent = alarm;
    // A picture name from the caller wins. Otherwise the key names the picture, so alarm "A1" gets
    // an address ending in /alarm/A1.bmp.
    if (sent.pictureName.empty() && sent.withPicture) sent.pictureName = PictureAddress(key);
    // Shared, because the queued callback runs after this function may have returned; the copy in
    // the lambda keeps the record alive until then.
    auto record = std::make_shared<_ALARM_INFO>();
    std::string why;
    const bool built = sim.WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(sent.devId);
        if (!device) {
            why = "no device has the id \"" + sent.devId + "\"";
            return false;
        }
        // A device without an owner and an owner missing from the accounts end the same way, with
        // an empty alias, and do not fail the push.
        const WorldAccount* owner = device->owner.empty() ? nullptr : world.FindAccount(device->owner);
        // The record is built before anything is stored, so an alarm the builder rejects leaves no
        // trace in the world.
        if (!RecordBuilder::Alarm(*device, sent, key, record.get(), &why, owner ? owner->alias : std::string()))
            return false;
        // The platform keeps what it pushes: the alarm counts and the alarm log include it, unread.
        WorldAlarm kept;
        kept.key = key;
        kept.devId = sent.devId;
        kept.time = static_cast<int64_t>(std::time(nullptr));
        kept.state = 3;
        kept.eventCode = sent.eventCode;
        kept.eventText = sent.eventText;
        // The text is taken from the finished record, so the log and the client see the same one.
        // strnlen stops at the size of the field, which may be full and lack a terminator.
        kept.timeText = std::string(record->szExtraText, strnlen(record->szExtraText, sizeof record->szExtraText));
        kept.channel = sent.channel;
        kept.zone = sent.zone;
        kept.zoneName = sent.zoneName;
        kept.partition = sent.partition;
        kept.pictureName = sent.pictureName;
        kept.hasRecord = sent.hasRecord;
        kept.colorClass = sent.colorClass;
        kept.linkedDevId = sent.linkedDevId;
        kept.linkedChannel = sent.linkedChannel;
        // Must come before the alarm is moved into the list, as it reads its fields. A negative
        // channel such as -1 is recorded as channel 0, while the alarm itself keeps -1.
        if (kept.hasRecord)
            recordings::KeepAlarmRecording(&world, kept.devId, std::max(0, kept.channel), kept.time);
        world.alarms.push_back(std::move(kept));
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
        // Only the first subsystem is remembered. SetDeviceOnline later hands it out as flags:
        // after a push of 2, 0, 0, 0 the next status callback carries flags 2.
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

// Works without a session too: the world and its log change first, and with nobody to tell the
// call still succeeds. Setting the same state twice adds two log entries.
bool SetDeviceOnline(const std::string& devId, bool online, std::string* error) {
    Simulator& sim = Simulator::Instance();
    int flags = 0;
    const bool found = sim.WithWorld([&](World& world) {
        WorldDevice* device = world.FindDevice(devId);
        if (!device) return false;
        device->online = online;
        // Copied out so that the callback needs no device pointer, which is used only inside
        // WithWorld.
        flags = device->armState;
        // The platform logs every change of a device's connection.
        WorldLogEntry entry;
        entry.subject = 6;
        entry.id = device->id;
        entry.name = device->name;
        entry.time = static_cast<int64_t>(std::time(nullptr));
        entry.event = online ? 221048 : 221049;
        world.logs.push_back(std::move(entry));
        return true;
    });
    if (!found) return SetError(error, "no device has the id \"" + devId + "\"");
    const Session session = sim.CurrentSession();
    if (!session.loggedIn || !session.devStatusCallback) return true;
    // The world is searched with the UTF-8 id, but the client's callback gets it in GBK.
    const std::string gbkId = platform::Utf8ToGbk(devId);
    const bool posted = sim.PostPush([gbkId, online, flags, &sim] {
        const Session current = sim.CurrentSession();
        if (!current.loggedIn || !current.devStatusCallback) return;
        // The callback gets writable buffers that live only until it returns, so a client that
        // needs the id later must copy it. The terminator is added by hand because the range
        // copies only the characters.
        std::vector<char> id(gbkId.begin(), gbkId.end());
        id.push_back('\0');
        char text[1] = {'\0'};
        current.devStatusCallback(id.data(), text, online ? 1 : 0, flags);
    });
    return posted || SetError(error, "the platform is not running");
}

AlarmState AlarmStateOf(const std::string& alarmKey) {
    return Simulator::Instance().WithWorld([&](World& world) {
        AlarmState state;
        // For an unknown key the state goes back with its defaults; found tells that apart from a
        // real alarm with the same values.
        if (const WorldAlarm* alarm = world.FindAlarm(alarmKey)) {
            state.found = true;
            state.state = alarm->state;
            state.takerId = alarm->takerId;
            state.handlerId = alarm->handlerId;
            state.opinion = alarm->opinion;
        }
        return state;
    });
}

int PictureServicePort() { return PictureServer::Instance().Port(); }

std::string PictureAddress(const std::string& name) {
    int port = PictureServer::Instance().Port();
    // While the server reports port 0, the configured port stands in, so an address can be formed
    // before there is a live one.
    if (port == 0) port = PictureServer::ConfiguredPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/alarm/" + name + ".bmp";
}

std::vector<uint8_t> LastRequestRecord(const std::string& callName) { return AlarmLogCalls::LastRequest(callName); }

void SetAnswerLatency(int minMs, int maxMs) { Simulator::Instance().SetLatency(minMs, maxMs); }
void DelayNextAnswer(int ms) { Simulator::Instance().DelayNext(ms); }
void FailNextAnswer(int result) { Simulator::Instance().FailNext(result); }
void LoseNextAnswer() { Simulator::Instance().LoseNext(); }
void HoldNextAnswer() { Simulator::Instance().HoldNext(); }
int ReleaseHeldAnswers() { return Simulator::Instance().ReleaseHeld(); }
int ReleaseHeldAnswers(int count) { return Simulator::Instance().ReleaseHeld(count); }
int HeldAnswers() { return Simulator::Instance().Held(); }
void HoldNextAnswerOf(const std::string& callName) { Simulator::Instance().HoldNextOf(callName); }
void RefuseNextCall(int returnValue) { Simulator::Instance().RefuseNext(returnValue); }
void FailNextInit() { Simulator::Instance().FailNextInit(); }
void ResetShaping() {
    // ParamCalls and SystemCommands have resets of their own, so all three are called to leave no
    // shaping of theirs for the next test.
    Simulator::Instance().ResetShaping();
    ParamCalls::ResetShaping();
    SystemCommands::ResetShaping();
}

std::vector<CallRecord> CallLog() { return Simulator::Instance().Log(); }
void ClearCallLog() { Simulator::Instance().ClearLog(); }
bool IsRunning() { return Simulator::Instance().IsRunning(); }
int PendingAnswers() { return Simulator::Instance().Pending(); }

} // namespace pembrook
