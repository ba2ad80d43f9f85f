#pragma once
#include <cstdint>
#include <string>

#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// Which of the world's alarms a count asks for: a time span [begin, end) in seconds since 1970,
// unread ones only or all, and the device id and name texts of the alarm query (empty: any;
// otherwise the device's id or name must contain it).
struct AlarmCountFilter {
    int64_t begin = 0;
    int64_t end = 0;
    bool unreadOnly = false;
    std::string idText;
    std::string nameText;
};

// The alarm counts of the alarm gauge, answered from the world's alarms.
class AlarmCountCalls {
public:
    static int CountAlarms(World& world, const AlarmCountFilter& filter);

    // The number of alarms (any state) of the day that starts at dayStart.
    static int GetDayAlarms(const CallGate& gate, ValueResultCallback callback, int64_t dayStart,
                            void* user);
};

} // namespace pembrook
