#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "Simulator.h"

namespace pembrook {

// The alarm handling and the log queries, answered from the world: pick-up and processing, read
// marks, the alarm log (all alarms and the unread ones), the device and login log, expired devices
// and payments. A list query with the count-only flag answers once with the number of matching
// records as the first 32-bit value of a record; otherwise once per record of the asked rows
// (first index and count, or -1 and -1 for all), newest first, and then once without a record.
class AlarmLogCalls {
public:
    static int UpdateAlarmInfo(const CallGate& gate, ResultCallback callback,
                               const _UPDATE_DEV_ALARMINFO_REQUEST* request, void* user);
    static int SetAlarmInfoReaded(const CallGate& gate, ConstResultCallback callback, const char* alarmKey,
                                  void* user);
    static int GetDevAlarmList(const CallGate& gate, ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                               const _GET_DEV_ALARMLIST_REQUEST* request, void* user);
    // Unread alarms of [begin, end), the span of the alarm gauge.
    static int QueryNoReadAlarmInfo(const CallGate& gate, ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback,
                                    char countOnly, const char* idText, const char* nameText, int alarmType,
                                    int64_t begin, int64_t end, int firstIndex, int count, void* user);
    static int GetDevOnOfflineLogList(const CallGate& gate,
                                      ResponseCallback<_GET_DEV_ONOFFLINE_LOG_RESPONSE> callback,
                                      const _GET_DEV_ONOFFLINE_LOG_REQUEST* request, void* user);
    static int GetExpiredDevList(const CallGate& gate, ResponseCallback<_GET_EXPIRED_DEVLIST_RESPONSE> callback,
                                 const _GET_EXPIRED_DEVLIST_REQUEST* request, void* user);
    static int GetClubUserPayLogList(const CallGate& gate,
                                     ResponseCallback<_GET_CLUBUSER_PAY_LOG_RESPONSE> callback,
                                     const _GET_CLUBUSER_PAY_LOG_REQUEST* request, void* user);

    // Keeps the bytes of a request record under the call's name (LastRequestRecord).
    static void KeepRequest(const std::string& callName, const void* record, size_t size);
    static std::vector<uint8_t> LastRequest(const std::string& callName);
};

} // namespace pembrook
