// The alarm pages in a logged-in main window against the simulated platform: pushed alarms reach
// the live alarm list through the main window (arming alarms without a dialog), the log page sits
// in the page stack and takes the unread-message request, and exit frees every dialog.
#include "MainWidget.h"

#include "DemoWorldLogin.h"
#include "alarms/QAlarmMsgWidget.h"
#include "devices/QOptResultWidget.h"
#include "QPickupAlarmWidget.h"
#include "QQueryLogWidget.h"
#include "QTreeViewModel.h"
#include "TreeItemRole.h"
#include "Ui_MainWidget.h"
#include "Ui_QQueryLogWidget.h"

#include "core/tests/PlatformWaits.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using platform_waits::AnswersDelivered;
}  // namespace

// Drives one MainWidget, logged in to a simulated world, through the path of an alarm: Push hands
// it to the platform, the window takes it in, and the tests read the outcome from the list model,
// the dialogs and the log page. The window is built once in initTestCase and shared, so list rows
// and open dialogs carry over from test to test. Qt Test runs the slots in declared order, and the
// closing test must stay last because it shuts the shared window's alarm handling down.
class MainWindowAlarmsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<MainWidget> m_window;

    int Rows() { return m_window->m_pAlarmMsgWidget->Model()->rowCount(); }
    // A failed push returns only from this helper: QVERIFY2 marks the test failed, but the calling
    // test runs on to its next line.
    void Push(const char* key, const char* code)
    {
        pembrook::AlarmPush push;
        push.alarmKey = key;
        push.devId = "CAM0001";
        push.eventCode = code;
        push.channel = 0;
        std::string error;
        QVERIFY2(pembrook::PushAlarm(push, &error), error.c_str());
    }

private slots:
    void initTestCase()
    {
        // The temporary QSettings writes Option.ini when it is destroyed at the end of this
        // statement, so the option is on disk before login and before the window exists.
        QSettings(m_folder.path() + "/Option.ini", QSettings::IniFormat).setValue("LocalBase/autoPopupAlarmDlg", true);
        demo_world::LogInToWorldFile(TARSEL_TEST_DATA_DIR "/alarms-world.json", m_folder);
        // A failed check inside the login helper returns only from that helper, so the failure has
        // to be asked for here before a window is built on it.
        if (QTest::currentTestFailed())
            return;
        m_window = std::make_unique<MainWidget>(demo_world::Session(), MainWindowPlatform::Ostrel());
        // The spy must exist before loading starts, or a signal sent early would be missed and the
        // count would stay 0.
        QSignalSpy loaded(m_window.get(), &MainWidget::CloseSplashDlgSignal);
        m_window->InitAfterLogin();
        m_window->LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->AcceptsAlarms(), 20000);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the platform it was built on is still initialised.
        m_window.reset();
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void pushedAlarmsReachTheList()
    {
        // Counts are compared with this start value, so rows already listed do no harm: with 2
        // rows before, the waits below expect 3 and then 4.
        const int before = Rows();
        Push("MW-1", "1130");
        QTRY_COMPARE_WITH_TIMEOUT(Rows(), before + 1, 20000);
        QPickupAlarmWidget* dialog = m_window->m_pAlarmMsgWidget->Dialog(0);
        QVERIFY(dialog->IsInUse());
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("MW-1"));
        QCOMPARE(dialog->parentWidget(), m_window.get());
        QCOMPARE(m_window->m_pAlarmMsgWidget->Model()->index(0, 6).data().toString(), QString::fromUtf8("窃盗"));

        Push("MW-2", "3401");  // arming: listed, no dialog
        QTRY_COMPARE_WITH_TIMEOUT(Rows(), before + 2, 20000);
        QVERIFY(!m_window->m_pAlarmMsgWidget->Dialog(1)->IsInUse());
    }

    // For the super account type a double click marks the alarm read at once.
    void doubleClickMarksRead()
    {
        Push("MW-3", "1120");
        QTRY_VERIFY_WITH_TIMEOUT(m_window->m_pAlarmMsgWidget->FindAlarm("MW-3").isValid(), 20000);
        // Looked up again once the wait has succeeded, since the index must belong to a row that
        // is really there.
        const QModelIndex row = m_window->m_pAlarmMsgWidget->FindAlarm("MW-3");
        auto* alarm = dynamic_cast<CAlarmMsgData*>(PayloadOf(row.data(RolePayload)));
        QCOMPARE(alarm->m_nState, 3);
        m_window->m_pAlarmMsgWidget->OnDbClickedItemSlot(row);
        // Read through the pointer taken before the double click, so the slot has to change the
        // listed alarm itself, from 3 to 0.
        QCOMPARE(alarm->m_nState, 0);
    }

    void logPageSitsInTheStack()
    {
        QQueryLogWidget* page = m_window->m_pQueryLogWidget;
        QVERIFY(page);
        QCOMPARE(m_window->ui->stackedWidget->indexOf(page), 4);
        QCOMPARE(page->objectName(), QString("log"));
        m_window->OnShowUnReadMsgSlot();
        QCOMPARE(m_window->ui->stackedWidget->currentWidget(), page);
        // The unread request selects the page of alarms not processed and queries it.
        QCOMPARE(page->QueryKind(), 0);
        QVERIFY(page->ui->m_pBtnNotProcessed->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(page->ui->m_pBtnSearch->isEnabled(), 20000);
    }

    void closeAllFreesTheDialogsAndListsNothingMore()
    {
        // Relies on the dialog that MW-1 opened in the first test and that no test has closed
        // since.
        QVERIFY(m_window->m_pAlarmMsgWidget->Dialog(0)->IsInUse());
        m_window->CloseAll();
        for (int i = 0; i < QAlarmMsgWidget::kDialogCount; ++i)
            QVERIFY(!m_window->m_pAlarmMsgWidget->Dialog(i)->IsInUse());
        const int before = Rows();
        Push("MW-4", "1130");
        // A row that must not appear can't be waited for, so the platform's deliveries are waited
        // out first; otherwise the count could match merely because MW-4 had not arrived yet.
        QVERIFY(AnswersDelivered());
        QCOMPARE(Rows(), before);
    }
};

QTEST_MAIN(MainWindowAlarmsTest)
#include "MainWindowAlarmsTest.moc"
