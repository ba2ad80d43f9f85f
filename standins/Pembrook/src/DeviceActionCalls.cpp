/*
 * Answers the client's requests to arm an alarm host and to read or edit a device's fisheye preset
 * points. A request turns its arguments into values it owns, then hands Simulator::Answer a lambda
 * that works on the world inside WithWorld and calls the client back once WithWorld has returned.
 * Arming also queues a push that reports the host's new state. Apart from that, the raw bytes of
 * the last distribution record are kept in a global behind its own mutex.
 */
#include "DeviceActionCalls.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Pembrook/PembrookControl.h"
#include "RecordBuilder.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

// Guards g_lastRecord; the writer and the reader both take it, so a reader never gets a
// half-written record.
std::mutex g_lastRecordMutex;
std::vector<uint8_t> g_lastRecord;

template <size_t N>
std::string Field(const char (&field)[N]) {
    return platform::BoundedField(field, N);
}

// A null pointer becomes an empty string. The size has to come from the caller because a bare
// pointer carries no length.
std::string Text(const char* text, size_t size) {
    return text ? platform::BoundedField(text, size) : std::string();
}

// Ids travel in GBK; the world keeps them in UTF-8.
std::string DeviceIdOf(const char* text, size_t size) { return platform::GbkToUtf8(Text(text, size)); }

// Device ids arrive here as bare pointers, so the limit is borrowed from the record field that
// holds the same id.
constexpr size_t kDeviceIdField = sizeof(_DEVICE_NODE::szDevId);

// A session still waiting for its WeChat step does not count as logged in.
bool LoggedIn() {
    const Session session = Simulator::Instance().CurrentSession();
    return session.loggedIn && !session.weChatPending;
}

// The states run opposite to the modes. The -1 for an unknown mode is not stored; SetAlarmEnable
// tests for it and refuses.
int ArmStateOfMode(int mode) {
    switch (mode) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    default: return -1;
    }
}

}  // namespace

int DeviceActionCalls::SetAlarmEnable(const CallGate& gate, ConstResultCallback callback, const char* devId,
                                      char, char mode, const void* user) {
    const std::string id = DeviceIdOf(devId, kDeviceIdField);
    const int state = ArmStateOfMode(mode);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [id, state, callback, user, &sim] {
        // Shared, because the push queued below still needs the record after this lambda has
        // ended.
        auto status = std::make_shared<_ALARMHOST_STATUS_INFO>();
        const bool loggedIn = LoggedIn();  // the session is read under the lock WithWorld takes
        const int result = sim.WithWorld([&](World& world) {
            if (!loggedIn) return int(PLATFORM_NO_RIGHT);
            WorldDevice* device = world.FindDevice(id);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            if (!device->online) return kDeviceOffline;
            // Tested after the device checks, so a bad mode sent to an offline device is answered
            // with kDeviceOffline.
            if (state < 0) return int(PLATFORM_NO_ANSWER);
            device->armState = state;
            // Only the first of the four sub-systems takes the new state; the others are reported
            // as 0.
            const int states[4] = {state, 0, 0, 0};
            RecordBuilder::AlarmHostStatus(*device, states, status.get());
            return int(PLATFORM_OK);
        });
        // The result goes out before the push is queued, and a refused request ends without a
        // push.
        if (callback) callback(result, user);
        if (result != PLATFORM_OK) return;
        // The host reports its new state as it would after arming itself.
        sim.PostPush([status, &sim] {
            // The session is read again when the push runs, since the client may have logged out
            // or changed its callback since the request.
            const Session current = sim.CurrentSession();
            if (current.loggedIn && current.alarmHostStatusCallback)
                current.alarmHostStatusCallback(status.get());
        });
    });
}

// A null record leaves the previously kept bytes in place.
void DeviceActionCalls::RememberDistributionRecord(const _PREDISTRIBUTIONDEV* record) {
    if (!record) return;
    std::lock_guard<std::mutex> lock(g_lastRecordMutex);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    g_lastRecord.assign(bytes, bytes + sizeof *record);
}

int DeviceActionCalls::GetFishEyePresetPos(const CallGate& gate,
                                           ResponseCallback<_GETFISHEYEPRESETPOSINFO> callback,
                                           const char* devId, void* user) {
    const std::string id = DeviceIdOf(devId, kDeviceIdField);
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [id, callback, user, &sim] {
        std::vector<WorldPreset> presets;
        const bool found = sim.WithWorld([&](World& world) {
            WorldDevice* device = world.FindDevice(id);
            // Copying the points here lets the replies be built and sent after WithWorld has
            // returned.
            if (device) presets = device->presets;
            return device != nullptr;
        });
        if (!callback) return;
        if (!found) {
            callback(PLATFORM_NO_SUCH_DEVICE, nullptr, user);
            return;
        }
        // Ten points go out as replies of 4, 4 and 2. A device without points skips the loop and
        // gets only the closing call.
        for (size_t at = 0; at < presets.size(); at += kPresetsPerReply) {
            const size_t n = std::min(presets.size() - at, size_t(kPresetsPerReply));
            // The entries follow the head directly; the reply is aligned for both.
            std::vector<uint32_t> storage((sizeof(_GETFISHEYEPRESETPOSINFO) + n * sizeof(_FISHEYEPRESETPOS)) / 4, 0);
            // The storage is a zeroed buffer local to this pass, so the reply is valid only during
            // its callback.
            auto* reply = reinterpret_cast<_GETFISHEYEPRESETPOSINFO*>(storage.data());
            reply->nCount = static_cast<int32_t>(n);
            for (size_t i = 0; i < n; ++i) {
                const WorldPreset& preset = presets[at + i];
                auto* entry = const_cast<_FISHEYEPRESETPOS*>(FishEyePresetEntry(reply, int(i)));
                entry->nPosId = static_cast<uint32_t>(preset.id);
                platform::CopyToField(entry->szName, sizeof entry->szName, preset.name);
                entry->x = static_cast<uint16_t>(preset.x);
                entry->y = static_cast<uint16_t>(preset.y);
                platform::CopyToField(entry->szRemark, sizeof entry->szRemark, preset.remark);
                entry->byZone = static_cast<int8_t>(preset.zone);
            }
            callback(PLATFORM_OK, reply, user);
        }
        callback(PLATFORM_OK, nullptr, user);
    });
}

int DeviceActionCalls::SetFishEyePresetPos(const CallGate& gate, ValueResultCallback callback, const char* devId,
                                           char operation, int posId, const char* name, unsigned short x,
                                           unsigned short y, const char* remark, char zone, void* user) {
    const std::string id = DeviceIdOf(devId, kDeviceIdField);
    WorldPreset point;
    point.id = posId;
    point.name = Text(name, sizeof(_FISHEYEPRESETPOS::szName));
    point.remark = Text(remark, sizeof(_FISHEYEPRESETPOS::szRemark));
    point.x = x;
    point.y = y;
    point.zone = static_cast<signed char>(zone);
    const int op = operation;
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [id, point, op, callback, user, &sim] {
        int value = 0;
        const int result = sim.WithWorld([&](World& world) {
            WorldDevice* device = world.FindDevice(id);
            if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
            std::vector<WorldPreset>& presets = device->presets;
            // Looked up once for deleting and changing; adding ignores both the match and the id
            // passed in.
            const auto it = std::find_if(presets.begin(), presets.end(),
                                         [&point](const WorldPreset& p) { return p.id == point.id; });
            switch (op) {
            case 0:
                if (it == presets.end()) return int(PLATFORM_NO_ANSWER);
                // Read before the erase, which invalidates the iterator.
                value = it->id;
                presets.erase(it);
                return int(PLATFORM_OK);
            case 1:
                if (it == presets.end()) return int(PLATFORM_NO_ANSWER);
                *it = point;
                value = point.id;
                return int(PLATFORM_OK);
            case 2: {
                WorldPreset added = point;
                // The counter only moves forward here, so deleting a point does not free its id
                // for the next one.
                added.id = device->nextPresetId++;
                presets.push_back(added);
                value = added.id;
                return int(PLATFORM_OK);
            }
            default:
                return int(PLATFORM_NO_ANSWER);
            }
        });
        // A failed request reports the value 0.
        if (callback) callback(result, result == PLATFORM_OK ? value : 0, user);
    });
}

// Returns a copy made under the lock; it is empty until a record has been remembered.
std::vector<uint8_t> LastDistributionRecord() {
    std::lock_guard<std::mutex> lock(g_lastRecordMutex);
    return g_lastRecord;
}

}  // namespace pembrook
