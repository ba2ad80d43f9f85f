#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {
// "监控中心" in GBK.
const std::string kGbk = "\xBC\xE0\xBF\xD8\xD6\xD0\xD0\xC4";
const std::string kUtf8 = "\xE7\x9B\x91\xE6\x8E\xA7\xE4\xB8\xAD\xE5\xBF\x83";
} // namespace

TEST(TextCodec, RoundTripsBetweenGbkUtf8AndUtf16) {
    EXPECT_EQ(GbkToUtf8(kGbk), kUtf8);
    EXPECT_EQ(Utf8ToGbk(kUtf8), kGbk);
    EXPECT_EQ(Utf8ToUtf16(kUtf8), u"监控中心");
    EXPECT_EQ(Utf16ToUtf8(u"监控中心"), kUtf8);
    EXPECT_EQ(GbkToUtf8("DEV-0001"), "DEV-0001");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(TextCodec, InvalidBytesKeepTheReadablePart) {
    // A lone lead byte in the middle and a truncated pair at the end.
    std::string broken = "AB\xFF" "CD" + kGbk.substr(0, 2) + "\xBC";
    std::string out = GbkToUtf8(broken);
    EXPECT_NE(out.find("AB"), std::string::npos);
    EXPECT_NE(out.find("CD"), std::string::npos);
    EXPECT_NE(out.find("\xE7\x9B\x91"), std::string::npos);
}

TEST(TextCodec, BoundedFieldsNeverReadPastTheirSize) {
    char full[4] = {'A', 'B', 'C', 'D'}; // no terminating zero
    EXPECT_EQ(BoundedField(full, sizeof full), "ABCD");
    char shortField[8] = "AB";
    EXPECT_EQ(BoundedField(shortField, sizeof shortField), "AB");
    char16_t wide[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(BoundedField(wide, 3), u"xyz");
}

TEST(TextCodec, CopyToFieldRefusesWhatDoesNotFit) {
    struct Case {
        std::string text;
        bool fits;
    };
    for (const Case& c : {Case{"", true}, Case{"1234567", true}, Case{"12345678", false}, Case{"123456789", false}}) {
        char field[8];
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(CopyToField(field, sizeof field, c.text), c.fits) << c.text;
        EXPECT_EQ(BoundedField(field, sizeof field), c.fits ? c.text : std::string()) << c.text;
    }
}
