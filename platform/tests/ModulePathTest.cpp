#include "platform/ModulePath.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ModulePath, ProgramAndModuleFoldersExist) {
    std::string program = platform::ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(access(program.c_str(), F_OK), 0);
    // Code linked into the test program lives in the program itself.
    static int marker;
    EXPECT_EQ(platform::ModuleFolder(&marker), program);
    EXPECT_NE(program.back(), '/');
}
