#pragma once
// Short messages for alarms: the alarm-type names of Contact ID codes, the expansion of a
// template's placeholders and the 580-byte record handed to the short-message callback.
#include "Halvik.h"

#include <cstdint>
#include <string>

namespace halvik {

struct ShortMessageSettings {
    int flags[4] = {0, 0, 0, 0};
    // Each at most 254 characters; "first" serves every other event, "second" disarming,
    // "third" away arming, "fourth" stay arming.
    std::string templates[4];
};

namespace ShortMessage {

constexpr int kRecordSize = 580;
constexpr int kTextOffset = 16;
constexpr int kTextSize = 128;
constexpr int kMessageOffset = 144;
constexpr int kMessageSize = 256;
constexpr int kKeyOffset = 401;
constexpr int kKeySize = 179;
constexpr int kTemplateLength = 254;

// The alarm-type text of an event code (UTF-8), empty for an unknown code.
const char* AlarmTypeText(const char* code);

// The message text (ANSI) of a template for the alarm, cut to 255 bytes at a character.
std::string Expand(const std::string& templateText, const DIVOAlarmCompleteInfo& info);

// Fills the record for the alarm; false, leaving it untouched, when the event's kind is off.
bool BuildRecord(const ShortMessageSettings& settings, const DIVOAlarmCompleteInfo& info, uint8_t* record);

// The longest start of an ANSI (GBK) text of at most maxBytes bytes that ends on a whole
// character.
size_t AnsiCut(const char* text, size_t length, size_t maxBytes);

} // namespace ShortMessage
} // namespace halvik
