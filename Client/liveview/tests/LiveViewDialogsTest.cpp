// The device preview dialog and the fisheye dialogs with their preset points, against the real
// platform library and display library over the simulated platform, on a private X display.
#include "LiveViewFixture.h"

#include "QFishEysPresetPointDlg.h"
#include "QLenEffectPresetDlg.h"
#include "QLensEffectsDialog.h"
#include "QPreviewDialog.h"
#include "QVideoWidget.h"

#include "CLogicButton.h"
#include "CtreeitemData.h"
#include "devicetree/DeviceStatusTable.h"
#include "platform/message/WindowMessages.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextEdit>

#include <mutex>

using namespace liveview_test;
namespace message = platform::message;

namespace {

// The main window's area table, as far as these dialogs ask.
class AreaTreeHost : public TreeHost
{
public:
    // The host is in force for just as long as this object lives, so a test scopes it with a local
    // variable. The destructor sets null again, which returns the tree to its default host for the
    // tests that follow.
    AreaTreeHost() { SetTreeHost(this); }
    ~AreaTreeHost() override { SetTreeHost(nullptr); }
    bool AreaName(int areaId, QString* name) override
    {
        // Area 1 is the only one with a name. For any other id the caller's string stays untouched
        // and only the false result tells.
        if (areaId != 1)
            return false;
        *name = QStringLiteral("总部");
        return true;
    }
};

// What the fisheye dialog's window received, and when it was hidden, in order.
std::mutex g_eventsMutex;
// Touched under g_eventsMutex only, and emptied by init(), so each test compares a list that
// starts empty.
QStringList g_events;
// What Subclass returned for the dialog's message window. RecordAndPassOn forwards to its
// procedure, so a test has to fill this before it provokes messages it wants to compare.
message::WindowBinding g_engine;

// Sits in front of the window's own procedure: it logs the mode and stop messages as
// "number:lParam", for example "1127:1", and hands every message on, so the dialog behaves as it
// does without the recording.
LRESULT RecordAndPassOn(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == QLensEffectsDialog::ModeMessage || msg == QLensEffectsDialog::StopMessage) {
        // The lock ends with this block, before the message is passed on. The mutex is not
        // recursive, so holding it during the forwarded call would hang or worse if that call led
        // to another recorded event.
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        g_events << QStringLiteral("%1:%2").arg(msg).arg(long(lParam));
    }
    return message::CallWindowProc(g_engine.proc, window, msg, wParam, lParam);
}

// Writes into the same list as RecordAndPassOn, which is what makes the order of a message and a
// hide comparable. It returns false, so the watched window still gets its event.
class HideRecorder : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            std::lock_guard<std::mutex> lock(g_eventsMutex);
            g_events << QStringLiteral("hidden");
        }
        return false;
    }
};

// Returns a copy made under the lock, so a caller can compare it while further events arrive.
QStringList Events()
{
    std::lock_guard<std::mutex> lock(g_eventsMutex);
    return g_events;
}

// Looks at the direct children of the snapshot area only and skips those that are no marker. The
// list is built anew on each call, so its size follows markers being added and deleted.
QList<CLogicButton*> Markers(QLenEffectPresetDlg* editor)
{
    QList<CLogicButton*> markers;
    for (QObject* child : editor->SnapshotArea()->children())
        if (auto* marker = qobject_cast<CLogicButton*>(child))
            markers << marker;
    return markers;
}

// Matches the whole text and returns the first hit, or null if there is none. After a rename the
// old name finds nothing, so a test that renames keeps the pointer instead.
CLogicButton* MarkerNamed(QLenEffectPresetDlg* editor, const QString& name)
{
    for (CLogicButton* marker : Markers(editor))
        if (marker->text() == name)
            return marker;
    return nullptr;
}

// Pixels of a native window as the X server holds them.
QImage WindowPixels(quintptr window)
{
    // Grabbing from the screen also catches what the display library draws into the window.
    // Rendering the widget through Qt would give only what Qt itself paints.
    return QGuiApplication::primaryScreen()->grabWindow(WId(window)).toImage();
}

} // namespace

// Each test runs between init() and cleanup(): it gets a new view, the world file as loaded, three
// devices online and a clock that moves only when the test moves it. cleanup() then waits until no
// live stream is left, so that one test's streams do not count in the next.
class LiveViewDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
        // Closed dialogs are deleted after a delay. A short one lets the tests that wait for a
        // closed dialog to disappear finish quickly.
        QPreviewDialog::SetDeleteDelayForTesting(50);
        QLensEffectsDialog::SetDeleteDelayForTesting(50);
    }

    void cleanupTestCase()
    {
        StopPlatform();
    }

    void init()
    {
        DeviceStatusTable& status = treeHost().DeviceStatus();
        status.Clear();
        // Only these three devices are online after the table was cleared; GHOST9, which one test
        // opens, is left out.
        for (const char* id : {"CAM1", "NVR1", "FISH1"})
            status.SetWord(id, DeviceStatusTable::OnlineBit);
        LiveViewScreenTable::Reset();
        m_tick = 1000;
        // Time stands still at 1000 until a test adds to m_tick, so a slow machine cannot run a
        // request into its time limit by itself. The lambda holds this object, which is why
        // cleanup() takes it out again.
        ClientClock::SetTickSourceForTesting([this] { return m_tick.load(); });
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        // With P2P connects failing, no stream is handed over to P2P in the middle of a test.
        pembrook::FailP2PConnects(true);
        // Points that a test added, moved or deleted come back as the world file has them.
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/liveview-world.json", &error), error.c_str());
        m_view = new PreviewWidget;
        m_view->setObjectName("m_pVideoView");
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        // The panes have to be there before OpenFisheye() asks for pane 0.
        m_view->RebuildGrid();
        std::lock_guard<std::mutex> lock(g_eventsMutex);
        g_events.clear();
    }

    void cleanup()
    {
        // A dialog takes its own child windows with it.
        QList<QPointer<QWidget>> dialogs;
        // Waiting below runs deferred deletions: a window of the list may be gone by its turn.
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets())
            tops << top;
        for (const QPointer<QWidget>& top : tops) {
            if (!top)
                continue;
            if (QPointer<QPreviewDialog> preview = qobject_cast<QPreviewDialog*>(top); preview && preview->isVisible()) {
                // A stream still opening is let open first: the close then finds it.
                QPointer<QView> pane = preview->Pane();
                // The wait ends when the pane is gone, plays, or has no stream under way (-1).
                // Running out of time only warns, because the rest of the clean-up has to happen
                // even after a failed test.
                if (!QTest::qWaitFor([pane] { return !pane || pane->IsPlaying() || pane->StreamState() == -1; }, 20000))
                    qWarning("a preview stream was still opening when its dialog closed");
                // The wait ran the event loop, which may have deleted the dialog, so the pointer
                // is asked again before the close.
                if (preview)
                    preview->OnCloseSlot();
            }
            // The window may be gone by now as well. qobject_cast of null gives null, so it is
            // then simply not listed.
            if (qobject_cast<QPreviewDialog*>(top) || qobject_cast<QLensEffectsDialog*>(top))
                dialogs << top;
        }
        // Deleting one dialog may take a listed child with it. Its QPointer is then null, and
        // deleting null does nothing.
        for (const QPointer<QWidget>& dialog : dialogs)
            delete dialog.data();
        // An id left in this list would make OpenCascaded refuse that device in the next test.
        OpenPreviewDialogIds.clear();
        m_view->StopAllPreviews();
        delete m_view;
        m_view = nullptr;
        // The clock goes back to its own source only after the dialogs and the view are deleted,
        // so they see the test's time to their end.
        ClientClock::SetTickSourceForTesting({});
        pembrook::FailP2PConnects(false);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    // --- the device preview dialog -------------------------------------------------------------

    void previewDialogsCascadeAndOpenOncePerDevice()
    {
        QPreviewDialog* first = QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "113.9", "22.5");
        QVERIFY(first);
        QCOMPARE(first->pos(), QPoint(150, 150));
        QPreviewDialog* second = QPreviewDialog::OpenCascaded(nullptr, "NVR1", "录像机", "", "");
        QVERIFY(second);
        QCOMPARE(second->pos(), QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(first->Pane()->IsPlaying(), 20000);
        // CAM1 is still in the list of open ids, so a second dialog for it is refused with null.
        QVERIFY(!QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "", ""));
        QCOMPARE(OpenPreviewDialogIds, (QStringList{"CAM1", "NVR1"}));

        // Closing releases the device at once, although the dialog goes only later.
        QPointer<QPreviewDialog> closed(first);
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(!first->isVisible());
        QCOMPARE(OpenPreviewDialogIds, QStringList{"NVR1"});
        QPreviewDialog* again = QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "", "");
        QVERIFY(again);
        // The place follows the number of dialogs open, not the number ever opened: with none open
        // it is 150, with one open 150 + 50 = 200. Here only NVR1 is left, so the new dialog lands
        // on 200 again.
        QCOMPARE(again->pos(), QPoint(200, 200));
        QTRY_VERIFY_WITH_TIMEOUT(!closed, 20000);
    }

    void thePreviewDialogShowsTheAccountAndPlaysTheDevice()
    {
        AreaTreeHost host;
        // init() marked CAM1 online on the host that was in place then, so it is set once more on
        // this one.
        host.DeviceStatus().SetWord("CAM1", DeviceStatusTable::OnlineBit);
        QPreviewDialog* dialog = QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "113.9", "22.5");
        QVERIFY(dialog);
        QVERIFY(!dialog->InfoPanel()->isVisible());
        QCOMPARE(dialog->NoteLabel()->text(), QStringLiteral("正在获取设备资料"));
        // Only the owner is waited for. The comparisons after it do not wait, so the whole answer
        // has to be shown in one go.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->Field("m_pLeOwner")->text(), QStringLiteral("管理员(admin)"), 20000);
        QCOMPARE(dialog->NoteLabel()->text(), QString());
        QCOMPARE(dialog->Field("m_pLeSeviceType")->text(), QStringLiteral("教育类"));
        QCOMPARE(dialog->Field("m_pLeArea")->text(), QStringLiteral("总部"));
        QCOMPARE(dialog->Field("m_pLeDevLocation")->text(), QStringLiteral("一号楼大门"));
        QCOMPARE(dialog->Field("m_pLeLinkPersion2Phone")->text(), QStringLiteral("13900000002"));
        QCOMPARE(dialog->Field("m_pLeLinkPersion1Tel")->text(), QStringLiteral("075500000001"));
        QCOMPARE(dialog->Field("m_pLeLongitude")->text(), QStringLiteral("113.9"));
        QCOMPARE(dialog->CreatedField()->dateTime(), QDateTime::fromSecsSinceEpoch(1704067200));
        QCOMPARE(dialog->Field("m_pLeAccountID")->text(), QStringLiteral("CAM1"));
        // Channel 0 of the device plays in the dialog's pane, on the sub stream.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->Pane()->IsPlaying(), 20000);
        QCOMPARE(dialog->Pane()->GetStreamKey(), QStringLiteral("CAM1_0"));
        QCOMPARE(dialog->Pane()->m_nStream, 1);

        // The same button opens the panel and closes it again, so it is clicked twice.
        dialog->findChild<QPushButton*>("pushButton")->click();
        QVERIFY(dialog->InfoPanel()->isVisible());
        dialog->findChild<QPushButton*>("pushButton")->click();
        QVERIFY(!dialog->InfoPanel()->isVisible());

        // Closing closes the pane's stream.
        dialog->OnCloseSlot();
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    void unknownAreasAndAnswersWithoutADevice()
    {
        QPreviewDialog* dialog = QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "", "");
        QVERIFY(dialog);
        // The default host knows no area.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->Field("m_pLeArea")->text(), QStringLiteral("未知区域(1)"), 20000);
        dialog->OnCloseSlot();

        // No account node: the note says so and the dialog previews the device it was opened for.
        QPreviewDialog* nobody = QPreviewDialog::OpenCascaded(nullptr, "GHOST9", "无名", "", "");
        // The spy can be attached only once the dialog exists. That is early enough because the
        // answer is handled later, from the event loop.
        QSignalSpy previews(nobody, &QPreviewDialog::PreviewSignal);
        QTRY_COMPARE_WITH_TIMEOUT(previews.count(), 1, 20000);
        QCOMPARE(previews.first().at(1).toString(), QStringLiteral("GHOST9"));
        QCOMPARE(nobody->NoteLabel()->text(), QStringLiteral("获取设备资料异常"));
        QCOMPARE(nobody->Field("m_pLeOwner")->text(), QString());
    }

    void aTimedOutAnswerPreviewsNothing()
    {
        // The answer waits until the request has timed out.
        pembrook::HoldNextAnswer();
        QPreviewDialog* dialog = QPreviewDialog::OpenCascaded(nullptr, "CAM1", "门口", "", "");
        QSignalSpy previews(dialog, &QPreviewDialog::PreviewSignal);
        QCOMPARE(pembrook::HeldAnswers(), 1);
        // One past the limit, so the request is over whether the limit itself still counts or not.
        // Nothing else moves the clock, so the timeout cannot come before this line.
        m_tick += QPreviewDialog::RequestLimitMs + 1;
        QTRY_COMPARE_WITH_TIMEOUT(dialog->NoteLabel()->text(), QStringLiteral("获取设备资料超时. "), 20000);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());  // the late answer finds no request
        // The late answer must leave no trace: no preview, no owner, and the timeout text still in
        // place.
        QCOMPARE(previews.count(), 0);
        QCOMPARE(dialog->Field("m_pLeOwner")->text(), QString());
        QCOMPARE(dialog->NoteLabel()->text(), QStringLiteral("获取设备资料超时. "));
    }

    // --- the fisheye view ----------------------------------------------------------------------

    void theFisheyeDialogDrawsTheViewsAndSwitchesTheirMode()
    {
        QLensEffectsDialog* dialog = OpenFisheye();
        QCOMPARE(dialog->findChild<QLabel*>("m_pLabelTitle")->text(),
                 QStringLiteral("鱼眼实时预览：,设备ID:FISH1, 通道:0, 码流类型:1 "));
        QVERIFY(dialog->ViewsStarted());
        // The recorder goes in front of the window's procedure, and the window's present data is
        // passed along so that it stays the same.
        g_engine = message::Subclass(dialog->MessageWindow(), &RecordAndPassOn, message::WindowData(dialog->MessageWindow()));

        // Once the views are drawn, the cylinder mode redraws them.
        QVERIFY(WaitForViews(dialog));
        const quintptr third = dialog->ThirdView()->WndID();
        const QImage hemisphere = WindowPixels(third);
        dialog->findChild<QRadioButton*>("radioButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(WindowPixels(third) != hemisphere, 20000);
        // The hemisphere button posts 0, also when it is checked already.
        dialog->findChild<QRadioButton*>("radioButton_2")->click();
        dialog->findChild<QRadioButton*>("radioButton_2")->click();
        // The mode messages are posted, not sent, so they are worked off here before the list is
        // compared: one for the cylinder, two for the hemisphere.
        message::Flush();
        QCOMPARE(Events(), (QStringList{"1127:1", "1127:0", "1127:0"}));
    }

    void closingStopsTheEngineBeforeHidingAndANewOneTakesOver()
    {
        QLensEffectsDialog* first = OpenFisheye();
        // Only the first dialog's window is recorded, so nothing the second one receives can get
        // into the list.
        g_engine = message::Subclass(first->MessageWindow(), &RecordAndPassOn, message::WindowData(first->MessageWindow()));
        HideRecorder hides;
        first->installEventFilter(&hides);
        QPointer<QLensEffectsDialog> old(first);
        // The lens action of a pane opens a new dialog and closes the visible one.
        QLensEffectsDialog* second = OpenFisheye();
        QVERIFY(second != first);
        // The stop message has to be handled before the window hides, and both must have happened
        // by the time the new dialog is open.
        QCOMPARE(Events(), (QStringList{"1133:0", "hidden"}));
        QCOMPARE(CurrentFishEyeDialog.data(), second);
        QTRY_VERIFY_WITH_TIMEOUT(!old, 20000);  // deleted later, leaving the new one current
        // Checked again after the deletion, because a dialog that cleared the current pointer
        // without looking would wipe out its successor here.
        QCOMPARE(CurrentFishEyeDialog.data(), second);
        QTest::keyClick(second, Qt::Key_Escape);
        QVERIFY(!second->isVisible());
    }

    // --- preset points -------------------------------------------------------------------------

    void presetPointsArriveInPartsAndKeepSignedZones()
    {
        QLensEffectsDialog* dialog = OpenFisheye();
        QLenEffectPresetDlg* editor = dialog->PresetDialog();
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(Markers(editor).size(), 5, 20000);
        // All five points come from a single request, however many parts the answer has.
        QCOMPARE(CountOf(CallNames(), "IPNC_GetFishEyePresetPos"), 1);
        // The last marker made is selected; zone 200 travelled as a signed byte.
        CLogicButton* store = MarkerNamed(editor, "仓库");
        QVERIFY(store);
        QCOMPARE(editor->SelectedMarker(), store);
        // 200 does not fit a signed byte and reads as 200 - 256 = -56. Look-ups have to use that
        // value: -56 finds the marker, while 200 finds nothing.
        QCOMPARE(store->m_pPrePoint->nZone, -56);
        QCOMPARE(store->pos(), QPoint(330, 330));
        QCOMPARE(dialog->FindPresetButtonByZone(-56), store);
        QVERIFY(!dialog->FindPresetButtonByZone(200));
        QCOMPARE(dialog->FindPresetButtonByZone(1), MarkerNamed(editor, "大门"));
        QCOMPARE(QString::fromUtf8(MarkerNamed(editor, "大门")->m_pPrePoint->szRemark), QStringLiteral("门口"));

        // The preset button takes a snapshot of the views and shows the editor over the dialog.
        QVERIFY(WaitForViews(dialog));
        dialog->findChild<QPushButton*>("pushButton")->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->geometry().size(), dialog->size());
        QVERIFY(!editor->Snapshot().isNull());
        QVERIFY(QFileInfo::exists(QLenEffectPresetDlg::SnapshotPath()));
    }

    void markersMoveAndAreDeletedOnce()
    {
        QLensEffectsDialog* dialog = OpenFisheye();
        QLenEffectPresetDlg* editor = dialog->PresetDialog();
        QTRY_COMPARE_WITH_TIMEOUT(Markers(editor).size(), 5, 20000);
        CLogicButton* gate = MarkerNamed(editor, "大门");
        // The new place travels in a copy, so the marker's own point still has the old one when
        // the signal goes out. It must read 111 once the server has confirmed.
        auto* moved = new PRE_POINT(*gate->m_pPrePoint);
        moved->x = 111;
        moved->y = 122;
        emit gate->MovePrePointSignal(moved);
        QTRY_COMPARE_WITH_TIMEOUT(editor->StatusBar()->currentMessage(), QStringLiteral("信息已成功保存到服务器。"), 20000);
        QCOMPARE(gate->m_pPrePoint->x, 111);
        QCOMPARE(editor->SelectedMarker(), gate);

        // Two deletes before the first answer delete the marker once.
        editor->PrepareMenuAt(gate->geometry().center() + editor->SnapshotArea()->pos());
        editor->DelActionSlot();
        editor->DelActionSlot();
        QTRY_COMPARE_WITH_TIMEOUT(Markers(editor).size(), 4, 20000);
        QCOMPARE(editor->StatusBar()->currentMessage(), QStringLiteral("删除预置点成功。"));
        QVERIFY(!editor->SelectedMarker() || editor->SelectedMarker()->text() != QStringLiteral("大门"));
        // Counting at once could miss a second removal, so the other answer is let through first;
        // four markers must still be there.
        QVERIFY(AnswersDelivered());  // the second delete's answer too
        QCOMPARE(Markers(editor).size(), 4);
        // A right click beside every marker offers nothing.
        editor->PrepareMenuAt(QPoint(2, 2) + editor->SnapshotArea()->pos());
        editor->DelActionSlot();
        // One call for the move and two for the deletes make three. The delete after the click
        // beside the markers has no target and must send nothing.
        QCOMPARE(CountOf(CallNames(), "IPNC_SetFishEyePresetPos"), 3);
    }

    void thePropertiesCheckNamesAndRemarks_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("remarkLength");
        QTest::addColumn<QString>("message");
        // 63 is the longest that passes. The name's 63 characters take 63 * 3 = 189 bytes in
        // UTF-8, so the limit counts characters, not bytes.
        QTest::addRow("63 accepted") << 63 << 63 << "添加成功。";
        QTest::addRow("name of 64") << 64 << 0 << "防区名称长度太长了。";
        // Both fields are too long here, and the expected text shows that the remark is checked
        // before the name.
        QTest::addRow("remark of 64 first") << 64 << 64 << "备注长度太长了。";
        QTest::addRow("no name") << 0 << 0 << "防区名称不能为空。";
    }
    void thePropertiesCheckNamesAndRemarks()
    {
        QFETCH(int, nameLength);
        QFETCH(int, remarkLength);
        QFETCH(QString, message);
        QLensEffectsDialog* dialog = OpenFisheye();
        QLenEffectPresetDlg* editor = dialog->PresetDialog();
        QTRY_COMPARE_WITH_TIMEOUT(Markers(editor).size(), 5, 20000);
        // The overlay is a child of the editor, and Qt reports a child as visible only while its
        // parents are shown.
        editor->show();
        editor->OnAddPointSlot();
        auto* overlay = editor->findChild<QFishEysPresetPointDlg*>();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->TitleLabel()->text(), QStringLiteral("添加鱼眼镜头预置点"));
        overlay->NameEdit()->setText(QString(nameLength, QChar(0x70B9)));  // three bytes each in UTF-8
        overlay->RemarkEdit()->setPlainText(QString(remarkLength, QLatin1Char('r')));
        overlay->ZoneEdit()->setText("abc");
        overlay->SaveButton()->click();
        // The label wraps its text in font markup, so the test looks for the message inside it.
        QTRY_VERIFY_WITH_TIMEOUT(overlay->MessageLabel()->text().contains(message), 20000);
        const bool added = message == QStringLiteral("添加成功。");
        // A refused input must leave the five loaded markers alone; an accepted one adds exactly
        // one.
        QCOMPARE(Markers(editor).size(), added ? 6 : 5);
        if (added) {
            CLogicButton* marker = editor->SelectedMarker();
            QCOMPARE(marker->pos(), QPoint(0, 0));
            QCOMPARE(marker->m_pPrePoint->nZone, 0);  // no number in the zone field
            QCOMPARE(marker->text(), QString(63, QChar(0x70B9)));
            // isHidden asks for the button's own state, so a hidden parent could not make this
            // pass.
            QVERIFY(overlay->SaveButton()->isHidden());
            QVERIFY(overlay->NameEdit()->text().isEmpty());
        }
    }

    void changingAPointUpdatesItsMarker()
    {
        QLensEffectsDialog* dialog = OpenFisheye();
        QLenEffectPresetDlg* editor = dialog->PresetDialog();
        QTRY_COMPARE_WITH_TIMEOUT(Markers(editor).size(), 5, 20000);
        editor->show();
        CLogicButton* stairs = MarkerNamed(editor, "楼梯");
        // Stands for a double click on the marker, which opens the overlay for changing, filled
        // from the marker's point.
        emit stairs->OnMouseDbClickEventSignal(stairs->m_pPrePoint);
        auto* overlay = editor->findChild<QFishEysPresetPointDlg*>();
        QVERIFY(overlay);
        QCOMPARE(overlay->TitleLabel()->text(), QStringLiteral("修改鱼眼镜头预置点"));
        QCOMPARE(overlay->NameEdit()->text(), QStringLiteral("楼梯"));
        QCOMPARE(overlay->ZoneEdit()->text(), QStringLiteral("3"));
        overlay->NameEdit()->setText("后楼梯");
        overlay->ZoneEdit()->setText("5");
        overlay->SaveButton()->click();
        // Compared without waiting: the notice has to be up as soon as the click returns, before
        // the server answers.
        QCOMPARE(overlay->MessageLabel()->text(), QStringLiteral("<font color='#0000ff' size='+1'>正在保存参数。。。</font>"));
        QTRY_VERIFY_WITH_TIMEOUT(overlay->MessageLabel()->text().contains(QStringLiteral("参数保存成功。")), 20000);
        QCOMPARE(stairs->text(), QStringLiteral("后楼梯"));
        QCOMPARE(stairs->toolTip(), QStringLiteral("防区5"));
        QCOMPARE(stairs->m_pPrePoint->nZone, 5);
        // Changing name and zone must not move the marker.
        QCOMPARE(stairs->pos(), QPoint(200, 200));

        // A change the server refuses says so in the add wording.
        pembrook::FailNextAnswer(17);
        overlay->SaveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(overlay->MessageLabel()->text().contains(QStringLiteral("添加失败,ErrCode=17")), 20000);

        // Escape closes the overlay first, then hides the editor.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!overlay->isVisible());
        QVERIFY(editor->isVisible());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
    }

private:
    // Whether the fisheye views run: the library answers a snapshot with a picture file.
    bool WaitForViews(QLensEffectsDialog* dialog)
    {
        const QString path = m_folder.filePath("ready.jpg");
        // Kept in a variable because the message carries only a pointer to these bytes, which have
        // to live until SendMessage returns.
        const QByteArray local = QFile::encodeName(path);
        return QTest::qWaitFor(
            [&] {
                // A picture from an earlier try or call would pass for a new one, so it is removed
                // before each request. Success takes both a zero result and a file that is not
                // empty.
                QFile::remove(path);
                return message::SendMessage(dialog->MessageWindow(), QLensEffectsDialog::SnapshotMessage, 0,
                                            LPARAM(local.constData())) == 0 &&
                       QFileInfo(path).size() > 0;
            },
            15000);
    }

    // Plays FISH1 in pane 0 and opens its fisheye dialog through the tile's lens action.
    QLensEffectsDialog* OpenFisheye()
    {
        QView* pane = m_view->Pane(0);
        // A second call in the same test finds the pane playing and only opens another dialog,
        // which closes the one before. Null comes back if the stream does not start or the window
        // does not show in time.
        if (!pane->IsPlaying()) {
            m_view->PreviewSlot(false, "FISH1", 0, 1, pane);
            if (!QTest::qWaitFor([pane] { return pane->IsPlaying(); }, 20000))
                return nullptr;
        }
        pane->Tile()->LensEffectsActionSlot();
        QLensEffectsDialog* dialog = CurrentFishEyeDialog;
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    QTemporaryDir m_folder;
    PreviewWidget* m_view = nullptr;
    // Atomic, so the clock's lambda can read it from whatever thread asks for the time while the
    // test moves it on.
    std::atomic<uint32_t> m_tick{1000};
};

int main(int argc, char** argv)
{
    // Declared before the application so that it is destroyed after it: the X server must outlast
    // its client. The platform variable likewise has to be set before QApplication is built, which
    // reads it.
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    LiveViewDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LiveViewDialogsTest.moc"
