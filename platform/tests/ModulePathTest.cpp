#include "platform/ModulePath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char kChildOutput[] = "TARSEL_MODULE_PATH_CHILD_OUTPUT";
int g_marker;
} // namespace

TEST(ModulePath, ProgramAndModuleFoldersExist) {
    std::string program = platform::ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(access(program.c_str(), F_OK), 0);
    // Code linked into the test program lives in the program itself.
    static int marker;
    EXPECT_EQ(platform::ModuleFolder(&marker), program);
    EXPECT_NE(program.back(), '/');
}

// Run by the test below in a copy of this program started under a bare name from another folder.
TEST(ModulePath, ChildReportsFolderOfProgramCode) {
    const char* output = std::getenv(kChildOutput);
    if (!output)
        GTEST_SKIP() << "runs only as the child of StartedByBareNameFromElsewhere";
    std::ofstream(output) << platform::ModuleFolder(&g_marker);
}

TEST(ModulePath, StartedByBareNameFromElsewhere) {
    std::string pattern = ::testing::TempDir() + "/tarsel-modulepath-XXXXXX";
    char* folder = &pattern[0];
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string output = std::string(folder) + "/folder.txt";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As when a program is found through PATH: argv[0] names no file from the working folder.
        if (chdir(folder) != 0)
            _exit(126);
        setenv(kChildOutput, output.c_str(), 1);
        execl(self, "TarselProgram", "--gtest_filter=ModulePath.ChildReportsFolderOfProgramCode",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(output);
    std::stringstream reported;
    reported << in.rdbuf();
    EXPECT_EQ(reported.str(), platform::ProgramFolder());
    std::remove(output.c_str());
    rmdir(folder);
}
