#include "AlarmCountCalls.h"

#include <array>
#include <cstring>

namespace pembrook {
namespace {

// An alarm-list record as the platform sends it: 7328 bytes, the count of a count reply first.
constexpr size_t kAlarmListRecordBytes = 7328;

constexpr int64_t kSecondsPerDay = 86400;

bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

} // namespace

int AlarmCountCalls::CountAlarms(World& world, const AlarmCountFilter& filter) {
    int count = 0;
    for (const WorldAlarm& alarm : world.alarms) {
        if (alarm.time < filter.begin || alarm.time >= filter.end) continue;
        if (filter.unreadOnly && alarm.state != 3) continue;
        const WorldDevice* device = world.FindDevice(alarm.devId);
        const std::string name = device ? device->name : std::string();
        if (!Contains(alarm.devId, filter.idText) || !Contains(name, filter.nameText)) continue;
        ++count;
    }
    return count;
}

int AlarmCountCalls::GetDayAlarms(const CallGate& gate, ValueResultCallback callback,
                                  int64_t dayStart, void* user) {
    Simulator& sim = Simulator::Instance();
    return sim.Answer(gate, callback, user, [dayStart, callback, user, &sim] {
        AlarmCountFilter filter;
        filter.begin = dayStart;
        filter.end = dayStart + kSecondsPerDay;
        const int count = sim.WithWorld([&](World& world) { return CountAlarms(world, filter); });
        if (callback) callback(PLATFORM_OK, count, user);
    });
}

int AlarmCountCalls::QueryNoReadAlarmInfo(const CallGate& gate,
                                          ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                          char countOnly, const char* idText, const char* nameText,
                                          int64_t begin, int64_t end, void* user) {
    Simulator& sim = Simulator::Instance();
    if (countOnly != 1) return sim.AnswerBare(gate, callback, user);
    AlarmCountFilter filter;
    filter.begin = begin;
    filter.end = end;
    filter.unreadOnly = true;
    filter.idText = idText ? idText : "";
    filter.nameText = nameText ? nameText : "";
    return sim.Answer(gate, callback, user, [filter, callback, user, &sim] {
        const int32_t count = sim.WithWorld([&](World& world) { return CountAlarms(world, filter); });
        alignas(8) std::array<unsigned char, kAlarmListRecordBytes> record{};
        std::memcpy(record.data(), &count, sizeof count);
        if (callback)
            callback(PLATFORM_OK, reinterpret_cast<_GET_DEV_ALARMLIST_RESPONSE*>(record.data()), user);
    });
}

} // namespace pembrook
