#pragma once
// Remote playback against the real platform library over the simulated platform.
#include "ClientClock.h"
#include "ClientPaths.h"
#include "RequestTable.h"

#include "core/tests/PlatformWaits.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <string>

namespace playback_test {

inline std::atomic<int> g_loginResult{-100};

inline void CALLBACK OnLogin(int result, char*, int, char, char, char serverType, int, void*)
{
    if (serverType == 2 && result == 0)
        return;
    g_loginResult = result;
}
inline void CALLBACK OnAlarm(_ALARM_INFO*) {}
inline void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
inline void CALLBACK OnDevStatus(char*, char*, int, int) {}

// Logs in to the test world once for the whole test program.
inline bool StartPlatform()
{
    std::string error;
    pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
    if (!pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/playback-world.json", &error)) {
        qWarning("%s", error.c_str());
        return false;
    }
    InitRequestTable();
    if (OSTREL_Init() != 1)
        return false;
    char account[] = "admin";
    char password[] = "123456";
    if (OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr) != 1)
        return false;
    return QTest::qWaitFor([] { return g_loginResult != -100; }, 20000) && g_loginResult == 0;
}

// What a test program does first: the program's folder in its scratch folder, then the login.
inline bool StartInFolder(const QTemporaryDir& folder)
{
    if (!folder.isValid())
        return false;
    ClientPaths::SetProgramFolderForTesting(folder.path());
    return StartPlatform();
}

// Undoes StartInFolder at the end of the test program.
inline void StopPlatform()
{
    OSTREL_UnInit();
    ClientPaths::SetProgramFolderForTesting(QString());
}

// How often a platform call was made since the log was cleared.
inline int CountOf(const char* name)
{
    int count = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        count += call.name == name;
    return count;
}

// The arguments of the last such call, as the log writes them; empty when none.
inline std::vector<std::string> LastArguments(const char* name)
{
    std::vector<std::string> arguments;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        if (call.name == name)
            arguments = call.args;
    return arguments;
}

using ManualClock = platform_waits::TestClock;

using platform_waits::AnswersDelivered;

} // namespace playback_test
