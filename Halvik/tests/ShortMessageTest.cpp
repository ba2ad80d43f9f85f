// Short messages: kinds and their flags, template placeholders, the 580-byte record.
#include "ServerSideFixture.h"

#include "ShortMessage.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace halvik;
using namespace halvik_test;

namespace {

// Stops at the first zero byte, so the field read must be terminated inside the record.
std::string Text(const Bytes& record, size_t offset) { return reinterpret_cast<const char*>(record.data() + offset); }
std::string Utf8(const std::string& ansi) { return platform::GbkToUtf8(ansi); }
std::string Ansi(const std::string& utf8) { return platform::Utf8ToGbk(utf8); }

} // namespace

TEST(HalvikShortMessage, PlaceholdersExpandFromTheAlarm) {
    // Of the zone word 0x0307, the "@4" case below expects the high byte, 3.
    DIVOAlarmCompleteInfo info = Alarm("K", "1131", 0, 0x0307);
    strcpy(info.szText3088, "porch");
    info.nValue3152 = 42;
    struct Case {
        const char* templateText;
        const char* expected;
    };
    // Channel 0 is shown as 1. In "x@7y@" the unknown placeholder vanishes together with its
    // digit, and so does the lone @ at the end.
    const Case cases[] = {
        {"@1@2", "周界\n1 \n"},
        {"A@3B", "A42 porch \nB"},
        {"@4@5@6", "3 \nU100\nshop\n"},
        {"x@7y@", "xy"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(ShortMessage::Expand(Ansi(c.templateText), info)), c.expected) << c.templateText;

    // An unknown code and channel 16 expand to nothing, but the separators stay: "\n" from @1 and
    // " \n" from @2.
    DIVOAlarmCompleteInfo outside = Alarm("K", "9999", 16);
    EXPECT_EQ(ShortMessage::Expand("@1@2", outside), "\n \n");
    // Compared without Utf8, unlike the output of Expand: these texts are UTF-8 already.
    EXPECT_STREQ(ShortMessage::AlarmTypeText("3350"), "通讯故障恢复");
    EXPECT_STREQ(ShortMessage::AlarmTypeText("3351"), "电话故障恢复");
    EXPECT_STREQ(ShortMessage::AlarmTypeText("4"), "视频丢失");
    EXPECT_STREQ(ShortMessage::AlarmTypeText("11"), "");
}

TEST(HalvikShortMessage, LongExpansionsAreCutAtAWholeCharacter) {
    DIVOAlarmCompleteInfo info = Alarm("K", "1131");
    const std::string message = ShortMessage::Expand(std::string(200, '@') + "1" + std::string(300, 'x'), info);
    EXPECT_LE(message.size(), 255u);
    std::string many;
    // Each "@1" becomes two 2-byte characters and a newline, so 60 of them make 300 bytes, above
    // the limit of 255.
    for (int i = 0; i < 60; ++i)
        many += "@1";
    const std::string cut = ShortMessage::Expand(many, info);
    EXPECT_LE(cut.size(), 255u);
    // Half a character at the end would not survive the conversion to UTF-8 and back.
    EXPECT_EQ(platform::Utf8ToGbk(platform::GbkToUtf8(cut)), cut) << "no character is split";
}

TEST_F(HalvikServerSide, EachKindOfEventUsesItsFlagAndTemplate) {
    char first[] = "other @1";
    char second[] = "disarm @1";
    char third[] = "away @1";
    char fourth[] = "home @1";
    struct Case {
        const char* code;
        int flags[4];
        const char* expected; // null: nothing handed over
    };
    // The flags run opposite to the templates: the fourth flag enables the first template and the
    // first flag the fourth. Both null rows turn on every flag except the one for their own kind.
    const Case cases[] = {
        {"1131", {0, 0, 0, 1}, "other 周界\n"},
        {"1441", {0, 0, 1, 0}, "disarm 撤防\n"},
        {"3401", {0, 1, 0, 0}, "away 外出布防\n"},
        {"3456", {1, 0, 0, 0}, "home 在家布防\n"},
        {"3441", {0, 1, 1, 1}, nullptr},
        {"1401", {1, 1, 0, 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GSM_SetFlag(c.flags[0], c.flags[1], c.flags[2], c.flags[3], first, second, third, fourth);
        const size_t before = events_.ShortMessageCount();
        DIVOAlarmCompleteInfo info = Alarm("K", c.code);
        strcpy(info.szText392, "zone text");
        EXPECT_EQ(GSM_SendShortMessage(&info), 0);
        // Checked without waiting, so the callback must have run before GSM_SendShortMessage
        // returns.
        ASSERT_EQ(events_.ShortMessageCount(), before + (c.expected ? 1 : 0));
        if (!c.expected)
            continue;
        // Taken only after ShortMessageCount, which locks the same mutex.
        std::lock_guard<std::mutex> lock(events_.lock);
        const Bytes& record = events_.shortMessages.back();
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 16), Bytes(16, 0));
        EXPECT_EQ(Text(record, 16), "zone text");
        EXPECT_EQ(Utf8(Text(record, 144)), c.expected);
        // The message field starts at 144. Its longest text, 255 bytes and a zero, ends at 399,
        // just before this byte.
        EXPECT_EQ(record[400], 0);
        EXPECT_EQ(Text(record, 401), std::string("U100") + c.code);
    }
    // Templates are kept to 254 characters.
    const std::string longTemplate(300, 't');
    GSM_SetFlag(0, 0, 0, 1, const_cast<char*>(longTemplate.c_str()), second, third, fourth);
    EXPECT_EQ(Library().Server().ShortMessages().templates[0].size(), 254u);
}
