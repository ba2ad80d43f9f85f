// A test that is killed leaves none of the helper processes it started behind.
#include "testing/ChildProcessLifetime.h"
#include "testing/XvfbServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

// Running, as opposed to ended (gone, or a zombie nobody has reaped yet).
bool Runs(pid_t pid) {
    // The state letter follows the command name, which stands in parentheses and may itself hold
    // spaces or a ')', so the last ')' is the one to find. In "42 (sleep) S 1" it is at index 9
    // and the state at index 11.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tried before the clock is read, so one that already holds succeeds even
    // with a timeout of 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// In the stand-in for a test: starts one helper and returns its process id.
pid_t StartXvfb() {
    // Never destroyed: the process that holds it is killed.
    const XvfbServer* server = new XvfbServer("320x240x24");
    return server->ok() ? server->pid() : -1;
}

pid_t StartPlainHelper() {
    const pid_t starter = getpid();
    const pid_t helper = fork();
    if (helper == 0) {
        // Must come before execlp, which replaces this code. The starter's id is read before the
        // fork, as getpid here would give the helper's own.
        EndWithStarter(starter);
        execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
        _exit(127);
    }
    return helper;
}

struct Case {
    const char* name;
    pid_t (*start)();
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ChildProcessLifetime : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ChildProcessLifetime, AHelperEndsWithTheTestThatWasKilled) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        close(report[0]);
        const pid_t helper = GetParam().start();
        (void)!write(report[1], &helper, sizeof(helper));
        for (;;)
            pause();
    }
    close(report[1]);
    pid_t helper = -1;
    const bool reported = read(report[0], &helper, sizeof(helper)) == sizeof(helper);
    close(report[0]);
    // Looked at before the kill, so that a helper that never ran is not taken for one that ended
    // with its test.
    const bool started = reported && helper > 0 && Runs(helper);
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    ASSERT_TRUE(started);
    EXPECT_TRUE(WaitUntil([&] { return !Runs(helper); }, 20000));
    if (Runs(helper))
        kill(helper, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Helpers, ChildProcessLifetime,
                         ::testing::Values(Case{"Xvfb", &StartXvfb}, Case{"sleep", &StartPlainHelper}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
