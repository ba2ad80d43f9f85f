// The pick-up dialog with alarms of the simulated platform, on a private X display so that its
// live preview plays: the request it sends, picking up and processing with the answers 0, a
// failure and none, a request not sent, the rights, the channel and camera it previews, the device
// information of a log row, and closing.
#include "AlarmsTestSupport.h"

#include <QSignalSpy>

#include "CTreeItemAlarmLogData.h"
#include "LiveViewHost.h"
#include "PreviewWidget.h"
#include "QAlarmMsgWidget.h"
#include "QDevTreeView.h"
#include "QPickupAlarmWidget.h"
#include "QProcessAlarmSendBuffer.h"
#include "QTreeViewModel.h"
#include "QView.h"
#include "Ui_QPickupAlarmWidget.h"
#include "testing/XvfbServer.h"

using namespace alarms_test;

namespace {

// Event code and zone stay the same for all alarms made here; tests vary the key, the device and
// the channel. The channel counts from 0: the preview test passes 2 and expects the dialog to show
// "3", and -1 is shown as "无".
pembrook::AlarmPush Alarm(const char* key, const char* device = "CAM0001", int channel = 0) {
    pembrook::AlarmPush push;
    push.alarmKey = key;
    push.devId = device;
    push.eventCode = "1130";
    push.channel = channel;
    push.zone = 1;
    return push;
}

// Copies the whole structure as raw memory, so a comparison also covers its unused tail. The copy
// is deep, so the request may be a temporary, as it is where this is called.
QByteArray Bytes(const _UPDATE_DEV_ALARMINFO_REQUEST& request) {
    return QByteArray(reinterpret_cast<const char*>(&request), int(sizeof request));
}

}  // namespace

// The platform and the live view are set up once and serve the tests in turn, while rights, user
// type and view mode are set again by init(). A test that hands a local list or tree to the shared
// host or trees must take it back before it ends.
class PickupDialogTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    // Stands in for the program around the dialogs: it keeps the latest operation and result texts
    // and the markers removed, which the tests read. Its alarmList points to a list owned by the
    // running test.
    TestAlarmHost m_host;
    // Moves the time by hand, so the 5000 ms limit can be checked to the millisecond without
    // waiting for it.
    TestTick m_tick;
    ProgramFolder m_folder;
    // Made after the platform has started and deleted before OSTREL_UnInit(), so it exists only
    // while the platform is up.
    PreviewWidget* m_pLiveView = nullptr;

    // A list with its dialogs and one alarm shown in dialog 0.
    struct Shown {
        // Declared before the list because the destructor still needs the host, to clear the
        // pointer that the constructor set.
        TestAlarmHost& host;
        QAlarmMsgWidget list;
        QPickupAlarmWidget* dialog = nullptr;
        explicit Shown(TestAlarmHost& host) : host(host) { host.alarmList = &list; }
        // Closes each dialog of the list, used or not, while the list still exists, and then
        // withdraws the pointer from the host. QVERIFY and QCOMPARE leave a test with a plain
        // return, so this runs after a failed check as well.
        ~Shown() {
            for (int i = 0; i < QAlarmMsgWidget::kDialogCount; ++i)
                list.Dialog(i)->OnCloseSlot();
            host.alarmList = nullptr;
        }
    };
    // Goes the operator's way: push the alarm, put its row into the list, double-click row 0, then
    // wait up to 20 s for the dialog to be in use. It expects a fresh list, since with other rows
    // present row 0 might be another alarm. False means that no row came from the push or that the
    // dialog did not open in time.
    bool Show(Shown& shown, const pembrook::AlarmPush& push) {
        CAlarmMsgData* row = PushAlarm(push);
        if (!row)
            return false;
        shown.list.AddAlarmItem(row, true);
        shown.list.OnDbClickedItemSlot(shown.list.Model()->index(0, 0));
        // The list is new and none of its dialogs is taken yet, so the double-click lands in the
        // first one.
        shown.dialog = shown.list.Dialog(0);
        return QTest::qWaitFor([&] { return shown.dialog->IsInUse(); }, 20000);
    }
    // Waits until the dialog's request has ended (answer or time-out).
    static bool Settled(QPickupAlarmWidget* dialog) {
        return QTest::qWaitFor([dialog] { return dialog->ui->m_pGif->isHidden(); }, 20000);
    }

private slots:
    void initTestCase() {
        QVERIFY(StartPlatform("alarms-world.json"));
        m_pLiveView = new PreviewWidget();
        m_pLiveView->resize(800, 600);
        m_pLiveView->show();
    }
    // The reverse of the set-up: the view goes first, then the platform library.
    void cleanupTestCase() {
        delete m_pLiveView;
        OSTREL_UnInit();
    }
    // Runs before each test and each data row. The rights are 69 characters '1', positions 0 to
    // 68, so everything is allowed until a test takes something away. Tests may leave user type
    // and view mode changed because this puts them back; the main tree is not reset here.
    void init() {
        pembrook::ResetShaping();
        m_trees.rights = QString(69, QLatin1Char('1'));
        m_trees.userType = 1;
        m_trees.viewMode = false;
        m_host.markerRemovals.clear();
    }

    // The last column counts UTF-8 bytes, not characters: the four characters of the second row
    // take 3 bytes each, 12 in all, and 128 such characters take 384.
    void requestRecordBytes_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("opinion");
        QTest::addColumn<int>("opinionBytes");
        QTest::newRow("pick up, no opinion") << 1 << QString() << 0;
        QTest::newRow("process with an opinion") << 2 << U("已派保安") << 12;
        QTest::newRow("128 Chinese characters") << 2 << QString(128, QChar(0x8B66)) << 384;
    }
    // Checks the record byte by byte: key at 0 to 15, a zero, a one, the kind in two bytes, 28
    // zeros, and the opinion from 48 in a field of 392 bytes. That adds up to 16 + 1 + 1 + 2 + 28
    // + 392 = 440.
    void requestRecordBytes() {
        QFETCH(int, kind);
        QFETCH(QString, opinion);
        QFETCH(int, opinionBytes);
        // The zero in fourth place is deliberate: copying the key as a C string would stop after
        // "ABC" and lose the 'x' and 'y' behind it.
        const char key[16] = {'A', 'B', 'C', 0, 'x', 'y'};  // the 16 bytes go as they are
        const QByteArray bytes = Bytes(BuildUpdateAlarmRequest(key, kind, opinion));
        QCOMPARE(bytes.size(), 440);
        QCOMPARE(bytes.left(16), QByteArray(key, 16));
        QCOMPARE(int(bytes.at(16)), 0);
        QCOMPARE(int(bytes.at(17)), 1);
        // The kind is put together low byte first. The casts to uchar keep a byte above 127 from
        // turning negative where char is signed.
        QCOMPARE(int(uchar(bytes.at(18))) | int(uchar(bytes.at(19))) << 8, kind);
        QCOMPARE(bytes.mid(20, 28), QByteArray(28, '\0'));
        QCOMPARE(bytes.mid(48, opinionBytes), opinion.toUtf8());
        // The rest of the opinion field must be zero: 392 bytes without an opinion, 380 after the
        // 12-byte one, and still 8 after the longest.
        QCOMPARE(bytes.mid(48 + opinionBytes), QByteArray(392 - opinionBytes, '\0'));
    }

    // Takes one alarm through its whole life, from unhandled to picked up to processed, and
    // compares at each stage the dialog, the list, the host's texts and the platform's own record.
    // The other two alarms are there so that the list has a row to move on to.
    void pickUpAndProcess() {
        QAlarmMsgWidget list;
        m_host.alarmList = &list;
        for (const pembrook::AlarmPush& push : {Alarm("PP-1", "CAM0002"), Alarm("PP-2"), Alarm("PP-3")}) {
            CAlarmMsgData* row = PushAlarm(push);
            QVERIFY(row);
            list.AddAlarmItem(row, true);
        }
        // Rows newest first: PP-3, PP-2, PP-1.
        list.OnDbClickedItemSlot(list.Model()->index(2, 0));
        QPickupAlarmWidget* dialog = list.Dialog(0);
        // The key is awaited rather than read at once, since the double-click need not have filled
        // the dialog by the time it returns.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->AlarmKey().constData(), QByteArray("PP-1"), 20000);
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("未处理"));

        dialog->ui->m_pLeAlarmRemark->setText(U("已通知业主"));
        dialog->ui->m_pBtnPickupAlarm->click();
        // These checks stand directly after the click, before events are processed again, so they
        // see the dialog while the request is still open. Moving to another alarm is barred in
        // that time too.
        QVERIFY(!dialog->ui->m_pBtnPickupAlarm->isEnabled());
        QVERIFY(!dialog->ui->m_pBtnNextItem->isEnabled());
        QCOMPARE(m_host.LatestResult(), U("已提交, 等待处理结果..."));
        QCOMPARE(m_host.LatestOperation(), U("西门摄像机(CAM0002):接警"));
        QVERIFY(Settled(dialog));
        QCOMPARE(m_host.LatestResult(), U("执行成功."));
        QCOMPARE(dialog->ui->m_pLabelNoteMsg->text(), U("执行成功."));
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("处理中"));
        QVERIFY(dialog->ui->m_pBtnPickupAlarm->isHidden());
        QVERIFY(!dialog->ui->m_pBtnProcessAlarm->isHidden());
        // A QModelIndex holds only while the model's rows stay where they are. This one is used
        // again to make the row current, which must come before processing removes the row.
        const QModelIndex row = list.FindAlarm("PP-1");
        QCOMPARE(dynamic_cast<CAlarmMsgData*>(PayloadOf(row.data(RolePayload)))->m_nState, 1);
        pembrook::AlarmState state = pembrook::AlarmStateOf("PP-1");
        QCOMPARE(state.state, 1);
        QCOMPARE(state.takerId, std::string("admin"));
        // The record sent must equal one built here from the same key, kind and remark. The length
        // 440 is given explicitly because the record contains zeros, and "PP-1" is padded to 16
        // because the builder reads 16 bytes from the pointer.
        QCOMPARE(QByteArray::fromStdString(std::string(
                     reinterpret_cast<const char*>(pembrook::LastRequestRecord("IPNC_UpdateAlarmInfo").data()), 440)),
                 Bytes(BuildUpdateAlarmRequest(QByteArray("PP-1").leftJustified(16, '\0').constData(), 1,
                                               U("已通知业主"))));

        // Processed: the row leaves the list, its marker the map, and the row now current is shown.
        list.TreeView()->setCurrentIndex(row);
        dialog->ui->m_pLeAlarmRemark->setText(U("系误报"));
        dialog->ui->m_pBtnProcessAlarm->click();
        QVERIFY(Settled(dialog));
        QCOMPARE(m_host.LatestOperation(), U("西门摄像机(CAM0002):处理报警"));
        QCOMPARE(m_host.LatestResult(), U("执行成功."));
        QVERIFY(!list.FindAlarm("PP-1").isValid());
        QCOMPARE(list.Model()->rowCount(), 2);
        // Comparing the whole list shows that the marker was removed once, and that picking up the
        // alarm had removed none.
        QCOMPARE(m_host.markerRemovals, QStringList{"CAM0002|PP-1"});
        state = pembrook::AlarmStateOf("PP-1");
        QCOMPARE(state.state, 2);
        QCOMPARE(state.opinion, std::string("系误报"));
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("PP-2"));  // the row that became current
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("未处理"));
        QVERIFY(!dialog->ui->widget->isHidden());
        QVERIFY2(dialog->ui->m_pLabelNoteMsg->isHidden(), "the handled alarm's outcome stays with it");
        // This test does not use Shown, so it closes the dialog and withdraws the list from the
        // host itself, while the list still exists.
        dialog->OnCloseSlot();
        m_host.alarmList = nullptr;
    }

    // The answers of the platform: success, a failure, and none within 5000 ms (strictly more).
    void answers_data() {
        QTest::addColumn<QString>("shaping");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("state");
        QTest::newRow("pick-up fails") << "fail" << 1 << U("执行失败,errCode=12") << U("未处理");
        QTest::newRow("processing fails") << "fail" << 2 << U("执行失败,errCode=12") << U("处理中");
        QTest::newRow("pick-up unanswered") << "late" << 1 << U("失败: 执行超时. ") << U("未处理");
        QTest::newRow("processing unanswered") << "late" << 2 << U("失败: 执行超时. ") << U("处理中");
    }
    void answers() {
        QFETCH(QString, shaping);
        QFETCH(int, kind);
        QFETCH(QString, result);
        QFETCH(QString, state);
        Shown shown(m_host);
        // Gives each row an alarm of its own, such as "ANS-late-2", so that a state left on the
        // platform by one row does not carry over to the next. The names stay within the 16 bytes
        // of a key.
        const QByteArray key = QStringLiteral("ANS-%1-%2").arg(shaping).arg(kind).toLatin1();
        QVERIFY(Show(shown, Alarm(key.constData())));
        QPickupAlarmWidget* dialog = shown.dialog;
        // Processing starts from an alarm already picked up. This first request must be answered
        // normally, so the answer is shaped only after it has settled; otherwise the pick-up would
        // use up the failure or the delay.
        if (kind == 2) {
            dialog->ui->m_pBtnPickupAlarm->click();
            QVERIFY(Settled(dialog));
        }
        QPushButton* button = kind == 1 ? dialog->ui->m_pBtnPickupAlarm : dialog->ui->m_pBtnProcessAlarm;
        if (shaping == "fail") {
            pembrook::FailNextAnswer(12);
            button->click();
            QVERIFY(Settled(dialog));
        } else {
            pembrook::HoldNextAnswer();  // until the request has timed out
            button->click();
            // The limit is passed only above 5000 ms: at 5000 the request still waits, and one
            // more millisecond ends it. Waiting for two more readings of the clock makes sure that
            // the time was really looked at; otherwise "still waiting" might only mean that no
            // check had been made yet.
            m_tick.Advance(5000);
            QVERIFY(m_tick.ReadTwiceMore());  // checked at exactly 5000 ms: still waiting
            QCOMPARE(m_host.LatestResult(), U("已提交, 等待处理结果..."));
            QVERIFY(!button->isEnabled());
            m_tick.Advance(1);
            QVERIFY(Settled(dialog));
            // The late answer arrives and is dropped.
            QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
            // Waits until the released answer has gone through. Only then do the comparisons below
            // show that it changed neither the result nor the state.
            QVERIFY(AnswersDelivered());
        }
        QCOMPARE(m_host.LatestResult(), result);
        QCOMPARE(dialog->ui->m_pLabelNoteMsg->text(), result);
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), state);
        // After a failure the operator can try again: the same button is back, moving to other
        // alarms is possible and the row is still in the list.
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isHidden());
        QVERIFY(dialog->ui->m_pBtnNextItem->isEnabled());
        QVERIFY(shown.list.FindAlarm(key).isValid());
    }

    // A refused call is reported within the click itself, so nothing is awaited here: the message
    // is there, the buttons are enabled again and the animation is hidden as soon as click()
    // returns.
    void requestNotSentSaysSo() {
        Shown shown(m_host);
        QVERIFY(Show(shown, Alarm("REFUSED")));
        pembrook::RefuseNextCall(0);
        shown.dialog->ui->m_pBtnPickupAlarm->click();
        QCOMPARE(m_host.LatestResult(), U("接警失败,无法连接服务器."));
        QVERIFY(shown.dialog->ui->m_pBtnPickupAlarm->isEnabled());
        QVERIFY(shown.dialog->ui->m_pBtnPreItem->isEnabled());
        QVERIFY(shown.dialog->ui->m_pGif->isHidden());
        // The refused request must leave no entry behind, as no answer will come to clear one
        // away.
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }

    // A non-empty text column means that this text stands in place of the button; an empty one
    // means that the button is shown. By these rows position 19 governs the picture, 53 the
    // recording and 68 the switches, and an empty rights text counts as having none of the three.
    void rights_data() {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("pictureText");
        QTest::addColumn<QString>("recordText");
        QTest::addColumn<bool>("switches");
        QString all(69, QLatin1Char('1'));
        // Works on a copy, so each row lacks exactly one right. Positions count from 0, which
        // makes 68 the last of the 69 characters.
        auto without = [all](int right) {
            QString text = all;
            text[right] = QLatin1Char('0');
            return text;
        };
        QTest::newRow("every right") << all << true << true << QString() << QString() << true;
        QTest::newRow("every right, nothing to show") << all << false << false << U("无") << U("无") << true;
        QTest::newRow("no right 19") << without(19) << true << true << U("权限不足") << QString() << true;
        QTest::newRow("no right 53") << without(53) << true << true << QString() << U("权限不足") << true;
        QTest::newRow("no right 68") << without(68) << true << true << QString() << QString() << false;
        QTest::newRow("no rights text") << QString() << true << true << U("权限不足") << U("权限不足") << false;
    }
    void rights() {
        QFETCH(QString, rights);
        QFETCH(bool, picture);
        QFETCH(bool, record);
        QFETCH(QString, pictureText);
        QFETCH(QString, recordText);
        QFETCH(bool, switches);
        m_trees.rights = rights;
        Shown shown(m_host);
        // The key taken from the row's tag is replaced on the next line. The picture address and
        // the recording query expected below are both built on "RIGHTS".
        pembrook::AlarmPush push = Alarm(QTest::currentDataTag());
        push.alarmKey = "RIGHTS";
        push.withPicture = picture;
        push.hasRecord = record;
        QVERIFY(Show(shown, push));
        Ui_QPickupAlarmWidget* ui = shown.dialog->ui;
        // Button and text field exclude each other: where the button is hidden, the field gives
        // the reason, either "无" or "权限不足".
        QCOMPARE(ui->pushButton_3->isHidden(), !pictureText.isEmpty());
        QCOMPARE(ui->m_pLeAlarmPic->isHidden(), pictureText.isEmpty());
        if (!pictureText.isEmpty())
            QCOMPARE(ui->m_pLeAlarmPic->text(), pictureText);
        QCOMPARE(ui->m_pBtnPlayARecord->isHidden(), !recordText.isEmpty());
        if (!recordText.isEmpty())
            QCOMPARE(ui->m_pLeAlarmRecord->text(), recordText);
        QCOMPARE(ui->pushButton_2->isHidden(), !switches);
        QCOMPARE(ui->pushButton_2->text(), U("烟雾器控制"));

        // The spies count only what is emitted after they are made, so they have to stand before
        // the clicks.
        QSignalSpy pictures(shown.dialog, &QPickupAlarmWidget::ShowAlarmImgSignal);
        QSignalSpy recordings(shown.dialog, &QPickupAlarmWidget::QueryRemoteRecords);
        // As an operator can: the buttons shown.
        if (!ui->pushButton_3->isHidden())
            ui->pushButton_3->click();
        // click() works on a hidden button too. Without the question about visibility, the test
        // could get a signal that an operator has no way to cause.
        if (!ui->m_pBtnPlayARecord->isHidden())
            ui->m_pBtnPlayARecord->click();
        QCOMPARE(pictures.count(), pictureText.isEmpty() ? 1 : 0);
        QCOMPARE(recordings.count(), recordText.isEmpty() ? 1 : 0);
        if (pictures.count())
            QCOMPARE(pictures.first().at(0).toString(), QString::fromStdString(pembrook::PictureAddress("RIGHTS")));
        if (recordings.count()) {
            // The recording is looked up by the alarm's key, and the time goes along as the very
            // text shown in the dialog.
            QCOMPARE(recordings.first().at(0).toString(), QString("RIGHTS"));
            QCOMPARE(recordings.first().at(1).toInt(), 1);
            QCOMPARE(recordings.first().at(2).toInt(), 0);
            QCOMPARE(recordings.first().at(3).toString(), ui->m_pLeAlarmTime->text());
        }
    }

    // Which device and channel the preview asks for: "无" as channel 0, and an alarm host's
    // linked camera while the host is online and an alarm host in the main tree.
    void previewedChannel_data() {
        // Channels go in and come out counted from 0, while the dialog shows them from 1: 2
        // appears as "3" and is previewed as "NVR0001:2". The two host rows differ in the online
        // state alone, which decides between "CAM0002:0" and "HOST0001:0".
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("channelText");
        QTest::addColumn<bool>("hostOnline");
        QTest::addColumn<QString>("previewed");
        QTest::newRow("channel 3") << "NVR0001" << 2 << "3" << false << "NVR0001:2";
        QTest::newRow("no channel") << "CAM0001" << -1 << U("无") << false << "CAM0001:0";
        QTest::newRow("host online") << "HOST0001" << -1 << U("无") << true << "CAM0002:0";
        QTest::newRow("host offline") << "HOST0001" << -1 << U("无") << false << "HOST0001:0";
    }
    void previewedChannel() {
        QFETCH(QString, device);
        QFETCH(int, channel);
        QFETCH(QString, channelText);
        QFETCH(bool, hostOnline);
        QFETCH(QString, previewed);
        // The main tree is local to this test, which is why the shared pointer to it is cleared at
        // the end.
        QDevTreeView tree;
        tree.InitModel(false);
        tree.ResetModel({"tree"}, true, false);
        auto* host = new CtreeitemData;
        host->m_nNodeType = TreeNodeDevice;
        host->m_strID = "HOST0001";
        host->m_strName = U("仓库主机");
        host->m_nDevKind = 0x60000000;
        tree.AddTreeItem(host, true);
        m_trees.mainTree = &tree;
        m_trees.DeviceStatus().SetWord("HOST0001", hostOnline ? 1 : 0);

        Shown shown(m_host);
        pembrook::AlarmPush push = Alarm("PREVIEW", device.toLatin1().constData(), channel);
        // The link is given in all rows, also for the camera and the recorder. Their expected
        // values show that a link alone does not redirect the preview.
        push.linkedDevId = "CAM0002";
        push.linkedChannel = 0;
        QVERIFY(Show(shown, push));
        QCOMPARE(shown.dialog->ui->m_pLeAlarmChnnl->text(), channelText);
        QSignalSpy previews(shown.dialog, &QPickupAlarmWidget::PreViewSignal);
        shown.dialog->ui->pushButton->click();
        QCOMPARE(previews.count(), 1);
        QCOMPARE(QStringLiteral("%1:%2").arg(previews.first().at(1).toString()).arg(previews.first().at(2).toInt()),
                 previewed);
        QCOMPARE(previews.first().at(3).toInt(), 1);  // the sub stream
        m_trees.mainTree = nullptr;
        m_trees.DeviceStatus().Remove("HOST0001");
    }

    // With view mode on and user type 2, hiding the pane is not enough: the preview button is
    // clicked all the same and must emit nothing.
    void viewModeHidesThePreviewOfOtherUsers() {
        m_trees.viewMode = true;
        m_trees.userType = 2;
        Shown shown(m_host);
        QVERIFY(Show(shown, Alarm("VIEWMODE")));
        shown.dialog->show();
        QVERIFY(shown.dialog->ui->widget_7->isHidden());
        QSignalSpy previews(shown.dialog, &QPickupAlarmWidget::PreViewSignal);
        shown.dialog->ui->pushButton->click();
        QCOMPARE(previews.count(), 0);
    }

    // The counterpart is in pickUpAndProcess(), where user type 1 sees the same part of the
    // dialog.
    void accountTypeEightSeesNoHandling() {
        m_trees.userType = 8;
        Shown shown(m_host);
        QVERIFY(Show(shown, Alarm("TYPE8")));
        QVERIFY(shown.dialog->ui->widget->isHidden());
    }

    // The automatic pop-up plays the camera in the dialog's pane; Esc stops it and frees the dialog.
    void previewPlaysAndEscapeStopsIt() {
        // The setting has to be in force before the alarm enters the list, because AddAlarmItem()
        // then opens the dialog by itself. That is why the dialog is in use right after the call,
        // without a double-click.
        ProgramFolder folder({{"LocalBase/autoPopupAlarmDlg", true}});
        QAlarmMsgWidget list;
        CAlarmMsgData* row = PushAlarm(Alarm("PLAYS", "CAM0001", 0));
        QVERIFY(row);
        list.AddAlarmItem(row, true);
        QPickupAlarmWidget* dialog = list.Dialog(0);
        QVERIFY(dialog->IsInUse());
        QVERIFY(QTest::qWaitForWindowExposed(dialog, 20000));
        QView* pane = dialog->ui->m_pView;
        // The stream starts and ends in its own time, so both states are awaited: 1 while the
        // picture plays, -1 once it has stopped. The dialog itself is free and hidden as soon as
        // the key press has been handled.
        QTRY_COMPARE_WITH_TIMEOUT(pane->StreamState(), 1, 30000);
        QCOMPARE(pane->GetDevId(), QString("CAM0001"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->IsInUse());
        QVERIFY(dialog->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(pane->StreamState(), -1, 20000);
    }

    void deviceInformationShowsAndHides() {
        Shown shown(m_host);
        QVERIFY(Show(shown, Alarm("DETAIL")));
        QPickupAlarmWidget* dialog = shown.dialog;
        QVERIFY(!dialog->IsDetailShown());  // the list's dialogs start with it hidden
        QCOMPARE(dialog->size(), QSize(955, 425));
        QCOMPARE(dialog->ui->label_24->text(), QString::fromUtf8("︾"));
        // Opening the device information changes the height alone, from 425 to 730, and turns the
        // arrow sign around.
        dialog->OnDetailInfoSlot();
        QCOMPARE(dialog->size(), QSize(955, 730));
        QVERIFY(!dialog->ui->groupBox_2->isHidden());
        QCOMPARE(dialog->ui->label_24->text(), QString::fromUtf8("︽"));
        // The live alarm carries the device's account: contacts, mobiles apart from telephones.
        QCOMPARE(dialog->ui->m_pLeLinkPersion1Phone->text(), QString("13900000001"));
        QCOMPARE(dialog->ui->m_pLeLinkPersion1Tel->text(), QString("075500000001"));
        QCOMPARE(dialog->ui->m_pLeLinkPersion2Phone->text(), QString("13900000002"));
        QCOMPARE(dialog->ui->m_pLeLinkPersion2Tel->text(), QString("075500000002"));
        QCOMPARE(dialog->ui->m_pLabelLongitude->text(), U("设备经度"));
        QCOMPARE(dialog->ui->m_pLeLongitude->text(), QString("113.935"));
        QCOMPARE(dialog->ui->m_pLeLatitude->text(), QString("22.5431"));
        QCOMPARE(dialog->ui->m_pLeArea->text(), U("一号楼"));
        QCOMPARE(dialog->ui->m_pLeOwner->text(), U("终端用户(terminal)"));
        // The limit fits the request record: 128 UTF-16 units take at most 384 bytes in UTF-8,
        // within the 392 bytes kept for the opinion.
        QCOMPARE(dialog->ui->m_pLeAlarmRemark->maxLength(), 128);
    }

    // A row of the alarm log: its state as it is ("未读"), the device's account fetched, and the
    // fetch's failure and time-out.
    void logRowFetchesTheDeviceAccount_data() {
        QTest::addColumn<QString>("shaping");
        QTest::addColumn<QString>("status");
        QTest::newRow("answered") << "" << QString();
        QTest::newRow("failed") << "fail" << U("获取设备资料异常");
        QTest::newRow("unanswered") << "late" << U("获取设备资料超时. ");
    }
    void logRowFetchesTheDeviceAccount() {
        QFETCH(QString, shaping);
        QFETCH(QString, status);
        // Gives area 2 the name that the answered case expects in the area field.
        m_trees.areas = {{2, U("一号楼")}};
        // The push is made so that the platform logs the alarm. The row that comes of it goes into
        // no list, so the test deletes it and works from the log record instead.
        CAlarmMsgData* pushed = PushAlarm(Alarm("LOGROW"));
        QVERIFY(pushed);
        delete pushed;
        const QByteArray log = FindLogRecord("LOGROW");
        QVERIFY(!log.isEmpty());
        // Record, row and dialog are declared in this order so that they are destroyed in reverse:
        // the dialog goes before the row it was given, and the row before the bytes it was built
        // from.
        CTreeItemAlarmLogData row(log.constData());
        QPickupAlarmWidget dialog;
        if (shaping == "fail")
            pembrook::FailNextAnswer(12);
        else if (shaping == "late")
            pembrook::HoldNextAnswer();  // until the fetch has timed out
        // Starts the fetch, so the answer must already be shaped. What the log row itself holds is
        // shown at once, next to the note that the device's account is still being fetched.
        dialog.ShowAlarmLogInfo(&row, QModelIndex(), nullptr);
        QCOMPARE(dialog.ui->m_pLeAlarmState->text(), U("未读"));
        QCOMPARE(dialog.ui->m_pLeAccountID->text(), QString("CAM0001"));
        QCOMPARE(dialog.ui->m_pLeNickName->text(), U("东门摄像机"));
        QCOMPARE(dialog.ui->m_pLabelTitle->text(), U("东门摄像机(CAM0001)  -> 报警详情"));
        QCOMPARE(dialog.ui->pushButton_2->text(), U("电器开关控制"));
        QCOMPARE(dialog.ui->m_pLabelNoteMsg->text(), U("正在获取设备资料"));
        // One millisecond past the limit of 5000, enough to end the fetch in a single step.
        if (shaping == "late")
            m_tick.Advance(5001);
        QVERIFY(Settled(&dialog));
        QCOMPARE(dialog.ui->m_pLabelNoteMsg->text(), status);
        if (shaping.isEmpty()) {
            QCOMPARE(dialog.ui->m_pLeLinkPersion1->text(), U("张伟"));
            QCOMPARE(dialog.ui->m_pLeLinkPersion1Phone->text(), QString("13900000001"));
            QCOMPARE(dialog.ui->m_pLeLinkPersion1Tel->text(), QString("075500000001"));
            QCOMPARE(dialog.ui->m_pLeSeviceType->text(), U("教育类"));
            QCOMPARE(dialog.ui->m_pLeDevLocation->text(), U("深圳市南山区科技园1栋"));
            QCOMPARE(dialog.ui->m_pLeArea->text(), U("一号楼"));
            QCOMPARE(dialog.ui->m_pLeOwner->text(), U("终端用户(terminal)"));
            // Both sides stand for a moment in time, so the comparison does not depend on the
            // machine's time zone.
            QCOMPARE(dialog.ui->m_pDataTimeCreate->dateTime(), QDateTime::fromSecsSinceEpoch(1704067200));
        } else {
            QCOMPARE(dialog.ui->m_pLeLinkPersion1->text(), QString());
        }
        // A late answer is dropped.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), shaping == "late" ? 1 : 0);
        QVERIFY(AnswersDelivered());
        QCOMPARE(dialog.ui->m_pLabelNoteMsg->text(), status);
        dialog.OnCloseSlot();
    }
};

// Written out instead of using QTEST_MAIN, because the X server must run before QApplication
// connects to a display. The locals are destroyed in reverse order, so the server outlives both
// the application and the test.
int main(int argc, char** argv) {
    testing_support::XvfbServer xvfb("1680x1050x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PickupDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PickupDialogTest.moc"
