#pragma once
// The main window's tests against the simulated platform's demo world: the login through Ostrel
// as "admin", and the main window after it with its device lists loaded.
#include "ClientPaths.h"
#include "MainWidget.h"
#include "MapPages.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QRect>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace demo_world {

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

// Loads the demo world, starts Ostrel and logs in; a test function calls it and then returns if
// QTest::currentTestFailed(). OSTREL_UnInit ends it.
inline void LogIn()
{
    pembrook::LoadDemoWorld();
    QCOMPARE(OSTREL_Init(), 1);
    char account[] = "admin";
    char password[] = "123456";
    QCOMPARE(OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr), 1);
    QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, 20000);
    QCOMPARE(int(g_loginResult), 0);
}

// The same with the program folder a scratch folder that holds the map pages.
inline void LogInWithMapPages(const QTemporaryDir& folder)
{
    QVERIFY(folder.isValid());
    QVERIFY(map_pages::CopyPages(folder.path()));
    ClientPaths::SetProgramFolderForTesting(folder.path());
    LogIn();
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

// Sets the window up after the login, shows it at geometry and loads the device lists until the
// splash closes; the caller returns if QTest::currentTestFailed().
inline void ShowWithDeviceLists(MainWidget& window, const QRect& geometry)
{
    QSignalSpy splashClosed(&window, &MainWidget::CloseSplashDlgSignal);
    window.InitAfterLogin();
    window.setGeometry(geometry);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.LoadDeviceLists();
    QTRY_COMPARE_WITH_TIMEOUT(splashClosed.count(), 1, 30000);
}

}  // namespace demo_world
