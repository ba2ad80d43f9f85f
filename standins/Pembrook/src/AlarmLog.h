#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Ostrel/OstrelRecords.h"
#include "World.h"

namespace pembrook {

// The platform's alarm log: which alarms a query selects and the records it answers with.
// Everything here runs under the simulator's lock.
class AlarmLog {
public:
    // Results of the handling requests besides 0.
    static constexpr int kNoSuchAlarm = 12;   // no alarm has the key
    static constexpr int kWrongStep = 26;     // picked up twice, processed before the pick-up...
    static constexpr int kNotLoggedIn = 14;

    // The type of the log's type filter (1 "报告" .. 16 "测试") an event code belongs to.
    static int TypeOfEventCode(const std::string& code);

    struct Filter {
        int state = 0xFF;       // 0xFF: any
        int type = 0;           // 0 all; 0xFFFF all but arming (2) and disarming (3)
        int64_t begin = 0;
        int64_t end = 0;
        bool endIncluded = true;
        std::string idText;     // containment in the device id; empty: any
        std::string nameText;   // containment in the device name
    };
    // The matching alarms, newest first.
    static std::vector<const WorldAlarm*> Select(const World& world, const Filter& filter);

    // The alarm as the platform pushes it: the pushed record, or one made for a world-file alarm.
    static void AlarmRecord(const World& world, const WorldAlarm& alarm, _ALARM_INFO* out);
    // One 7328-byte log entry; the leading count is left 0.
    static void LogRecord(const World& world, const WorldAlarm& alarm, _GET_DEV_ALARMLIST_RESPONSE* out);

    // Picking up (kind 1) from state 0 or 3, processing (kind 2) from state 1; the operator is
    // the account logged in. Returns 0 or one of the results above.
    static int Update(World& world, const std::string& account, const _UPDATE_DEV_ALARMINFO_REQUEST& request,
                      int64_t now);
    // An unread alarm becomes read (state 0); other states stay. 0 or kNoSuchAlarm.
    static int MarkRead(World& world, const std::string& key);
};

// Texts of the records are NUL-ended and may fill their field; the key and the filters are
// read up to their field's end.
std::string FieldText(const char* field, size_t width);

} // namespace pembrook
