/*
 * Checks conversions between GBK, UTF-8 and UTF-16, and the helpers for fixed-size character
 * fields, against literal bytes. One text held in both GBK and UTF-8 serves as input and as
 * expected output, so each direction is checked against the other. Malformed input is expected to
 * cost only the units that do not decode.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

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
    // These three bytes are the first character of kUtf8: a whole pair must survive the lone lead
    // byte that follows it.
    EXPECT_NE(out.find("\xE7\x9B\x91"), std::string::npos);
}

TEST(TextCodec, AConversionLeftHalfwayNeverColoursTheNext) {
    // Each thread keeps its converters between calls: a text that ends inside a character must
    // leave nothing behind for the next text of the same thread, or of another thread.
    for (int i = 0; i < 3; ++i) {
        // The result is dropped; the call only ends on a lead byte. Were 0xBC kept, it would pair
        // with the first byte of the next text and shift every pair after it.
        GbkToUtf8(kGbk + "\xBC");
        EXPECT_EQ(GbkToUtf8(kGbk), kUtf8);
        Utf8ToGbk(kUtf8 + "\xE7\x9B");
        EXPECT_EQ(Utf8ToGbk(kUtf8), kGbk);
        Utf16ToUtf8(std::u16string(u"监控") + char16_t(0xD83D));
        EXPECT_EQ(Utf16ToUtf8(u"监控中心"), kUtf8);
    }
    std::string fromThread;
    std::thread([&] { fromThread = GbkToUtf8(kGbk); }).join();
    // The join comes first, so the string is read only after the other thread has finished writing
    // it.
    EXPECT_EQ(fromThread, kUtf8);
}

TEST(TextCodec, BoundedFieldsNeverReadPastTheirSize) {
    char full[4] = {'A', 'B', 'C', 'D'}; // no terminating zero
    EXPECT_EQ(BoundedField(full, sizeof full), "ABCD");
    char shortField[8] = "AB";
    EXPECT_EQ(BoundedField(shortField, sizeof shortField), "AB");
    // The size counts char16_t units, not bytes: 3 here, where sizeof would give 6.
    char16_t wide[3] = {u'x', u'y', u'z'};
    EXPECT_EQ(BoundedField(wide, 3), u"xyz");
}

TEST(TextCodec, CopyToFieldRefusesWhatDoesNotFit) {
    struct Case {
        std::string text;
        bool fits;
    };
    // The terminating zero needs room too: 7 characters fill the 8 bytes, 8 are already refused.
    for (const Case& c : {Case{"", true}, Case{"1234567", true}, Case{"12345678", false}, Case{"123456789", false}}) {
        char field[8];
        // Filled with non-zero bytes, so an empty result after a refusal shows that the field was
        // cleared, not left alone.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(CopyToField(field, sizeof field, c.text), c.fits) << c.text;
        EXPECT_EQ(BoundedField(field, sizeof field), c.fits ? c.text : std::string()) << c.text;
    }
}

TEST(TextCodec, EdgeSequencesDropOnlyWhatDoesNotDecode) {
    // 0x1F600 - 0x10000 = 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200,
    // give 0xDE00.
    const char16_t high = 0xD83D, low = 0xDE00; // U+1F600 as a surrogate pair
    struct Utf16Case {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    } toUtf8[] = {
        {"empty", u"", ""},
        {"surrogate pair", std::u16string{u'A', high, low, u'B'}, "A\xF0\x9F\x98\x80" "B"},
        {"lone high surrogate", std::u16string{u'A', high, u'B'}, "AB"},
        {"lone low surrogate", std::u16string{u'A', low, u'B'}, "AB"},
        {"high surrogate at the end", std::u16string{u'A', high}, "A"},
    };
    for (const Utf16Case& c : toUtf8)
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.what;

    // Literals are split before B, a hex digit that would otherwise extend the escape. ED A0 BD
    // would decode to the surrogate 0xD83D, C0 80 is a two-byte zero, and F4 90 80 80 would be
    // 0x110000.
    struct Utf8Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } toUtf16[] = {
        {"four-byte sequence", "A\xF0\x9F\x98\x80" "B", std::u16string{u'A', high, low, u'B'}},
        {"encoded surrogate", "A\xED\xA0\xBD" "B", u"AB"},
        {"overlong", "A\xC0\x80" "B", u"AB"},
        {"truncated in the middle", "A\xE4\xB8" "B", u"AB"},
        {"truncated at the end", "A\xE4\xB8", u"A"},
        {"past U+10FFFF", "\xF4\x90\x80\x80" "B", u"B"},
    };
    for (const Utf8Case& c : toUtf16)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(TextCodec, GbkEdgeBytes) {
    struct Case {
        const char* what;
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"euro sign of the Windows code page", "A\x80" "B", "A\xE2\x82\xAC" "B"},
        {"0x80 as a trail byte stays part of its pair", "\x81\x80", "\xE4\xBA\x90"}, // 亐
        {"lead byte at the end", "A\xBC", "A"},
        {"lead byte before a space", "A\xBC B", "A B"},
        {"embedded zero", std::string("A\0B", 3), std::string("A\0B", 3)},
    };
    // A space (0x20) lies below the GBK trail bytes, which start at 0x40, so only the lead byte
    // before it is dropped.
    for (const Case& c : cases)
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.what;
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk("价格 €5")), "价格 €5");
    EXPECT_EQ(Utf8ToGbk("A\xF0\x9F\x98\x80" "B"), "AB"); // no GBK form
}
