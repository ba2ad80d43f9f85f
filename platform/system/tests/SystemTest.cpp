/*
 * Tests the registry store, the process figures and the crash-dump handler of the system library.
 * The store and parser tests call the library directly, on temporary files or fixed text. The
 * crash tests can't do so, because the process has to die: they fork, run a helper program that
 * installs the handler and crashes, then look at its wait status and at the dump it left in the
 * "bug" folder.
 */
#include "system/CrashDumpHandler.h"
#include "system/ProcessStats.h"
#include "system/RegistryStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Owns a fresh folder for one test and removes it with its contents at scope end, including when
// an ASSERT leaves the test early.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tarsel-system-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Names starting with a dot are left out, which also drops "." and "..". A folder that can't be
// opened gives an empty list, so a missing dump folder shows up as a count of 0.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(RegistryStoreTest, DwordRoundTripsAndKeepsOtherValues) {
    TempFolder temp;
    // Neither "nested" nor "Tarsel" exists yet, so the first write has to create both.
    const platform::RegistryStore store(temp.path() + "/nested/Tarsel/registry.ini");
    const std::string key = "SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    uint32_t value = 0;
    EXPECT_FALSE(store.ReadDword(key, "Client.exe", value));
    ASSERT_TRUE(store.WriteDword(key, "Client.exe", 9999));
    // The largest 32-bit value, 4294967295, must pass the reader's range check. It is written
    // between the two writes of Client.exe, so the last write also has to carry it over.
    ASSERT_TRUE(store.WriteDword(key, "Other.exe", 4294967295u));
    ASSERT_TRUE(store.WriteDword(key, "Client.exe", 10000));
    ASSERT_TRUE(store.ReadDword(key, "Client.exe", value));
    EXPECT_EQ(value, 10000u);
    ASSERT_TRUE(store.ReadDword(key, "Other.exe", value));
    EXPECT_EQ(value, 4294967295u);
}

// Each write rewrites the whole file. If two overlapped, the later save would drop the other's
// entry, so all 4 x 25 = 100 values are looked up afterwards.
TEST(RegistryStoreTest, ConcurrentWritersKeepEveryValue) {
    TempFolder temp;
    const platform::RegistryStore store(temp.path() + "/registry.ini");
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&store, t] {
            for (uint32_t i = 0; i < 25; ++i)
                store.WriteDword("A\\B", "v" + std::to_string(t) + "-" + std::to_string(i), i);
        });
    for (std::thread& t : writers)
        t.join();
    for (int t = 0; t < 4; ++t)
        for (uint32_t i = 0; i < 25; ++i) {
            uint32_t value = 0;
            EXPECT_TRUE(store.ReadDword("A\\B", "v" + std::to_string(t) + "-" + std::to_string(i), value))
                << t << "-" << i;
            EXPECT_EQ(value, i);
        }
}

TEST(RegistryStoreTest, UnwritableStoreReportsFailure) {
    // /proc takes no new folders, not even from root, so the store fails while making its folder.
    const platform::RegistryStore store("/proc/tarsel-no-such/registry.ini");
    EXPECT_FALSE(store.WriteDword("A\\B", "v", 1));
}

TEST(RegistryStoreTest, DefaultLivesInUserConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    EXPECT_EQ(platform::RegistryStore::DefaultFilePath(), "/x/conf/Tarsel/registry.ini");
    // Unset and empty are different states, so a variable that was absent is removed again rather
    // than set to an empty text.
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// User and system ticks are added and scaled to 100 ns units: 250 + 50 ticks at 100 per second are
// 3 s, or 30000000. The second line has spaces and parentheses inside the name, so the fields must
// be counted from the last ")". The others must be refused: too few fields, no name, and "1x" as a
// tick count.
TEST(ProcessStatsTest, ParsesStatLines) {
    struct Case {
        const char* line;
        long ticks;
        bool ok;
        uint64_t time;
    } cases[] = {
        {"42 (Client) S 1 42 42 0 -1 4194560 100 0 0 0 250 50 0 0 20 0 1 0", 100, true, 30000000},
        {"42 (a b) c)) R 1 42 42 0 -1 0 0 0 0 0 1 2 0 0", 100, true, 300000},
        {"42 (x) S 1 2", 100, false, 0},
        {"no parenthesis", 100, false, 0},
        {"42 (x) S 1 42 42 0 -1 0 0 0 0 0 1x 2 0 0", 100, false, 0},
    };
    for (const Case& c : cases) {
        uint64_t time = 0;
        EXPECT_EQ(platform::CpuTime100nsFromStat(c.line, c.ticks, time), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(time, c.time) << c.line;
        }
    }
}

// Just the two Private lines count: 12 + 30 = 42 kB, with a kB taken as 1024 bytes. Text without
// them gives 0, the same as real zeros.
TEST(ProcessStatsTest, PrivateBytesFromRollup) {
    EXPECT_EQ(platform::PrivateBytesFromSmapsRollup(
                  "Rss: 900 kB\nShared_Clean: 100 kB\nPrivate_Clean: 12 kB\nPrivate_Dirty: 30 kB\n"),
              42u * 1024);
    EXPECT_EQ(platform::PrivateBytesFromSmapsRollup("Private_Clean: 0 kB\nPrivate_Dirty: 0 kB\n"), 0u);
    EXPECT_EQ(platform::PrivateBytesFromSmapsRollup("Rss: 900 kB\n"), 0u);
}

TEST(ProcessStatsTest, LiveFiguresAreSane) {
    // Filling with 1 writes to the pages, so these 8 MiB are resident and give a lower bound for
    // the figure.
    std::vector<char> block(8 << 20, 1); // touched pages are private to this process
    EXPECT_GE(platform::ProcessPrivateResidentBytes(), block.size());
    uint64_t cpu = 0;
    EXPECT_TRUE(platform::ProcessCpuTime100ns(cpu));
    EXPECT_GT(platform::SystemTime100ns(), 16000000000000000ull); // after 2020
    EXPECT_GE(platform::ProcessorCount(), 1u);
}

// The offset is in seconds and is added before the date is split up: 8 hours carry the last second
// of 2026 into 2027, and minus one hour at time 0 goes back into 1969. The second case is a leap
// day in a century year.
TEST(CrashDumpNameTest, FormatsLocalCivilTime) {
    struct Case {
        time_t t;
        long offset;
        const char* name;
    } cases[] = {
        {0, 0, "1970-01-01 00 00 00.dmp"},
        {951782400, 0, "2000-02-29 00 00 00.dmp"},
        {1798761599, 0, "2026-12-31 23 59 59.dmp"},
        {1798761599, 8 * 3600, "2027-01-01 07 59 59.dmp"},
        {0, -3600, "1969-12-31 23 00 00.dmp"},
    };
    for (const Case& c : cases) {
        // Room for the 23 characters of "YYYY-MM-DD hh mm ss.dmp" and the closing null.
        char name[24];
        platform::FormatCrashDumpName(c.t, c.offset, name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(CrashDumpHandlerTest, EachCrashLeavesExactlyOneDump) {
    struct Case {
        const char* how;
        int signal;
        const char* signalText;
        const char* codeText; // null where the kernel's choice may vary
    } cases[] = {
        {"null", SIGSEGV, "(SIGSEGV)", "\ncode 1\n"},         // SEGV_MAPERR
        {"abort", SIGABRT, "(SIGABRT)", "\ncode -6\n"},      // SI_TKILL
        {"overflow", SIGSEGV, "(SIGSEGV)", nullptr},
        {"two-threads", SIGSEGV, "(SIGSEGV)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new folder for each case, so the count of dumps below belongs to this crash alone.
        TempFolder temp;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(CRASH_DUMP_CHILD, CRASH_DUMP_CHILD, temp.path().c_str(), c.how, static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit runs no destructors, so the
            // child can't delete the folder its parent still uses; the parent then reports exit
            // status 127 as not signalled.
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The handler must let the signal end the process. The helper returns 2 if the handler was
        // not installed and 3 if no crash happened, and both fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::vector<std::string> dumps = FilesIn(temp.path() + "/bug");
        ASSERT_EQ(dumps.size(), 1u);
        // 19 characters of date and time, then the 4 of ".dmp".
        EXPECT_EQ(dumps[0].size(), 23u);
        EXPECT_EQ(dumps[0].substr(19), ".dmp");
        const std::string text = ReadFile(temp.path() + "/bug/" + dumps[0]);
        EXPECT_NE(text.find(c.signalText), std::string::npos) << text;
        if (c.codeText) {
            EXPECT_NE(text.find(c.codeText), std::string::npos) << text;
        }
        EXPECT_NE(text.find("address 0x"), std::string::npos);
        EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
        EXPECT_NE(text.find("CrashDumpChild"), std::string::npos) << "no frame of the program\n" << text;
    }
}

// The helper raises SIGBUS from within backtrace, while the dump for its SIGSEGV is being written.
// The process must still end, and the one dump must still tell of the first signal.
TEST(CrashDumpHandlerTest, FatalSignalWhileWritingTheDumpStillEndsTheProcess) {
    TempFolder temp;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(CRASH_DUMP_CHILD, CRASH_DUMP_CHILD, temp.path().c_str(), "signal-during-dump",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // A handler that re-enters itself waits for ever; give up on the child after a generous while.
    int status = 0;
    pid_t ended = 0;
    // waitpid with WNOHANG gives 0 while the child runs; 600 rounds of 50 ms allow about 30 s.
    for (int i = 0; i < 600 && ended == 0; ++i) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(50 * 1000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        // Reaps the killed child, so that no zombie outlives the failed test.
        waitpid(child, &status, 0);
        FAIL() << "the crashing process hung in its handler";
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    // Either signal may be the one that finally ends the process, but the dump checked below has
    // to name SIGSEGV.
    EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS) << WTERMSIG(status);
    const std::vector<std::string> dumps = FilesIn(temp.path() + "/bug");
    ASSERT_EQ(dumps.size(), 1u);
    const std::string text = ReadFile(temp.path() + "/bug/" + dumps[0]);
    EXPECT_NE(text.find("(SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos) << text;
}
