#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using platform::IniFile;

namespace {
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name + std::to_string(getpid()) + ".ini";
}
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(IniFile, ReadsSectionsKeysAndNumbersWithoutRegardToCase) {
    IniFile ini;
    ini.Parse("; comment\n[PARAM]\nBUFCOUNT = 50\nCustomerId=abc\n[other]\nkey=\"quoted value\"\nbad line\nn=12 fps\n");
    EXPECT_EQ(ini.GetInt("param", "bufcount", 7), 50);
    EXPECT_EQ(ini.GetString("Param", "CUSTOMERID"), "abc");
    EXPECT_EQ(ini.GetString("other", "key"), "quoted value");
    EXPECT_EQ(ini.GetInt("other", "n"), 12);
    EXPECT_EQ(ini.GetInt("PARAM", "missing", 7), 7);
    EXPECT_EQ(ini.GetInt("other", "key", 3), 3);
    EXPECT_FALSE(ini.Has("nosuch", "key"));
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
    EXPECT_NE(bytes.find(platform::Utf8ToGbk("公司")), std::string::npos);
    IniFile again(path);
    EXPECT_EQ(again.GetString("localbase", "company"), "公司");
    std::remove(path.c_str());
}

TEST(IniFile, Utf8WithBomAndMissingFile) {
    std::string path = TempPath("utf8");
    Write(path, "\xEF\xBB\xBF[a]\nb=中文\n");
    IniFile ini(path);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf8);
    EXPECT_EQ(ini.GetString("a", "b"), "中文");
    std::remove(path.c_str());
    IniFile none;
    EXPECT_FALSE(none.Load(path));
    EXPECT_EQ(none.GetString("a", "b", "dflt"), "dflt");
}
