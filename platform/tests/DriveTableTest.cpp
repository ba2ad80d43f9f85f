/*
 * Checks the drive listing, the mapping from drive names to folders, the choice of record root and
 * the free-space figures against real folders on disk. The fixture gives each test a temporary
 * folder and points TARSEL_RECORD_ROOT at a "records" path inside it, which a test makes itself if
 * it needs it. The code under test finds its root through the environment, so the fixture saves
 * the variables before a test changes them and restores them at the end.
 */
#include "platform/DriveTable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A private record root for one test; the environment is put back afterwards.
class DriveTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's, so it needs a writable string, which then
        // holds the folder's path.
        std::string pattern = ::testing::TempDir() + "/tarsel-drives-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_folder = pattern;
        m_root = m_folder + "/records";
        // Saved before the setenv below, or TearDown would put the test's own root back.
        Save("TARSEL_RECORD_ROOT");
        Save("XDG_DATA_HOME");
        Save("HOME");
        setenv("TARSEL_RECORD_ROOT", m_root.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& saved : m_saved) {
            if (saved.second.first)
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            else
                unsetenv(saved.first.c_str());
        }
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    // The flag tells a variable that was unset from one set to an empty string; TearDown unsets
    // the first and sets the second to "" again.
    void Save(const char* name) {
        const char* value = std::getenv(name);
        m_saved.push_back({name, {value != nullptr, value ? value : ""}});
    }
    // Makes one level only, so the parent must be there already.
    void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

    std::string m_folder;
    std::string m_root;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

TEST_F(DriveTableTest, DefaultDriveAloneWhileTheRootIsEmpty) {
    EXPECT_EQ(platform::SystemDriveTable().listDrives(), std::vector<std::string>{"D:/"});
}

// D:/ is expected though no D folder is made. F, a plain file, and H, a link to nothing, are left
// out, while G counts because its link leads to a folder.
TEST_F(DriveTableTest, LettersWithFoldersJoinInLetterOrder) {
    MakeFolder(m_root);
    MakeFolder(m_root + "/Z");
    MakeFolder(m_root + "/C");
    MakeFolder(m_root + "/e");      // the library names its folders in upper case
    MakeFolder(m_root + "/AB");     // not a drive letter
    std::ofstream(m_root + "/F") << "not a folder";
    MakeFolder(m_folder + "/elsewhere");
    ASSERT_EQ(::symlink((m_folder + "/elsewhere").c_str(), (m_root + "/G").c_str()), 0);
    ASSERT_EQ(::symlink((m_folder + "/missing").c_str(), (m_root + "/H").c_str()), 0);
    const std::vector<std::string> expected{"C:/", "D:/", "G:/", "Z:/"};
    EXPECT_EQ(platform::SystemDriveTable().listDrives(), expected);
}

TEST_F(DriveTableTest, DriveFolders) {
    struct Case {
        const char* rootPath;
        std::string folder;
    };
    // The colon is required and the slash after it is not; a small letter gives the capital
    // folder, so "z:\" ends in "/Z". Anything else gives an empty path.
    const Case cases[] = {
        {"D:/", m_root + "/D"}, {"D:", m_root + "/D"}, {"d:", m_root + "/D"}, {"z:\\", m_root + "/Z"},
        {"", ""},               {"D", ""},             {"1:/", ""},           {":/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DriveFolder(c.rootPath), c.folder) << c.rootPath;
}

// Each step removes the variable that took precedence in the step before, so the next one in line
// decides.
TEST_F(DriveTableTest, RecordRootFollowsTheLibrarysRule) {
    EXPECT_EQ(platform::RecordRootFolder(), m_root);
    unsetenv("TARSEL_RECORD_ROOT");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(platform::RecordRootFolder(), "/data/home/Tarsel/records");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(platform::RecordRootFolder(), "/home/op/.local/share/Tarsel/records");
}

TEST_F(DriveTableTest, FreeSpaceOfAFolderNotMadeYetIsThatOfItsVolume) {
    struct statvfs volume{};
    ASSERT_EQ(::statvfs(m_folder.c_str(), &volume), 0);
    const uint64_t expected = uint64_t(volume.f_bfree) * volume.f_frsize;
    uint64_t bytes = 0;
    // Nothing below m_folder exists yet, so the figure has to come from the nearest folder above
    // that does.
    ASSERT_TRUE(platform::VolumeFreeBytes(m_root + "/D/not/yet", &bytes));
    // Other programs write to the same volume meanwhile.
    EXPECT_NEAR(double(bytes), double(expected), 256.0 * 1024 * 1024);
    ASSERT_TRUE(platform::SystemDriveTable().freeBytes("D:/", &bytes));
    EXPECT_NEAR(double(bytes), double(expected), 256.0 * 1024 * 1024);
}

TEST_F(DriveTableTest, FreeSpaceFailures) {
    std::ofstream(m_folder + "/file") << "x";
    // A value no call should touch: the last check shows that none of the four failures wrote to
    // it.
    uint64_t bytes = 7;
    EXPECT_FALSE(platform::VolumeFreeBytes(m_folder + "/file/below", &bytes));  // not a folder on the way
    EXPECT_FALSE(platform::VolumeFreeBytes("relative/path", &bytes));
    EXPECT_FALSE(platform::VolumeFreeBytes("", &bytes));
    EXPECT_FALSE(platform::SystemDriveTable().freeBytes("no drive", &bytes));
    EXPECT_EQ(bytes, 7u);
}

} // namespace
