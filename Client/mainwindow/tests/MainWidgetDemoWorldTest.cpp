// The main window against the simulated platform's demo world, on a real X display of the size
// the window was designed for: login, list loading with the splash, filled trees.
#include "MainWidget.h"

#include "ClientPaths.h"
#include "DemoWorldLogin.h"
#include "DeviceListLoader.h"
#include "LanguageLoader.h"
#include "QDevTreeView.h"
#include "Ui_MainWidget.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class MainWidgetDemoWorldTest : public QObject
{
    Q_OBJECT
private slots:
    // The program folder is redirected before the login, so code that asks ClientPaths from then
    // on gets the temporary directory.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        demo_world::LogIn();
        // A failed check inside a helper returns from that helper alone, so the caller has to ask
        // for the recorded failure and stop by itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(int(demo_world::g_loginUserType), 1);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void loginShowsTheFilledTrees()
    {
        MainWidget window(demo_world::Session(), MainWindowPlatform::Ostrel());
        if (qEnvironmentVariableIsSet("TARSEL_MAINWINDOW_SKIN"))
            LanguageLoader::LoadSkin(TARSEL_SOURCE_RESOURCES "/skin.qss");
        // Attached before the lists are loaded; a later spy would miss the opening "5%" message.
        QSignalSpy splash(&window, &MainWidget::SetSplashDlgMsgSignal);
        demo_world::ShowWithDeviceLists(window, QRect(0, 0, 1680, 1000));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(splash.first().at(0).toString(), QString("5%"));

        QDevTreeView* tree = window.ui->m_pTreeWidgetForDistribute;
        const QStringList devices = window.m_pListLoader->DeviceIds(2);
        QVERIFY(devices.size() > 10);
        int attached = 0;
        // Counts the loader's ids that have a row in the tree. Comparing totals afterwards reports
        // how many are attached when some are not.
        for (const QString& id : devices)
            attached += tree->FindDevIndex(id).isValid() ? 1 : 0;
        QCOMPARE(attached, devices.size());
        QVERIFY(tree->model()->rowCount() > 0);
        // The total is fixed and the online figure captured: with 40 devices the header must read
        // "[n/40]". The total comes from the loader, so the demo world may grow without changing
        // this test.
        const QRegularExpression header(QString::fromUtf8("^所有设备\\[(\\d+)/%1\\]$").arg(devices.size()));
        // The online figure may reach the header after the rows do, hence the wait.
        QTRY_VERIFY_WITH_TIMEOUT(header.match(tree->model()->headerData(0, Qt::Horizontal).toString()).hasMatch(), 20000);
        QVERIFY(header.match(tree->model()->headerData(0, Qt::Horizontal).toString()).captured(1).toInt() > 0);

        window.ShowOnTop();
        QVERIFY(window.isVisible());
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);

        // Without the variable no picture is taken. The short wait before grabbing lets pending
        // painting finish.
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
    return testing_support::RunOnPrivateDisplay<MainWidgetDemoWorldTest>(argc, argv, "1680x1050x24");
}
#include "MainWidgetDemoWorldTest.moc"
