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
    // A count request (countOnly 1) is answered once with the number of unread alarms as the first
    // 32-bit value of an alarm-list record; a record request has no alarm records to list yet and
    // goes unanswered (-1).
    static int QueryNoReadAlarmInfo(const CallGate& gate,
                                    ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                    char countOnly, const char* idText, const char* nameText,
                                    int64_t begin, int64_t end, void* user);
};

} // namespace pembrook
