#pragma once
#include <initializer_list>
#include <string>

// The "[devstate]" lines of the "stream" logger, written at trace level when that logger takes
// trace lines. Remarks are the action word followed by the fields, joined with "_".
class DevStateLog {
public:
    static std::string FormatLine(const char* userId, std::initializer_list<std::string> remarks);
    static void Write(int line, const char* userId, std::initializer_list<std::string> remarks);
    // Device ids arrive as GBK bytes; the log is UTF-8 text.
    static std::string DeviceIdText(const char* devId);
    static std::string Hex(const void* pointer);
};

#define OSTREL_DEVSTATE_LOG(userId, ...) DevStateLog::Write(__LINE__, userId, {__VA_ARGS__})
