#pragma once
// The main window's tests against the simulated platform: the login through Ostrel, as "admin" or
// an account a test names, to the demo world or to a world file of the test's own, and the main
// window after it with its device lists loaded.
#include "ClientPaths.h"
#include "LoginPushCallbacks.h"
#include "MainWidget.h"
#include "MapPages.h"
#include "RequestTable.h"
#include "TextTables.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QByteArray>
#include <QRect>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <string>

namespace demo_world {

constexpr int kLoginTimeoutMs = 30000;

inline std::atomic<int> g_loginResult{-100};
inline std::atomic<int> g_loginUserType{0};

inline void CALLBACK OnLogin(int result, char*, int userType, char, char, char loginServerType, int, void*)
{
    if (loginServerType == 2 && result == 0)
        return;  // only the push server so far; the final answer follows
    g_loginUserType = userType;
    g_loginResult = result;
}
inline void CALLBACK OnAlarm(_ALARM_INFO*) {}
inline void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
inline void CALLBACK OnDevStatus(char*, char*, int, int) {}

// Logs in to the platform Ostrel is started on with the pushes given (none handled by default);
// the caller returns if QTest::currentTestFailed().
inline void LogInAs(const char* account, const char* password, AlarmInfoCallback alarms = &OnAlarm,
                    AlarmHostStatusCallback hostStatus = &OnHostStatus, DevStatusCallback devStatus = &OnDevStatus)
{
    g_loginResult = -100;
    QByteArray name(account), secret(password);
    QCOMPARE(OSTREL_LoginPlatform(&OnLogin, alarms, hostStatus, devStatus, name.data(), secret.data(), nullptr), 1);
    QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, kLoginTimeoutMs);
    QCOMPARE(int(g_loginResult), 0);
}

// Loads the demo world, starts Ostrel and logs in; a test function calls it and then returns if
// QTest::currentTestFailed(). OSTREL_UnInit ends it.
inline void LogIn()
{
    pembrook::LoadDemoWorld();
    QCOMPARE(OSTREL_Init(), 1);
    LogInAs("admin", "123456");
}

// The same with the program folder a scratch folder that holds the map pages.
inline void LogInWithMapPages(const QTemporaryDir& folder)
{
    QVERIFY(folder.isValid());
    QVERIFY(map_pages::CopyPages(folder.path()));
    ClientPaths::SetProgramFolderForTesting(folder.path());
    LogIn();
}

// The same over a world file of the test's own (no picture service), with the program folder a
// scratch folder, and the request and text tables and the program's own push callbacks as the
// login dialog sets them up: pushed alarms and states reach the main window.
inline void LogInToWorldFile(const char* path, const QTemporaryDir& folder)
{
    QVERIFY(folder.isValid());
    ClientPaths::SetProgramFolderForTesting(folder.path());
    std::string error;
    QVERIFY2(pembrook::LoadWorldFile(path, &error), error.c_str());
    qputenv(pembrook::kPicturePortVariable, "0");
    QCOMPARE(OSTREL_Init(), 1);
    InitRequestTable();
    InitTextTables();
    LogInAs("admin", "123456", &OnAlarmInfoCallback, &OnAlarmHostStatusCallback, &OnDevStatusCallback);
}

// The session of that login, as the login dialog hands it to the main window.
inline LoginSession Session()
{
    LoginSession session;
    session.userType = g_loginUserType;
    session.alias = QString::fromUtf8("超级管理员");
    session.userName = "admin";
    return session;
}

// How the window is shown: as the program first shows it, raised above the others and active.
enum class Show { Plain, OnTop };

// Sets the window up after the login, shows it at geometry and loads the device lists until the
// splash closes; the caller returns if QTest::currentTestFailed().
inline void ShowWithDeviceLists(MainWidget& window, const QRect& geometry, Show show = Show::Plain)
{
    QSignalSpy splashClosed(&window, &MainWidget::CloseSplashDlgSignal);
    window.InitAfterLogin();
    window.setGeometry(geometry);
    if (show == Show::OnTop)
        window.ShowOnTop();
    else
        window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kLoginTimeoutMs));
    window.LoadDeviceLists();
    QTRY_COMPARE_WITH_TIMEOUT(splashClosed.count(), 1, 30000);
}

}  // namespace demo_world
