// A child that misses its stop signal still ends, and the test that stops it does not hang.
#include "testing/ChildProcessLifetime.h"
#include "testing/XvfbServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

using namespace testing_support;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first match of name on PATH, as execvp finds it.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string file = (folder.empty() ? "." : folder) + "/" + name;
        if (access(file.c_str(), X_OK) == 0)
            return file;
    }
    return "";
}

bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// A shell running script, its standard output on a pipe; returns once the script has printed
// "ready" (its signal dispositions are then in place).
pid_t StartScript(const std::string& script, std::string* printed) {
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t starter = getpid();
    const pid_t child = fork();
    if (child == 0) {
        EndWithStarter(starter);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char c;
    while (printed->find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1)
        *printed += c;
    close(out[0]);
    return child;
}

struct StopCase {
    const char* name;
    const char* script;
    bool killed;   // ended by SIGKILL; else by its own exit with code exitCode
    int exitCode;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class ChildStop : public ::testing::TestWithParam<StopCase> {};

} // namespace

TEST_P(ChildStop, EndsTheChildWithinItsBoundAndReapsIt) {
    const StopCase& c = GetParam();
    std::string printed;
    const pid_t child = StartScript(c.script, &printed);
    ASSERT_GT(child, 0);
    ASSERT_NE(printed.find("ready\n"), std::string::npos) << printed;
    // Long enough for a busy machine's shell to run its trap before the next signal comes (two
    // pending signals would run it once).
    const int patienceMs = 2000;
    const auto start = std::chrono::steady_clock::now();
    const int status = StopChild(child, patienceMs);
    const double seconds = SecondsSince(start);
    if (c.killed) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
    // Two bounded waits and the reaping after SIGKILL, with room for a loaded machine.
    EXPECT_LT(seconds, 2 * patienceMs / 1000.0 + 10);
    EXPECT_TRUE(Gone(child)) << "the child was not reaped";
    EXPECT_EQ(StopChild(child, patienceMs), -1) << "a child that is gone is not stopped twice";
}

INSTANTIATE_TEST_SUITE_P(
    Children, ChildStop,
    ::testing::Values(
        StopCase{"EndsAtTheFirstSignal", "trap 'exit 3' TERM; echo ready; while :; do sleep 0.05; done", false, 3},
        StopCase{"MissesTheFirstSignal",
                 "n=0; trap 'n=$((n+1)); [ $n -ge 2 ] && exit 4' TERM; echo ready; while :; do sleep 0.05; done",
                 false, 4},
        StopCase{"IgnoresTheSignal", "trap '' TERM; echo ready; while :; do sleep 0.05; done", true, 0}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Xvfb can lose a SIGTERM that arrives between its check of the termination flag and its sleep
// until the next timer (the screen saver's, ten minutes away). Here a stand-in on PATH runs the
// real server and ignores SIGTERM itself: the test that made the server must still end at once.
TEST(XvfbServerStop, AServerThatMissesItsStopStillEnds) {
    const std::string realXvfb = FindOnPath("Xvfb");
    ASSERT_FALSE(realXvfb.empty()) << "Xvfb is not installed (scripts/setup.sh)";
    char pattern[] = "/tmp/xvfb-stop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string pidFile = folder + "/real.pid";
    {
        std::ofstream script(folder + "/Xvfb");
        script << "#!/bin/sh\n"
                  "trap '' TERM\n"
               << "'" << realXvfb << "' \"$@\" &\n"
               << "echo $! > '" << pidFile << "'\n"
               << "wait\n";
    }
    ASSERT_EQ(chmod((folder + "/Xvfb").c_str(), 0755), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);

    const auto start = std::chrono::steady_clock::now();
    pid_t standIn = -1;
    std::string error;
    {
        XvfbServer xvfb("320x240x24");
        standIn = xvfb.pid();
        error = xvfb.error();
        EXPECT_TRUE(xvfb.ok()) << error;
    }
    const double seconds = SecondsSince(start);
    setenv("PATH", oldPath.c_str(), 1);

    pid_t real = -1;
    std::ifstream(pidFile) >> real;
    if (real > 0)
        kill(real, SIGKILL);
    std::remove(pidFile.c_str());
    std::remove((folder + "/Xvfb").c_str());
    rmdir(folder.c_str());

    EXPECT_GT(real, 0) << "the stand-in did not start the server";
    EXPECT_LT(seconds, 15.0);
    if (standIn > 0) {
        EXPECT_TRUE(Gone(standIn)) << "the server was not reaped";
    }
}
