/*
 * Counts alarms in one pass over the world's list; the day query builds its filter inside the
 * answer handed to the simulator, counts under WithWorld and calls back once that has returned.
 */
#include "AlarmCountCalls.h"

#include <cstring>

namespace pembrook {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

bool Contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

} // namespace

int AlarmCountCalls::CountAlarms(World& world, const AlarmCountFilter& filter) {
    int count = 0;
    for (const WorldAlarm& alarm : world.alarms) {
        // An alarm at exactly begin counts and one at exactly end does not, so adjoining days
        // share no alarm.
        if (alarm.time < filter.begin || alarm.time >= filter.end) continue;
        if (filter.unreadOnly && alarm.state != 3) continue;
        const WorldDevice* device = world.FindDevice(alarm.devId);
        // An alarm whose device is not found has an empty name, so it fails any name text but the
        // empty one.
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

} // namespace pembrook
