// The logger that stands in for log4z: configuration by file, re-read while running, lines with
// their source tag and line number.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/LogManager.h"

namespace platform {
namespace {

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "/" + name;
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller goes on.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls every 2 ms and gives up after 20 seconds, so a condition that never comes true fails the
// test instead of hanging it.
template <typename Predicate>
bool WaitFor(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct LevelCase {
    const char* setting;
    LogLevel lowestTaken;  // Fatal + 1 stands for "nothing"
};
// GoogleTest finds this by argument lookup and prints the setting in its messages instead of the
// raw bytes of the struct.
void PrintTo(const LevelCase& level, std::ostream* out) { *out << '"' << level.setting << '"'; }

class TarselLogLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(TarselLogLevel, DecidesWhichLinesAreTaken) {
    LogManager& logs = LogManager::Instance();
    // The LogManager is shared by the whole process, so each case uses its own logger, named after
    // its setting, which starts from the defaults.
    const std::string name = std::string("lv_") + GetParam().setting;
    const std::string cfg = TempPath(name + ".cfg");
    WriteFile(cfg, "[" + name + "]\n" + GetParam().setting + "\n");
    logs.CreateLogger(name);
    logs.Config(cfg);
    // Checks all seven levels against the lowest one taken. For "level=warn" that is 3, so 0 to 2
    // must be refused and 3 to 6 taken.
    for (int level = 0; level <= static_cast<int>(LogLevel::Fatal); ++level) {
        EXPECT_EQ(logs.IsEnabled(name, static_cast<LogLevel>(level)),
                  level >= static_cast<int>(GetParam().lowestTaken))
            << "level " << level;
    }
}

// The cases cover names in either case, digits, an unknown word and an empty section. The value 7
// lies above Fatal (6), so with enable=false no level in the loop is expected to pass. Tests are
// named by index because "=" and blanks are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Levels, TarselLogLevel,
    ::testing::Values(LevelCase{"level=trace", LogLevel::Trace},
                      LevelCase{"level=DEBUG", LogLevel::Debug},
                      LevelCase{"level=warn", LogLevel::Warn},
                      LevelCase{"level=0", LogLevel::Trace},
                      LevelCase{"level=4", LogLevel::Error},
                      LevelCase{"level=nonsense", LogLevel::Debug},  // keeps the default
                      LevelCase{"enable=false", static_cast<LogLevel>(7)},
                      LevelCase{"; nothing set", LogLevel::Debug}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::to_string(info.index); });

TEST(TarselLogManager, UnknownLoggerTakesNothing) {
    EXPECT_FALSE(LogManager::Instance().IsEnabled("never_created", LogLevel::Fatal));
    // Has no result to check: the call must simply return without a logger to write to.
    LogManager::Instance().Write("never_created", LogLevel::Fatal, "X", 1, "dropped");
}

TEST(TarselLogManager, FileLineCarriesTextSourceTagAndLineNumber) {
    LogManager& logs = LogManager::Instance();
    // An empty name gives the temporary folder itself with a slash at its end, ready for the file
    // name to be appended.
    const std::string folder = TempPath("");
    const std::string cfg = TempPath("file_logger.cfg");
    WriteFile(cfg, "[file_logger]\nlevel=trace\noutfile=true\npath=" + folder + "\n");
    // Removes the output of an earlier run, which could otherwise satisfy the searches below.
    std::remove((folder + "file_logger.log").c_str());
    logs.CreateLogger("file_logger");
    logs.Config(cfg);
    // Trace lies below the default level Debug, so this line also shows that level=trace was
    // applied.
    logs.Write("file_logger", LogLevel::Trace, "PlatCommServer", 321, "[devstate] hello ");
    logs.Write("file_logger", LogLevel::Info, "PlatCommServer", 9, "second");
    const std::string text = ReadFile(folder + "file_logger.log");
    // Two blanks are expected before the tag: one ends the text, the other comes from the pattern.
    EXPECT_NE(text.find("[devstate] hello  PlatCommServer:321"), std::string::npos) << text;
    EXPECT_NE(text.find("second PlatCommServer:9"), std::string::npos) << text;
}

TEST(TarselLogManager, ChangedFileIsAppliedByTheReRead) {
    LogManager& logs = LogManager::Instance();
    const std::string cfg = TempPath("reread.cfg");
    WriteFile(cfg, "[reread]\nlevel=trace\n");
    logs.CreateLogger("reread");
    logs.Config(cfg);
    ASSERT_TRUE(logs.IsEnabled("reread", LogLevel::Trace));
    logs.Start();
    // Wakes the thread out of its 5 second default wait, so the short interval counts from now on.
    logs.SetAutoUpdate(std::chrono::milliseconds(10));

    // Taken before the file is rewritten. Re-reads of the unchanged file do not raise the count,
    // so a higher value later comes from the new text.
    const uint64_t before = logs.ConfigGeneration();
    WriteFile(cfg, "[reread]\nlevel=error\n");
    // Warn passes at level trace and is refused at level error, so it shows when the new text is
    // in force. Waiting for the count would be weaker: a read between truncating and writing sees
    // an empty file, which counts as applied but changes no setting.
    EXPECT_TRUE(WaitFor([&] { return !logs.IsEnabled("reread", LogLevel::Warn); }));
    EXPECT_TRUE(logs.IsEnabled("reread", LogLevel::Error));
    EXPECT_GT(logs.ConfigGeneration(), before);

    // A file that disappears leaves the last settings in force.
    std::remove(cfg.c_str());
    const uint64_t applied = logs.ConfigGeneration();
    // Long enough for several re-reads at 10 ms, each of which must find no file and apply
    // nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(logs.ConfigGeneration(), applied);
    EXPECT_TRUE(logs.IsEnabled("reread", LogLevel::Error));
    // Ends the thread so that it does not run on into other tests of the shared LogManager.
    logs.Stop();
}

TEST(TarselLogManager, DisplayCanBeTurnedOnAfterTheFile) {
    LogManager& logs = LogManager::Instance();
    const std::string cfg = TempPath("display.cfg");
    WriteFile(cfg, "[display]\ndisplay=false\nlevel=info\n");
    logs.CreateLogger("display");
    logs.Config(cfg);
    // Adds the console sink although the file says display=false, since the file is not applied
    // again while its text stays the same.
    logs.SetLoggerDisplay("display", true);
    ::testing::internal::CaptureStdout();
    // The sink was made before the capture began. That works because GoogleTest redirects the
    // descriptor beneath stdout, and each line is flushed at once.
    logs.Write("display", LogLevel::Info, "Tag", 5, "to the console");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("to the console Tag:5"), std::string::npos) << out;
}

} // namespace
} // namespace platform
