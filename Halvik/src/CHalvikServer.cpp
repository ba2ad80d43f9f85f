#include "CHalvikServer.h"

#include "CLogManager.h"
#include "CTextBuffer.h"

#include <string>

namespace halvik {

CHalvikServer::CHalvikServer() = default;

CHalvikServer::~CHalvikServer() = default;

void CHalvikServer::Report(const char* text, int mask) {
    if (!text)
        return;
    if (mask & kReportToCallback) {
        std::lock_guard<std::recursive_mutex> lock(reportLock_);
        if (msgCallback_) {
            // The callback receives a text of its own to read, valid during the call.
            std::string copy(text);
            msgCallback_(&copy[0], msgUser_);
        }
    }
    if (mask & kReportToLog)
        LogTo(kReportLogger, 1, "%s", text);
}

void CHalvikServer::ReportFormat(int mask, const char* format, ...) {
    CTextBuffer text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    Report(text.Get(), mask);
}

void CHalvikServer::SetMsgCallBack(GSMMsgCallback callback, unsigned long user) {
    std::lock_guard<std::recursive_mutex> lock(reportLock_);
    msgCallback_ = callback;
    msgUser_ = user;
}

void CHalvikServer::SetAlarmServerInfo(const _tagUserInfo& info, int a, int b) {
    std::lock_guard<std::mutex> lock(recordLock_);
    alarmServerRecord_ = info;
    alarmServerA_ = a;
    alarmServerB_ = b;
}

_tagUserInfo CHalvikServer::AlarmServerRecord() {
    std::lock_guard<std::mutex> lock(recordLock_);
    return alarmServerRecord_;
}

} // namespace halvik
