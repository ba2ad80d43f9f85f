#pragma once
#include "Ostrel/OstrelCallbacks.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>

// The count of unread alarms for the alarm gauge, asked as the log page asks it: unread alarms
// from seven days before today up to the end of today, count only. The log page owns this query;
// until it joins the window, the main window sends it through this object.
class UnreadAlarmCountQuery : public QObject
{
    Q_OBJECT
public:
    using QueryCall = int (*)(ResponseCallback<_GET_DEV_ALARMLIST_RESPONSE> callback, char countOnly,
                              const char* idText, const char* nameText, int alarmType, int64_t begin,
                              int64_t end, int firstIndex, int count, void* user);
    static constexpr int kTimeLimitMs = 15000;

    // onCount gets the count of every answer with result 0, on the GUI thread.
    UnreadAlarmCountQuery(QueryCall call, std::function<void(int)> onCount, QObject* parent = nullptr);

    // Sends one query; it does not wait for an earlier one. A refused query is dropped, one
    // without an answer after 15 s is forgotten.
    void Send();

    // The span [begin, end) in seconds since 1970 for the local time now: seven days before
    // today's midnight to tomorrow's.
    static std::pair<int64_t, int64_t> Span(const QDateTime& now);

private:
    static void CALLBACK OnCountCallback(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user);
    void OnCount(int result, int count, uint32_t requestId);

    QueryCall m_call;
    std::function<void(int)> m_onCount;
};
