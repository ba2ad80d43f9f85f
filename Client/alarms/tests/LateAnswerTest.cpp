// Handling answers that arrive after the rows they concern went: the log list reloaded by a new
// query, the live list emptied by new alarms, the dialog closed and given another alarm. Built
// with AddressSanitizer: an answer writing into a freed row fails the run. The answer finds its
// alarm again by key, or is dropped for the rows.
#include "AlarmsTestSupport.h"

#include "CTreeItemAlarmLogData.h"
#include "QAlarmMsgWidget.h"
#include "QDevTreeView.h"
#include "QPickupAlarmWidget.h"
#include "QQueryLogWidget.h"
#include "QTreeViewModel.h"
#include "Ui_QPickupAlarmWidget.h"
#include "Ui_QQueryLogWidget.h"

using namespace alarms_test;

namespace {

void LoadLog() {
    const int64_t day = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)).toSecsSinceEpoch();
    const QString world =
        QStringLiteral("{\"accounts\": [{\"name\": \"admin\", \"password\": \"123456\", \"userType\": 1}],"
                       "\"devices\": [{\"id\": \"CAM0001\", \"name\": \"东门\", \"type\": 2},"
                       "{\"id\": \"CAM0002\", \"name\": \"西门\", \"type\": 2}],"
                       "\"alarms\": [{\"device\": \"CAM0001\", \"key\": \"LATE-1\", \"time\": %1, \"state\": 0},"
                       "{\"device\": \"CAM0002\", \"key\": \"LATE-2\", \"time\": %2, \"state\": 0}]}")
            .arg(day)
            .arg(day + 60);
    std::string error;
    QVERIFY2(pembrook::LoadWorldText(world.toStdString(), "late.json", &error), error.c_str());
}

}  // namespace

class LateAnswerTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    TestAlarmHost m_host;
    // The requests' limits run on a tick that stands still here: however slowly the many answers
    // a case waits for come in, the request whose answer is late does not time out meanwhile.
    TestTick m_tick;
    ProgramFolder m_folder;

    struct Page {
        TestAlarmHost& host;
        QQueryLogWidget page;
        explicit Page(TestAlarmHost& host) : host(host) {
            host.logPage = &page;
            page.ui->m_pDtBegin->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0)));
            page.ui->m_pDtEnd->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        }
        ~Page() { host.logPage = nullptr; }
        bool Search() {
            page.ui->m_pBtnSearch->click();
            return QTest::qWaitFor([this] { return page.ui->m_pBtnSearch->isEnabled(); }, 20000);
        }
        QString Cell(int row, int column) { return page.VisibleList()->model()->index(row, column).data().toString(); }
    };

private slots:
    void initTestCase() {
        QVERIFY(StartPlatform("alarms-world.json"));
        QQueryLogWidget::SetModalPickupForTesting(false);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() { pembrook::ResetShaping(); }

    // The list is reloaded while the pick-up waits: the answer writes into the new row of the alarm.
    void logAnswerAfterTheListReloaded() {
        LoadLog();
        Page p(m_host);
        QVERIFY(p.Search());
        p.page.OnDbClickedItem(p.page.VisibleList()->model()->index(1, 0));
        QPickupAlarmWidget* dialog = p.page.PickupDialog();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("LATE-1"));
        // The answer waits until the list has been made anew; the simulator takes the alarm only
        // when it answers, so the unprocessed list still holds it.
        pembrook::HoldNextAnswer();
        dialog->ui->m_pBtnPickupAlarm->click();
        QVERIFY(p.Search());  // every row of the list is freed and made anew
        QCOMPARE(p.Cell(1, 10), QString("LATE-1"));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_host.LatestResult(), U("执行成功."), 20000);
        QCOMPARE(p.Cell(1, 10), QString("LATE-1"));
        QCOMPARE(p.Cell(1, 8), U("处理中"));
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("处理中"));
        dialog->OnCloseSlot();
    }

    // The alarm is no longer listed when the answer comes: the rows are left alone.
    void logAnswerForAnAlarmNoLongerListed() {
        LoadLog();
        Page p(m_host);
        QVERIFY(p.Search());
        p.page.OnDbClickedItem(p.page.VisibleList()->model()->index(1, 0));
        QPickupAlarmWidget* dialog = p.page.PickupDialog();
        pembrook::HoldNextAnswer();
        dialog->ui->m_pBtnPickupAlarm->click();
        p.page.ui->m_pLeUserID->setText("CAM0002");
        QVERIFY(p.Search());
        QCOMPARE(p.page.VisibleList()->model()->rowCount(), 1);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_host.LatestResult(), U("执行成功."), 20000);
        QCOMPARE(p.Cell(0, 10), QString("LATE-2"));
        QCOMPARE(p.Cell(0, 8), U("未处理"));
        dialog->OnCloseSlot();
    }

    // New alarms empty the live list while a processing answer waits.
    void liveAnswerAfterTheListWasEmptied() {
        QAlarmMsgWidget list;
        m_host.alarmList = &list;
        pembrook::AlarmPush push;
        push.devId = "CAM0001";
        push.eventCode = "1130";
        push.alarmKey = "EMPTIED";
        CAlarmMsgData* row = PushAlarm(push);
        QVERIFY(row);
        list.AddAlarmItem(row, true);
        list.OnDbClickedItemSlot(list.Model()->index(0, 0));
        QPickupAlarmWidget* dialog = list.Dialog(0);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->IsInUse(), 20000);
        dialog->ui->m_pBtnPickupAlarm->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->ui->m_pLeAlarmState->text(), U("处理中"), 20000);
        pembrook::HoldNextAnswer();
        dialog->ui->m_pBtnProcessAlarm->click();
        // The 65th finds 65 rows and empties the list: it is then the only row.
        push.alarmKey.clear();
        for (int i = 0; i < 65; ++i) {
            CAlarmMsgData* filler = PushAlarm(push);
            QVERIFY(filler);
            list.AddAlarmItem(filler, false);
        }
        QVERIFY(!list.FindAlarm("EMPTIED").isValid());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_host.LatestResult(), U("执行成功."), 20000);
        QVERIFY(dialog->ui->widget->isHidden());  // the dialog still shows the alarm: processed
        QCOMPARE(list.Model()->rowCount(), 1);
        dialog->OnCloseSlot();
        m_host.alarmList = nullptr;
    }

    // The dialog moved on to another alarm: the answer reaches the list row, not the dialog.
    void liveAnswerAfterTheDialogMovedOn() {
        QAlarmMsgWidget list;
        m_host.alarmList = &list;
        pembrook::AlarmPush push;
        push.devId = "CAM0001";
        push.eventCode = "1130";
        for (const char* key : {"MOVED-1", "MOVED-2"}) {
            push.alarmKey = key;
            CAlarmMsgData* row = PushAlarm(push);
            QVERIFY(row);
            list.AddAlarmItem(row, false);
        }
        list.OnDbClickedItemSlot(list.FindAlarm("MOVED-1"));
        QPickupAlarmWidget* dialog = list.Dialog(0);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->AlarmKey().constData(), QByteArray("MOVED-1"), 20000);
        pembrook::HoldNextAnswer();
        dialog->ui->m_pBtnPickupAlarm->click();
        list.OnDbClickedItemSlot(list.FindAlarm("MOVED-2"));  // same device: shown in place
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("MOVED-2"));
        const auto* first = dynamic_cast<CAlarmMsgData*>(PayloadOf(list.FindAlarm("MOVED-1").data(RolePayload)));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(first->m_nState, 1, 20000);
        QCOMPARE(m_host.LatestResult(), U("执行成功."));
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("未处理"));  // still MOVED-2's
        dialog->OnCloseSlot();
        m_host.alarmList = nullptr;
    }
};

QTEST_MAIN(LateAnswerTest)
#include "LateAnswerTest.moc"
