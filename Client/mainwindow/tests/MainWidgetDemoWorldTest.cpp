// The main window against the simulated platform's demo world, on a real X display of the size
// the window was designed for: login, list loading with the splash, filled trees.
#include "MainWidget.h"

#include "ClientPaths.h"
#include "DeviceListLoader.h"
#include "LanguageLoader.h"
#include "QDevTreeView.h"
#include "Ui_MainWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

namespace {
std::atomic<int> g_loginResult{-100};
std::atomic<int> g_loginUserType{0};

void CALLBACK OnLogin(int result, char*, int userType, char, char, char loginServerType, int, void*)
{
    if (loginServerType == 2 && result == 0)
        return;  // only the push server so far; the final answer follows
    g_loginUserType = userType;
    g_loginResult = result;
}
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
void CALLBACK OnDevStatus(char*, char*, int, int) {}
}  // namespace

class MainWidgetDemoWorldTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        pembrook::LoadDemoWorld();
        QCOMPARE(OSTREL_Init(), 1);
        char account[] = "admin";
        char password[] = "123456";
        QCOMPARE(OSTREL_LoginPlatform(&OnLogin, &OnAlarm, &OnHostStatus, &OnDevStatus, account, password, nullptr), 1);
        QTRY_VERIFY_WITH_TIMEOUT(g_loginResult != -100, 20000);
        QCOMPARE(int(g_loginResult), 0);
        QCOMPARE(int(g_loginUserType), 1);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void loginShowsTheFilledTrees()
    {
        LoginSession session;
        session.userType = g_loginUserType;
        session.alias = QString::fromUtf8("超级管理员");
        session.userName = "admin";
        MainWidget window(session, MainWindowPlatform::Ostrel());
        if (qEnvironmentVariableIsSet("TARSEL_MAINWINDOW_SKIN"))
            LanguageLoader::LoadSkin(TARSEL_SOURCE_RESOURCES "/skin.qss");
        QSignalSpy splash(&window, &MainWidget::SetSplashDlgMsgSignal);
        QSignalSpy splashClosed(&window, &MainWidget::CloseSplashDlgSignal);
        window.InitAfterLogin();
        window.resize(1680, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(splashClosed.count(), 1, 30000);
        QCOMPARE(splash.first().at(0).toString(), QString("5%"));

        QDevTreeView* tree = window.ui->m_pTreeWidgetForDistribute;
        const QStringList devices = window.m_pListLoader->DeviceIds(2);
        QVERIFY(devices.size() > 10);
        int attached = 0;
        for (const QString& id : devices)
            attached += tree->FindDevIndex(id).isValid() ? 1 : 0;
        QCOMPARE(attached, devices.size());
        QVERIFY(tree->model()->rowCount() > 0);
        const QRegularExpression header(QString::fromUtf8("^所有设备\\[(\\d+)/%1\\]$").arg(devices.size()));
        QTRY_VERIFY_WITH_TIMEOUT(header.match(tree->model()->headerData(0, Qt::Horizontal).toString()).hasMatch(), 20000);
        QVERIFY(header.match(tree->model()->headerData(0, Qt::Horizontal).toString()).captured(1).toInt() > 0);

        window.ShowOnTop();
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);

        const QByteArray screenshot = qgetenv("TARSEL_MAINWINDOW_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(window.grab().save(QString::fromLocal8Bit(screenshot)));
        }
    }

private:
    QTemporaryDir m_folder;
};

int main(int argc, char** argv)
{
    testing_support::XvfbServer xvfb("1680x1050x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    MainWidgetDemoWorldTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "MainWidgetDemoWorldTest.moc"
