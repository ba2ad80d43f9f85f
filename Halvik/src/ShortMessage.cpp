/*
 * Turns an alarm into the short-message record. BuildRecord picks a flag and a template by event
 * code, has Expand replace the placeholders, and copies the results into fixed-width fields. Texts
 * in the record are GBK, where a character takes one or two bytes, so each cut goes through
 * AnsiCut to keep characters whole. The only state shared between calls is the cache of converted
 * alarm names, which has its own lock.
 */
#include "ShortMessage.h"

#include "FrameReader.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace halvik {
namespace ShortMessage {

namespace {

struct AlarmType {
    const char* code;
    const char* text;
};

// In this order; the first match wins.
const AlarmType kAlarmTypes[] = {
    {"1134", "延时"},         {"1131", "周界"},         {"1132", "盗警"},         {"1133", "24小时"},
    {"1101", "紧急"},         {"1110", "火警"},         {"1137", "拆动"},         {"1401", "撤防"},
    {"1441", "撤防"},         {"1456", "撤防"},         {"3401", "外出布防"},     {"3456", "在家布防"},
    {"3441", "在家布防"},     {"1301", "交流掉电"},     {"1384", "探测器低压"},   {"1381", "探测器丢失"},
    {"3301", "交流恢复"},     {"3351", "电话故障恢复"}, {"1306", "编程改动"},     {"1302", "系统电池低压"},
    {"3302", "系统低压恢复"}, {"1601", "手动测试"},     {"1602", "定时测试报告"}, {"3110", "火警恢复"},
    {"1351", "电话线路故障"}, {"1350", "通讯故障"},     {"3350", "通讯故障恢复"}, {"1450", "无效撤布防"},
    {"1100", "医疗"},         {"0", "硬盘满"},          {"1", "IP冲突"},          {"2", "非法访问"},
    {"3", "硬盘错误"},        {"4", "视频丢失"},
};

// Callers pass the sizeof of the array as the width, so the limit follows the struct's
// declaration.
std::string Field(const char* field, size_t width) { return std::string(field, BoundedLength(field, width)); }

std::string AnsiAlarmType(const std::string& code) {
    // Converted once per code; the table is small and fixed.
    static std::mutex lock;
    // Allocated once and never deleted, so it remains usable for calls made while static objects
    // are being destroyed.
    static std::map<std::string, std::string>* converted = new std::map<std::string, std::string>;
    std::lock_guard<std::mutex> guard(lock);
    auto it = converted->find(code);
    // A code without a name gets an entry too, made from the empty text, and is not converted
    // again.
    if (it == converted->end())
        it = converted->emplace(code, platform::Utf8ToGbk(AlarmTypeText(code.c_str()))).first;
    return it->second;
}

// The partition is the second-lowest byte of the zone word: 0x0203 gives 2 and 0x00FF gives 0.
// Higher bits are dropped.
int Partition(uint32_t word) { return word == 0 ? 0 : int((word >> 8) & 0xFF); }

// Writes no terminator. At most width - 1 bytes are copied, and the field's last byte is the
// terminator because BuildRecord has zeroed the record first.
void CopyCut(uint8_t* to, size_t width, const std::string& text) {
    const size_t n = AnsiCut(text.data(), text.size(), width - 1);
    memcpy(to, text.data(), n);
}

} // namespace

const char* AlarmTypeText(const char* code) {
    if (!code)
        return "";
    for (const AlarmType& type : kAlarmTypes)
        if (strcmp(type.code, code) == 0)
            return type.text;
    return "";
}

size_t AnsiCut(const char* text, size_t length, size_t maxBytes) {
    if (length <= maxBytes)
        return length;
    size_t at = 0;
    // The walk has to start at the beginning, since a GBK second byte can lie in the same range as
    // a first byte and looking back from the cut would be ambiguous. With a one-byte and two
    // two-byte characters (5 bytes) and a limit of 4, it goes to 1, then 3; the next step would
    // reach 5, so 3 is returned.
    while (at < maxBytes) {
        const size_t step = (uint8_t(text[at]) >= 0x81 && uint8_t(text[at]) <= 0xFE) ? 2 : 1;
        if (at + step > maxBytes)
            break;
        at += step;
    }
    return at;
}

std::string Expand(const std::string& templateText, const DIVOAlarmCompleteInfo& info) {
    const std::string code = Field(info.szEventCode, sizeof(info.szEventCode));
    std::string message;
    char number[64];
    for (size_t i = 0; i < templateText.size(); ++i) {
        if (templateText[i] != '@') {
            message += templateText[i];
            continue;
        }
        // The character after "@" is consumed here, so "@@" yields nothing and its second "@" does
        // not open another placeholder. At the end of the template '\0' leads to the default case.
        const char which = i + 1 < templateText.size() ? templateText[++i] : '\0';
        switch (which) {
        case '1':
            message += AnsiAlarmType(code);
            message += '\n';
            break;
        case '2':
            // Channels count from 0 in the alarm and from 1 in the text, so 0 to 15 print as 1 to
            // 16. Other values leave the line blank but keep its line break.
            if (info.nChannel >= 0 && info.nChannel < 16) {
                snprintf(number, sizeof(number), "%d \n", info.nChannel + 1);
                message += number;
            } else {
                message += " \n";
            }
            break;
        case '3':
            snprintf(number, sizeof(number), "%d ", info.nValue3152);
            message += number;
            message += Field(info.szText3088, sizeof(info.szText3088));
            message += " \n";
            break;
        case '4':
            snprintf(number, sizeof(number), "%d \n", Partition(info.dwZoneWord));
            message += number;
            break;
        case '5':
            message += Field(info.szUserId, sizeof(info.szUserId)) + "\n";
            break;
        case '6':
            message += Field(info.szUserName, sizeof(info.szUserName)) + "\n";
            break;
        default:
            // "@" with any other character, or at the end, stands for nothing.
            break;
        }
        // The text only grows, and from 256 bytes on the rest would be cut away below anyway.
        if (message.size() >= size_t(kMessageSize))
            break;
    }
    message.resize(AnsiCut(message.data(), message.size(), kMessageSize - 1));
    return message;
}

bool BuildRecord(const ShortMessageSettings& settings, const DIVOAlarmCompleteInfo& info, uint8_t* record) {
    const std::string code = Field(info.szEventCode, sizeof(info.szEventCode));
    int kind = 3; // every other event: fourth flag, first template
    int templateIndex = 0;
    // Flags and templates run in opposite order: the flag index and the template index add up to 3
    // in each branch.
    if (code == "1401" || code == "1441" || code == "1456") {
        kind = 2;
        templateIndex = 1;
    } else if (code == "3401") {
        kind = 1;
        templateIndex = 2;
    } else if (code == "3456" || code == "3441") {
        kind = 0;
        templateIndex = 3;
    }
    // Checked before the record is touched, which keeps the promise that it is unchanged on false.
    if (settings.flags[kind] == 0)
        return false;
    // Supplies the terminators CopyCut leaves out and clears the bytes no field covers: 0 to 15,
    // and byte 400, between the message (144 to 399) and the key (from 401).
    memset(record, 0, kRecordSize);
    CopyCut(record + kTextOffset, kTextSize, Field(info.szText392, sizeof(info.szText392)));
    CopyCut(record + kMessageOffset, kMessageSize, Expand(settings.templates[templateIndex], info));
    // The user id and the event code are joined without a separator: "U100" and "1131" give
    // "U1001131".
    CopyCut(record + kKeyOffset, kKeySize, Field(info.szUserId, sizeof(info.szUserId)) + code);
    return true;
}

} // namespace ShortMessage
} // namespace halvik
