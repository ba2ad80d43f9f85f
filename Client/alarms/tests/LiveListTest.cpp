// The live alarm list with alarms pushed by the simulated platform: its columns, its bound of 65
// rows, which alarms open one of its five dialogs, double clicks, the map's requests, stepping
// from the dialogs, and the tree menu's removal of alarm-host messages.
#include "AlarmsTestSupport.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <vector>

#include "QAlarmMsgWidget.h"
#include "QDevTreeView.h"
#include "QPickupAlarmWidget.h"
#include "QTreeViewModel.h"
#include "Ui_QPickupAlarmWidget.h"

using namespace alarms_test;

namespace {

pembrook::AlarmPush Alarm(const char* device, const char* code = "1130", int channel = 0) {
    pembrook::AlarmPush push;
    push.devId = device;
    push.eventCode = code;
    push.channel = channel;
    push.zone = 3;
    push.zoneName = "后门";
    push.partition = 2;
    return push;
}

}  // namespace

class LiveListTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    TestAlarmHost m_host;

    // A list of its own with the settings given; its dialogs are its own (no main window).
    struct List {
        ProgramFolder folder;
        QAlarmMsgWidget list;
        explicit List(const QMap<QString, QVariant>& settings = {}) : folder(settings) {}
        int Rows() { return list.Model()->rowCount(); }
        int InUse() {
            int n = 0;
            for (int i = 0; i < QAlarmMsgWidget::kDialogCount; ++i)
                n += list.Dialog(i)->IsInUse() ? 1 : 0;
            return n;
        }
        QString Cell(int row, int column) { return list.Model()->index(row, column).data().toString(); }
    };

    void Add(List& list, const pembrook::AlarmPush& push, bool allowPopup = true) {
        CAlarmMsgData* row = PushAlarm(push);
        QVERIFY(row);
        list.list.AddAlarmItem(row, allowPopup);
    }

private slots:
    void initTestCase() { QVERIFY(StartPlatform("alarms-world.json")); }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() {
        m_host.closing = false;
        m_host.raised = 0;
        m_host.overlayRemovals = 0;
        m_host.reads.clear();
        m_host.centers.clear();
    }

    void newestAlarmComesFirstWithItsThirteenColumns() {
        List list;
        pembrook::AlarmPush first = Alarm("CAM0002");
        Add(list, first);
        pembrook::AlarmPush second = Alarm("CAM0001", "1110", -1);
        second.alarmKey = "KEY-0001";
        Add(list, second);
        QCOMPARE(list.Rows(), 2);
        QCOMPARE(list.list.Model()->columnCount(), 13);
        // Numbers as the list draws them.
        const QStringList expected = {"CAM0001", U("东门摄像机"), QString(), "-1", "KEY-0001", "1110",
                                      U("火警报警"), "2:3", U("后门"), "113.935", "22.5431", "0", "1"};
        for (int column = 0; column < expected.size(); ++column) {
            if (column >= 9)
                QCOMPARE(QString::number(list.list.Model()->index(0, column).data().toDouble(), 'g', 6),
                         expected[column]);
            else if (column == 2)
                QVERIFY2(QDateTime::fromString(list.Cell(0, 2), "yyyy-MM-dd hh:mm:ss").isValid(),
                         qPrintable(list.Cell(0, 2)));
            else
                QCOMPARE(list.Cell(0, column), expected[column]);
        }
        QCOMPARE(list.list.Model()->headerData(7, Qt::Horizontal).toString(), U("警情分区:防区"));
        QCOMPARE(list.list.TreeView()->columnWidth(2), 130);
        QCOMPARE(list.list.TreeView()->columnWidth(4), 0);
        QCOMPARE(list.list.TreeView()->property("ForAlamMsgListProperty").toBool(), true);
    }

    // The alarm that finds more than 64 rows empties the list, and the map's markers with it.
    void listHoldsAtMostSixtyFiveRows_data() {
        QTest::addColumn<int>("alarms");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("emptied");
        QTest::newRow("64") << 64 << 64 << 0;
        QTest::newRow("65") << 65 << 65 << 0;
        QTest::newRow("66") << 66 << 1 << 1;
    }
    void listHoldsAtMostSixtyFiveRows() {
        QFETCH(int, alarms);
        QFETCH(int, rows);
        QFETCH(int, emptied);
        List list;
        for (int i = 0; i < alarms; ++i)
            Add(list, Alarm(i % 2 ? "CAM0001" : "NVR0001"));
        QCOMPARE(list.Rows(), rows);
        QCOMPARE(m_host.overlayRemovals, emptied);
        QCOMPARE(list.list.Model()->headerData(0, Qt::Horizontal).toString(), U("设备ID"));
        QCOMPARE(list.list.Model()->data(list.list.Model()->index(0, 0), RolePayload).value<CtreeitemData*>()
                     ->m_nNodeType,
                 int(TreeNodeRealTimeAlarm));
    }

    void whichAlarmsOpenADialog_data() {
        QTest::addColumn<QVariant>("autoPopup");  // invalid: the key is missing
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("opened");
        QTest::newRow("setting missing") << QVariant() << "1130" << 0;
        QTest::newRow("setting off") << QVariant(false) << "1130" << 0;
        QTest::newRow("burglary") << QVariant(true) << "1130" << 1;
        for (const char* arming : {"1401", "3401", "3441", "3456"})
            QTest::newRow(arming) << QVariant(true) << arming << 0;
    }
    void whichAlarmsOpenADialog() {
        QFETCH(QVariant, autoPopup);
        QFETCH(QString, code);
        QFETCH(int, opened);
        QMap<QString, QVariant> settings;
        if (autoPopup.isValid())
            settings.insert("LocalBase/autoPopupAlarmDlg", autoPopup);
        List list(settings);
        const bool arming = code == "1401" || code == "3401" || code == "3441" || code == "3456";
        Add(list, Alarm("CAM0001", code.toLatin1().constData()), !arming);
        QCOMPARE(list.Rows(), 1);
        QCOMPARE(list.InUse(), opened);
        QCOMPARE(m_host.raised, opened);
        if (opened) {
            QPickupAlarmWidget* dialog = list.list.Dialog(0);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("未处理"));  // a new alarm reads as read
            QVERIFY(m_host.reads.isEmpty());                               // the pop-up alone marks nothing
        }
    }

    void fiveDialogsForSixAlarms() {
        List list({{"LocalBase/autoPopupAlarmDlg", true}});
        QStringList shown;
        // The six come in one burst: the list takes them all in one pass of the event loop.
        std::vector<CAlarmMsgData*> rows;
        for (int i = 0; i < 6; ++i) {
            pembrook::AlarmPush push = Alarm(i % 2 ? "CAM0001" : "CAM0002");
            push.alarmKey = QStringLiteral("SIX%1").arg(i).toStdString();
            rows.push_back(PushAlarm(push));
            QVERIFY(rows.back());
        }
        for (CAlarmMsgData* row : rows)
            list.list.AddAlarmItem(row, true);
        QCOMPARE(list.InUse(), 5);
        // The five appear one after the other; the sixth alarm opened nothing and raised nothing.
        QVERIFY(list.list.Dialog(0)->isVisible());
        for (int i = 1; i < QAlarmMsgWidget::kDialogCount; ++i)
            QVERIFY(!list.list.Dialog(i)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(list.list.Dialog(4)->isVisible(), 20000);
        QCOMPARE(m_host.raised, 5);
        for (int i = 0; i < QAlarmMsgWidget::kDialogCount; ++i)
            shown << QString::fromLatin1(list.list.Dialog(i)->AlarmKey().constData());
        QCOMPARE(shown, (QStringList{"SIX0", "SIX1", "SIX2", "SIX3", "SIX4"}));
        QCOMPARE(list.Rows(), 6);

        // A dialog closed is free again: the next alarm takes it.
        QTest::keyClick(list.list.Dialog(2), Qt::Key_Escape);
        QVERIFY(!list.list.Dialog(2)->IsInUse());
        QVERIFY(!list.list.Dialog(2)->isVisible());
        pembrook::AlarmPush seventh = Alarm("NVR0001");
        seventh.alarmKey = "SEVEN";
        Add(list, seventh);
        QCOMPARE(list.list.Dialog(2)->AlarmKey().constData(), QByteArray("SEVEN"));
    }

    void doubleClicks() {
        List list;
        pembrook::AlarmPush push = Alarm("CAM0001");
        push.alarmKey = "DC-A";
        Add(list, push);
        push.alarmKey = "DC-B";
        Add(list, push);
        push.devId = "CAM0002";
        push.alarmKey = "DC-C";
        Add(list, push);
        // Rows newest first: DC-C (CAM0002), DC-B, DC-A (CAM0001).
        QAbstractItemModel* model = list.list.Model();
        QSignalSpy queued(&list.list, &QAlarmMsgWidget::PopupPickupAlarmWinSignal);
        list.list.OnDbClickedItemSlot(model->index(1, 0));
        QCOMPARE(m_host.reads, QStringList{"DC-B|live"});  // an unread row is marked read
        QCOMPARE(queued.count(), 1);
        QVERIFY(!list.list.Dialog(0)->IsInUse());  // the pop-up waits for the event loop
        QTRY_VERIFY(list.list.Dialog(0)->IsInUse());
        QCOMPARE(list.list.Dialog(0)->AlarmKey().constData(), QByteArray("DC-B"));

        // Another alarm of the same device updates that dialog in place, without the queue.
        list.list.OnDbClickedItemSlot(model->index(2, 0));
        QCOMPARE(queued.count(), 1);
        QCOMPARE(list.list.Dialog(0)->AlarmKey().constData(), QByteArray("DC-A"));

        // All five busy: a double click takes over dialog 0.
        for (int i = 1; i < QAlarmMsgWidget::kDialogCount; ++i)
            list.list.Dialog(i)->SetInUse(true);
        list.list.OnDbClickedItemSlot(model->index(0, 0));
        QTRY_COMPARE(list.list.Dialog(0)->AlarmKey().constData(), QByteArray("DC-C"));

        // The list emptied before the queued pop-up runs: the pop-up finds no row and opens nothing.
        list.list.Dialog(1)->SetInUse(false);
        list.list.OnDbClickedItemSlot(model->index(1, 0));
        list.list.TreeView()->ResetModel(QStringList(13, QString()), true, true);
        QCoreApplication::processEvents();
        QVERIFY(list.list.Dialog(1)->AlarmKey().isEmpty());
    }

    void mapAsksForAlarmsById() {
        List list;
        pembrook::AlarmPush push = Alarm("CAM0001");
        push.alarmKey = "MAP-1";
        Add(list, push);
        QVERIFY(!list.list.PopupAlarmById("NO-SUCH"));
        QCoreApplication::processEvents();
        QCOMPARE(list.InUse(), 0);
        QVERIFY(list.list.PopupAlarmById("MAP-1"));
        QTRY_COMPARE(list.InUse(), 1);

        list.list.OnClickedItemSlot(list.list.Model()->index(0, 3));
        QCOMPARE(m_host.centers, QStringList{"CAM0001|MAP-1|113.935|22.5431|15"});
    }

    void steppingFromTheDialogs() {
        List list;
        for (const char* key : {"ST-3", "ST-2", "ST-1"}) {
            pembrook::AlarmPush push = Alarm("CAM0001");
            push.alarmKey = key;
            Add(list, push);
        }
        QAbstractItemModel* model = list.list.Model();
        QPickupAlarmWidget* dialog = list.list.Dialog(0);
        list.list.OnDbClickedItemSlot(model->index(0, 0));
        QTRY_COMPARE(dialog->AlarmKey().constData(), QByteArray("ST-1"));
        list.list.TreeView()->setCurrentIndex(model->index(0, 0));

        dialog->ui->m_pBtnPreItem->click();  // the top row has nothing above it
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("ST-1"));
        dialog->ui->m_pBtnNextItem->click();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("ST-2"));
        dialog->ui->m_pBtnNextItem->click();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("ST-3"));
        dialog->ui->m_pBtnNextItem->click();  // nor the bottom row below it
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("ST-3"));
        dialog->ui->m_pBtnPreItem->click();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("ST-2"));
        QCOMPARE(m_host.reads, (QStringList{"ST-1|live", "ST-2|live", "ST-3|live", "ST-2|live"}));
    }

    void closingWindowListsNothing() {
        List list;
        m_host.closing = true;
        CAlarmMsgData* row = PushAlarm(Alarm("CAM0001"));
        QVERIFY(row);
        list.list.AddAlarmItem(row, true);  // the list takes the row and frees it
        QCOMPARE(list.Rows(), 0);
    }

    void closeAllFreesEveryDialog() {
        List list({{"LocalBase/autoPopupAlarmDlg", true}});
        Add(list, Alarm("CAM0001"));
        Add(list, Alarm("CAM0002"));
        QCOMPARE(list.InUse(), 2);
        list.list.CloseAllPickupDialogs();
        QCOMPARE(list.InUse(), 0);
        m_host.screen = QRect(100, 50, 1000, 900);
        list.list.CenterPickupDialogs();
        QPickupAlarmWidget* dialog = list.list.Dialog(3);
        QCOMPARE(dialog->pos(), QPoint(100 + (1000 - dialog->width()) / 2, 50 + (900 - dialog->height()) / 2));
        m_host.screen = QRect(0, 0, 1680, 1050);
    }

    // The tree's "清除报警主机报警消息" takes the selected rows out of the list; nothing is sent.
    void cleaningAlarmHostMessagesRemovesTheSelectedRows() {
        List list;
        for (const char* key : {"CL-1", "CL-2", "CL-3"}) {
            pembrook::AlarmPush push = Alarm("HOST0001", "1401", -1);
            push.alarmKey = key;
            Add(list, push, false);
        }
        QDevTreeView* view = list.list.TreeView();
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QAbstractItemModel* model = list.list.Model();
        view->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        pembrook::ClearCallLog();
        view->CleanLogSelItemActionSlot();
        QCOMPARE(list.Rows(), 1);
        QCOMPARE(list.Cell(0, 4), QString("CL-2"));
        QCoreApplication::sendPostedEvents();  // what the removal posted runs before the count
        for (const pembrook::CallRecord& call : pembrook::CallLog())
            QVERIFY(call.name != "IPNC_UpdateAlarmInfo" && call.name != "IPNC_SetAlarmInfoReaded");
    }
};

QTEST_MAIN(LiveListTest)
#include "LiveListTest.moc"
