#pragma once
// The live view against the real platform library over the simulated platform, on a private X
// display: panes are native windows the display library draws into.
#include "ClientClock.h"
#include "ClientPaths.h"
#include "LiveViewScreenTable.h"
#include "P2PSessionTable.h"
#include "PreviewWidget.h"
#include "QSendToServerBuffer.h"
#include "QView.h"

#include "core/tests/PlatformWaits.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "devicetree/TreeHost.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <string>
#include <vector>

namespace liveview_test {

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

// A 4-pane and a 1-pane template, the 4-pane one current.
inline void WriteTemplates(const QString& folder, int last = 1)
{
    QSettings ini(folder + "/Option.ini", QSettings::IniFormat);
    ini.setValue("ViewModel/cnt", 3);
    ini.setValue("ViewModel/m0", "1@1,1@1@1@0,0,1,1");
    ini.setValue("ViewModel/m1", "4@2,2@1,1@1,1@0,0,1,1->0,1,1,1->1,0,1,1->1,1,1,1");
    ini.setValue("ViewModel/m2", "2@1,2@1@1,1@0,0,1,1->0,1,1,1");
    ini.setValue("ViewModel/lastModelIndex", last);
}

// Logs in to the test world once for the whole test program.
inline bool StartPlatform()
{
    std::string error;
    pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
    if (!pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/liveview-world.json", &error)) {
        qWarning("%s", error.c_str());
        return false;
    }
    if (OSTREL_Init() != 1)
        return false;
    char account[] = "admin";
    char password[] = "123456";
    if (OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr) != 1)
        return false;
    return QTest::qWaitFor([] { return g_loginResult != -100; }, 20000) && g_loginResult == 0;
}

// What a test program does first: the program's folder, with the templates, in its scratch
// folder, then the login.
inline bool StartInFolder(const QTemporaryDir& folder)
{
    if (!folder.isValid())
        return false;
    ClientPaths::SetProgramFolderForTesting(folder.path());
    WriteTemplates(folder.path());
    return StartPlatform();
}

// Undoes StartInFolder at the end of the test program.
inline void StopPlatform()
{
    OSTREL_UnInit();
    ClientPaths::SetProgramFolderForTesting(QString());
}

// Names of the platform calls made since the log was cleared, in order.
inline QStringList CallNames()
{
    QStringList names;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        names << QString::fromStdString(call.name);
    return names;
}

inline int CountOf(const QStringList& names, const char* name) { return names.count(QString::fromLatin1(name)); }

using platform_waits::AnswersDelivered;

// Waits until the request's time-out check has run once more (the check is connected first): what
// it makes of the current tick is then done.
inline bool TimeoutCheckRan(QSendToServerBuffer* request)
{
    QSignalSpy checks(request->m_pTimer, &QTimer::timeout);
    return checks.wait(20000);
}

} // namespace liveview_test
