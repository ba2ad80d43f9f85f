/*
 * Checks how IniFile parses text, looks up values, tells GBK from UTF-8 and saves. Tests of
 * parsing alone hand text to Parse or values to SetString, while those about encoding and saving
 * go through a real file, as the encoding is judged from a file's bytes. Strings go in and come
 * out as UTF-8 whatever the file holds. Each test that writes a file removes it at its end.
 */
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::IniFile;

namespace {
// The process id keeps test programs running at the same time off each other's files.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name + std::to_string(getpid()) + ".ini";
}
// The stream is a temporary, closed at the end of the statement, so the file is complete before a
// test loads it.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(IniFile, ReadsSectionsKeysAndNumbersWithoutRegardToCase) {
    IniFile ini;
    // "bad line" has no '=' and is passed over without stopping the parse: n after it is still
    // found, and its 12 is read up to the space.
    ini.Parse("; comment\n[PARAM]\nBUFCOUNT = 50\nCustomerId=abc\n[other]\nkey=\"quoted value\"\nbad line\nn=12 fps\n");
    EXPECT_EQ(ini.GetInt("param", "bufcount", 7), 50);
    EXPECT_EQ(ini.GetString("Param", "CUSTOMERID"), "abc");
    EXPECT_EQ(ini.GetString("other", "key"), "quoted value");
    EXPECT_EQ(ini.GetInt("other", "n"), 12);
    EXPECT_EQ(ini.GetInt("PARAM", "missing", 7), 7);
    // The key exists, but its value does not start with a number, so the default comes back as for
    // a missing key.
    EXPECT_EQ(ini.GetInt("other", "key", 3), 3);
    EXPECT_FALSE(ini.Has("nosuch", "key"));
}

// A section's entries are what GetString finds: a section named twice is one, a key named twice
// keeps its first value.
TEST(IniFile, EntriesOfASectionAreThoseItsLookupsFind) {
    IniFile ini;
    ini.Parse("[STRING]\n1=one\nKey=first\n[other]\n1=x\n[string]\nKEY=second\n2=\"two\"\n");
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Entries come in the order of first appearance with the spelling used there: "Key" stays,
    // "KEY=second" is dropped, and 2 from the second [string] joins the first section's list,
    // without its quotes.
    EXPECT_EQ(ini.Entries("String"), (Entries{{"1", "one"}, {"Key", "first"}, {"2", "two"}}));
    EXPECT_EQ(ini.GetString("STRING", "key"), "first");
    EXPECT_TRUE(ini.Entries("missing").empty());
}

TEST(IniFile, ReadsGbkFilesAndWritesThemBackInGbk) {
    std::string path = TempPath("gbk");
    // "[LocalBase]\ntitle=监控中心\n" in GBK
    Write(path, "[LocalBase]\r\ntitle=\xBC\xE0\xBF\xD8\xD6\xD0\xD0\xC4\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Gbk);
    EXPECT_EQ(ini.GetString("LocalBase", "title"), "监控中心");
    ini.SetString("LocalBase", "company", "公司");
    ASSERT_TRUE(ini.Save(path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file read as GBK must be saved as GBK, so the added value is looked for in its GBK bytes,
    // not the UTF-8 ones given to SetString.
    EXPECT_NE(bytes.find(platform::Utf8ToGbk("公司")), std::string::npos);
    IniFile again(path);
    EXPECT_EQ(again.GetString("localbase", "company"), "公司");
    std::remove(path.c_str());
}

TEST(IniFile, Utf8WithBomAndMissingFile) {
    std::string path = TempPath("utf8");
    Write(path, "\xEF\xBB\xBF[a]\nb=中文\n");
    IniFile ini(path);
    // The mark must also be taken off the text, or it would stick to "[a]" and the section would
    // not be found.
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf8);
    EXPECT_EQ(ini.GetString("a", "b"), "中文");
    // Removed first so that the same path now serves as the missing file: Load reports false and
    // lookups fall back to their default.
    std::remove(path.c_str());
    IniFile none;
    EXPECT_FALSE(none.Load(path));
    EXPECT_EQ(none.GetString("a", "b", "dflt"), "dflt");
}

TEST(IniFile, ParsesEdgeLinesAsTheSystemReaderDoes) {
    // Far longer than a usual fixed line buffer, so a reader that cut or split lines would return
    // a different value.
    const std::string longValue(100000, 'v');
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        bool present;
        std::string value;
    } cases[] = {
        {"byte-order mark before the first section", "\xEF\xBB\xBF[a]\nk=v\n", "a", "k", true, "v"},
        {"CRLF and spaces", "[a]\r\n  k  =  v w  \r\n", "a", "k", true, "v w"},
        {"comments are no keys", "[a]\n;k=x\n  # k=y\nk=z\n", "a", "k", true, "z"},
        {"key before any section", "k=orphan\n[a]\nj=1\n", "", "k", false, ""},
        {"first of duplicate keys", "[a]\nk=first\nK=second\n", "a", "k", true, "first"},
        {"first of keys in repeated sections", "[a]\nk=1\n[b]\n[A]\nk=2\nm=3\n", "a", "k", true, "1"},
        {"key only in a repeated section", "[a]\nk=1\n[b]\n[A]\nk=2\nm=3\n", "a", "m", true, "3"},
        {"last line without newline", "[a]\nk=end", "a", "k", true, "end"},
        {"very long line", "[a]\nk=" + longValue + "\n", "a", "k", true, longValue},
        {"empty text", "", "a", "k", false, ""},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.Parse(c.text);
        EXPECT_EQ(ini.Has(c.section, c.key), c.present) << c.what;
        // The default "none" differs from every expected value, so a key that is absent cannot
        // pass for one that was found.
        EXPECT_EQ(ini.GetString(c.section, c.key, "none"), c.present ? c.value : "none") << c.what;
    }
}

// A leading zero does not mean octal: "010" is 10, not 8. Hex needs 0x or 0X, after the sign if
// there is one, so "-0x10" is -16. Reading stops at the first character that does not fit, and
// with no digits at all the default -99 is returned.
TEST(IniFile, NumbersAreDecimalUnlessWrittenInHex) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"08", 8}, {"010", 10}, {"0x1F", 31}, {"0X10", 16}, {"-12", -12}, {"+7", 7},
        {"-0x10", -16}, {"25 fps", 25}, {"0", 0}, {"abc", -99}, {"", -99},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.SetString("s", "n", c.value);
        EXPECT_EQ(ini.GetInt("s", "n", -99), c.expected) << '"' << c.value << '"';
    }
}

// A check of lead and continuation bits alone would accept C0 B4 as UTF-8, though it decodes to
// 0x34, a plain '4' that needs one byte. ED A0 80 likewise decodes to the surrogate D800. Both
// must make the file GBK, while plain ASCII, valid either way, counts as UTF-8.
TEST(IniFile, DetectsGbkThatLooksLikeLooseUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        IniFile::Encoding encoding;
        std::string value;
    } cases[] = {
        // "来立" in GBK: C0 B4 C1 A2, two-byte UTF-8 in form only (overlong)
        {"GBK pairs with lead C0/C1", "[a]\nk=\xC0\xB4\xC1\xA2\n", IniFile::Encoding::Gbk, "来立"},
        {"UTF-8", "[a]\nk=来立\n", IniFile::Encoding::Utf8, "来立"},
        {"encoded surrogate is no UTF-8", "[a]\nk=\xED\xA0\x80\n", IniFile::Encoding::Gbk, ""},
        {"plain ASCII", "[a]\nk=v\n", IniFile::Encoding::Utf8, "v"},
    };
    for (const Case& c : cases) {
        std::string path = TempPath("detect");
        Write(path, c.bytes);
        IniFile ini;
        ASSERT_TRUE(ini.Load(path)) << c.what;
        EXPECT_EQ(ini.encoding(), c.encoding) << c.what;
        // An empty value marks the case where only the detected encoding matters.
        if (!c.value.empty()) {
            EXPECT_EQ(ini.GetString("a", "k"), c.value) << c.what;
        }
        std::remove(path.c_str());
    }
}

TEST(IniFile, ConcurrentSavesOfOneFileAllSucceedAndLeaveAWholeFile) {
    std::string path = TempPath("concurrent");
    std::atomic<int> failures{0};
    std::vector<std::thread> savers;
    for (int t = 0; t < 4; ++t)
        savers.emplace_back([&, t] {
            IniFile ini;
            // Each thread fills all its keys with one letter of its own, 'a' to 'd', so a file
            // mixed from two saves would show two letters.
            for (int k = 0; k < 50; ++k)
                ini.SetString("s", "key" + std::to_string(k), std::string(200, char('a' + t)));
            for (int i = 0; i < 100; ++i)
                if (!ini.Save(path))
                    ++failures;
        });
    for (std::thread& t : savers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    IniFile result(path);
    const std::string first = result.GetString("s", "key0");
    // Rules out an empty result, which would otherwise match the other keys if they were missing
    // too. Which thread's letter won does not matter, only that all 50 keys agree.
    ASSERT_EQ(first.size(), 200u);
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(result.GetString("s", "key" + std::to_string(k)), first) << k;
    std::remove(path.c_str());
}
