#include "Sarnak.h"

#include <gtest/gtest.h>

// The main window starts the module, sets its language and stops it; a second main window in the
// same process (logout restarts the program, tests build several) must find it stopped again.
TEST(SarnakTest, StartStopPairsReportTheTransition)
{
    struct Step {
        int (*call)();
        int expected;
    };
    const Step steps[] = {
        {SKAPI_Stop, 0},   // never started
        {SKAPI_Start, 1},
        {SKAPI_Start, 0},  // already running
        {SKAPI_Stop, 1},
        {SKAPI_Stop, 0},
        {SKAPI_Start, 1},  // a later main window starts it again
        {SKAPI_Stop, 1},
    };
    int index = 0;
    for (const Step& step : steps)
        EXPECT_EQ(step.call(), step.expected) << "step " << index++;
}

TEST(SarnakTest, LanguageIsAcceptedInAnyState)
{
    for (int language : {0, 1, 7, -1}) {
        EXPECT_EQ(SKAPI_SetSystemLanguage(language), 1);
        ASSERT_EQ(SKAPI_Start(), 1);
        EXPECT_EQ(SKAPI_SetSystemLanguage(language), 1);
        ASSERT_EQ(SKAPI_Stop(), 1);
    }
}
