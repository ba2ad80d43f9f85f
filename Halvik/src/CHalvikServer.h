#pragma once
// The library's one server object: the alarm-server record and the host program's callbacks,
// each with the lock that serialises its calls, and the report routine for progress texts.
#include "Halvik.h"

#include <cstdarg>
#include <mutex>

namespace halvik {

// Report masks.
constexpr int kReportToCallback = 0x10;
constexpr int kReportToLog = 0x100;

class CHalvikServer {
public:
    CHalvikServer();
    ~CHalvikServer();
    CHalvikServer(const CHalvikServer&) = delete;
    CHalvikServer& operator=(const CHalvikServer&) = delete;

    // Mask 0x10 passes the text to the text-message callback, one call at a time; 0x100 logs it
    // under 1010120, which has no printer. The text is ANSI.
    void Report(const char* text, int mask);
    void ReportFormat(int mask, const char* format, ...) __attribute__((format(printf, 3, 4)));

    void SetMsgCallBack(GSMMsgCallback callback, unsigned long user);

    void SetAlarmServerInfo(const _tagUserInfo& info, int a, int b);
    _tagUserInfo AlarmServerRecord();

private:
    std::recursive_mutex reportLock_;
    GSMMsgCallback msgCallback_ = nullptr;
    unsigned long msgUser_ = 0;

    std::mutex recordLock_;
    _tagUserInfo alarmServerRecord_{};
    int alarmServerA_ = 0;
    int alarmServerB_ = 0;
};

} // namespace halvik
