// "设置" of the main window: the settings dialog runs modally, "更新检查" shares the main window's one
// updater process, and a changed drive set restarts the program through the main window.
#include "ClientPaths.h"
#include "ExportTestSupport.h"
#include "MainWidget.h"
#include "QLocalPropertyWidget.h"
#include "QTitleBarButton.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "platform/DriveTable.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The dialog sees these two drives whatever the machine has. Each reports 5 << 30 = 5,368,709,120
// bytes, which does not fit 32 bits, hence the ull.
const platform::DriveTable kTwoDrives{[] { return std::vector<std::string>{"C:/", "D:/"}; },
                                      [](const std::string&, uint64_t* bytes) {
                                          *bytes = 5ull << 30;
                                          return true;
                                      }};

// Runs body on the settings dialog once it runs modally, then lets the caller's modal run end.
void WhenSettingsShow(std::function<void(QLocalPropertyWidget*)> body) {
    // Call this before the modal run starts: the caller is blocked in that run, so the timer has
    // to fire from the dialog's own event loop. It lives on the heap because this function returns
    // long before the first tick.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, body] {
        auto* dialog = qobject_cast<QLocalPropertyWidget*>(QApplication::activeModalWidget());
        // No modal window yet, or one of another type: keep polling.
        if (!dialog)
            return;
        // Stopping comes before body, since body may open a message box whose event loop would
        // tick the timer again and run body twice. deleteLater is used because the timer is still
        // emitting its signal here.
        poll->stop();
        poll->deleteLater();
        body(dialog);
    });
    poll->start();
}

// Every updater start appends one line, so this is the number of starts.
int LineCount(const QString& path) {
    return static_cast<int>(ReadAll(path).count('\n'));
}

}  // namespace

class SettingsFromMainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QTemporaryDir m_recordHome;

    QString StartsLog() const { return m_folder.filePath("starts.log"); }

    // An updater that notes each start and runs until its input closes.
    void InstallUpdater() {
        const QString path = m_folder.filePath("Quorvex");
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // "read line" holds the process until its standard input closes, which lets a test decide
        // when the updater ends. The log path comes from $0, so the working directory does not
        // matter.
        script.write("#!/bin/sh\necho \"started $*\" >> \"$(dirname \"$0\")/starts.log\"\nread line\n");
        // Closing flushes the text, and Linux refuses to execute a file that is still open for
        // writing.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid() && m_recordHome.isValid());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        qputenv("TARSEL_DORVALIS_HOME", m_recordHome.path().toUtf8());
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/settings-world.json", &error), error.c_str());
        QVERIFY(OSTREL_Init() != 0);
        QLocalPropertyWidget::SetDriveTableForTesting(&kTwoDrives);
    }
    void cleanupTestCase() {
        QLocalPropertyWidget::SetDriveTableForTesting(nullptr);
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void updateCheckStartsOneUpdater() {
        InstallUpdater();
        MainWidget window(LoginSession{}, MainWindowPlatform{});
        QPointer<QLocalPropertyWidget> shown;
        // Capturing by reference is fine here: body runs inside OnShowLocalCfgSlot, while shown is
        // still in scope.
        WhenSettingsShow([&](QLocalPropertyWidget* dialog) {
            shown = dialog;
            dialog->m_pBtnCheckUpdate->click();
            dialog->m_pBtnCheckUpdate->click();
            dialog->m_pBtnClose->click();
        });
        // Blocks until the click on the close button ends the modal run.
        window.OnShowLocalCfgSlot();
        QVERIFY(!shown);  // deleted once its run ended
        // The script writes its line in its own time, so the count is polled for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(LineCount(StartsLog()), 1, 20000);
        // With no arguments $* is empty, which leaves the space after "started". A second start
        // would have added a second line.
        QCOMPARE(ReadAll(StartsLog()), QByteArray("started \n"));  // no arguments
        QProcess* updater = window.UpdaterProcess();
        QVERIFY(updater);

        // While it runs, the system menu's check does nothing either; once it ends a new one may start.
        WhenSettingsShow([](QLocalPropertyWidget* dialog) {
            dialog->m_pBtnCheckUpdate->click();
            dialog->m_pBtnClose->click();
        });
        window.OnShowLocalCfgSlot();
        QCOMPARE(window.UpdaterProcess(), updater);
        // End of input makes the script's read return, so the process exits and the window lets go
        // of it.
        updater->closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!window.UpdaterProcess(), 20000);
        WhenSettingsShow([](QLocalPropertyWidget* dialog) {
            dialog->m_pBtnCheckUpdate->click();
            dialog->m_pBtnClose->click();
        });
        window.OnShowLocalCfgSlot();
        // Two in total: one from the first dialog and one from this one. The click made while the
        // updater ran added none.
        QTRY_COMPARE_WITH_TIMEOUT(LineCount(StartsLog()), 2, 20000);
        // The second updater is ended too, so that none is still running when the window is
        // destroyed.
        window.UpdaterProcess()->closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!window.UpdaterProcess(), 20000);
    }

    void anUpdaterThatDoesNotStartMayBeTriedAgain() {
        // The test before this one left its script in the folder; with it gone, the start has
        // nothing to run.
        QFile::remove(m_folder.filePath("Quorvex"));
        MainWidget window(LoginSession{}, MainWindowPlatform{});
        WhenSettingsShow([](QLocalPropertyWidget* dialog) {
            dialog->m_pBtnCheckUpdate->click();
            dialog->m_pBtnClose->click();
        });
        window.OnShowLocalCfgSlot();
        // A null process is the state in which the previous test could start an updater again.
        QVERIFY(!window.UpdaterProcess());
    }

    void changedDrivesRestartTheProgram() {
        MainWidget window(LoginSession{}, MainWindowPlatform{});
        window.show();
        QStringList steps;
        // Stands in for launching a new copy and notes the closing state at that moment. The
        // expected "closing 1" therefore fixes the order: the window is already closing when the
        // restart is requested.
        window.SetRestartProgram([&] { steps << QStringLiteral("new copy, closing %1").arg(window.IsClosing()); });
        // Has to exist before the modal run, because the box it answers appears while the save
        // click is still being handled.
        BoxAnswerer operatorAnswers(true);
        WhenSettingsShow([](QLocalPropertyWidget* dialog) {
            dialog->m_pBtnCfg2->click();
            // The tick in the first row is what makes the drive set differ before the page is
            // saved.
            dialog->m_pTableDisk->cellWidget(0, 0)->findChild<QCheckBox*>("QCheckBox 1")->setChecked(true);
            dialog->m_pBtnSavePage2->click();
        });
        window.OnShowLocalCfgSlot();
        QCOMPARE(operatorAnswers.messages.size(), 1);
        QCOMPARE(steps, QStringList{"new copy, closing 1"});
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(SettingsFromMainWindowTest)
#include "SettingsFromMainWindowTest.moc"
