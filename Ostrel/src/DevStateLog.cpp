/*
 * Builds one line of text from a user id and a list of remarks and passes it to the log manager,
 * with two helpers that turn device ids and pointers into strings.
 */
#include "DevStateLog.h"

#include <cstdio>

#include "StreamLog.h"
#include "platform/LogManager.h"
#include "platform/TextCodec.h"

namespace {
constexpr unsigned kDevStateCmdId = 0x2003;
constexpr char kSourceTag[] = "PlatCommServer";
} // namespace

// User id "u1" with remarks "open" and "7" gives "[devstate] Action:request, CmdId=2003,
// UserId=u1, Remarks=open_7 ", trailing space included. A null user id leaves its field empty.
std::string DevStateLog::FormatLine(const char* userId, std::initializer_list<std::string> remarks) {
    char head[96];
    std::snprintf(head, sizeof head, "[devstate] Action:%s, CmdId=%02x, UserId=", "request",
                  kDevStateCmdId);
    std::string line = head;
    line += userId ? userId : "";
    line += ", Remarks=";
    bool first = true;
    for (const std::string& field : remarks) {
        if (!first) line += '_';
        line += field;
        first = false;
    }
    line += ' ';
    return line;
}

void DevStateLog::Write(int line, const char* userId, std::initializer_list<std::string> remarks) {
    platform::LogManager& logs = platform::LogManager::Instance();
    // Tested before FormatLine so that a disabled logger costs no line building; the remarks were
    // already built by the caller.
    if (!logs.IsEnabled(StreamLog::kLoggerName, platform::LogLevel::Trace)) return;
    logs.Write(StreamLog::kLoggerName, platform::LogLevel::Trace, kSourceTag, line,
               FormatLine(userId, remarks));
}

std::string DevStateLog::DeviceIdText(const char* devId) {
    return devId ? platform::GbkToUtf8(devId) : std::string();
}

std::string DevStateLog::Hex(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(
                                                reinterpret_cast<uintptr_t>(pointer)));
    return text;
}
