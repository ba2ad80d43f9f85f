// Listening, talking, the output volume, local recording and snapshots of the live view, against
// the real platform library over the simulated platform on a private X display.
#include "LiveViewFixture.h"

#include "alarms/ImageViewer.h"
#include "Ui_PreviewWidget.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "VoiceState.h"

#include "CtreeitemData.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/QTreeViewModel.h"
#include "devicetree/TreeItemRole.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>

using namespace liveview_test;

namespace {

// The current device list of the main window: NVR1 with four channels and CAM1 with one.
class ListTreeHost : public TreeHost
{
public:
    ListTreeHost()
    {
        list.InitModel(false);
        list.ResetModel({QStringLiteral("设备")}, true, true);
        for (auto [id, name, channels] : {std::tuple<const char*, const char*, int>{"NVR1", "录像机(NVR1)", 4},
                                          {"CAM1", "门口(CAM1)", 1}}) {
            auto* p = new CtreeitemData;
            p->m_nNodeType = TreeNodeDevice;
            p->m_strID = id;
            p->m_strName = QString::fromUtf8(name);
            for (int c = 0; c < channels; ++c)
                p->m_listExtra << QStringLiteral("通道%1").arg(c + 1);
            list.AddTreeItem(p, true);
        }
        list.expandAll();
        SetTreeHost(this);
    }
    ~ListTreeHost() override { SetTreeHost(nullptr); }
    QDevTreeView* MainDeviceTree() override { return &list; }
    QDevTreeView* CurrentDeviceList() override { return &list; }

    void Select(const char* devId, int channel = -1)
    {
        const QModelIndex device = list.FindDevIndex(QString::fromLatin1(devId));
        list.setCurrentIndex(channel < 0 ? device : list.model()->index(channel, 0, device));
    }

    QDevTreeView list;
};

quint64 RecordBit(int channel) { return DeviceStatusTable::RecordMask(channel); }

} // namespace

class VoiceAndRecordTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("TARSEL_DORVALIS_HOME", m_folder.filePath("dorvalis").toUtf8());
        qputenv("TARSEL_RECORD_ROOT", m_folder.filePath("records").toUtf8());
        ClientPaths::SetProgramFolderForTesting(m_folder.path());
        WriteTemplates(m_folder.path());
        QVERIFY(StartPlatform());
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void init()
    {
        m_host = new ListTreeHost;
        m_host->list.show();
        DeviceStatusTable& status = treeHost().DeviceStatus();
        for (const char* id : {"CAM1", "NVR1"})
            status.SetWord(id, DeviceStatusTable::OnlineBit);
        LiveViewScreenTable::Reset();
        m_tick = 1000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick.load(); });
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        // Relayed streams only: the live volume reaches them.
        pembrook::FailP2PConnects(true);
        CurrentVoiceState() = VoiceState();
        m_view = new PreviewWidget;
        m_view->setObjectName("m_pVideoView");
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        m_view->RebuildGrid();
        m_ui = m_view->Form();
    }

    void cleanup()
    {
        const VoiceState voice = CurrentVoiceState();
        if (voice.talking) {
            const QByteArray id = voice.deviceId.toUtf8();
            OSTREL_StopTalk(nullptr, id.constData(), nullptr);
        }
        m_view->StopAllPreviews();
        delete m_view;
        m_view = nullptr;
        delete m_host;
        m_host = nullptr;
        ClientClock::SetTickSourceForTesting({});
        pembrook::FailP2PConnects(false);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    // --- listening -----------------------------------------------------------------------------

    void listeningFollowsTheSelectedChannel()
    {
        Play("NVR1", 0, 0);
        Play("CAM1", 0, 1);
        m_host->Select("NVR1", 0);
        m_ui->m_pBtnListen->click();
        QVERIFY(!m_ui->m_pBtnListen->isEnabled());  // until the answer
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnListen->text(), QStringLiteral("停止侦听"), 20000);
        const VoiceState& voice = CurrentVoiceState();
        QVERIFY(voice.listening);
        QCOMPARE(voice.deviceName, QStringLiteral("录像机"));
        QCOMPARE(voice.listenChannelName, QStringLiteral("通道1"));
        QVERIFY(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::ListenMask(0));
        QVERIFY(m_ui->m_pBtnListen->isEnabled());

        // Another channel of the same device only stops.
        m_host->Select("NVR1", 1);
        m_ui->m_pBtnListen->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnListen->text(), QStringLiteral("开始侦听"), 20000);
        QVERIFY(!voice.listening);
        QVERIFY(!(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::ListenMask(0)));

        // A channel of another device is listened to once the current one has stopped.
        m_host->Select("NVR1", 0);
        m_ui->m_pBtnListen->click();
        QTRY_VERIFY_WITH_TIMEOUT(voice.listening, 20000);
        m_host->Select("CAM1", 0);
        pembrook::ClearCallLog();
        m_ui->m_pBtnListen->click();
        QTRY_COMPARE_WITH_TIMEOUT(voice.deviceId, QStringLiteral("CAM1"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(voice.listening, 20000);
        QCOMPARE(CountOf(CallNames(), "IPNC_SwitchVoiceState"), 2);
        QCOMPARE(voice.deviceName, QStringLiteral("门口"));
    }

    void refusedFailedAndLateListensChangeNothing()
    {
        Play("NVR1", 0, 0);
        m_host->Select("NVR1", 0);
        // A channel that plays nowhere is refused by the library.
        m_host->Select("NVR1", 3);
        m_ui->m_pBtnListen->click();
        QVERIFY(m_ui->m_pBtnListen->isEnabled());
        QVERIFY(!CurrentVoiceState().listening);

        m_host->Select("NVR1", 0);
        pembrook::FailNextAnswer(5);
        m_ui->m_pBtnListen->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_ui->m_pBtnListen->isEnabled(), 20000);
        QVERIFY(!CurrentVoiceState().listening);
        QCOMPARE(m_ui->m_pBtnListen->text(), QStringLiteral("开始侦听"));

        // The answer waits until the request has timed out.
        pembrook::HoldNextAnswer();
        m_ui->m_pBtnListen->click();
        QVERIFY(!m_ui->m_pBtnListen->isEnabled());
        QCOMPARE(pembrook::HeldAnswers(), 1);
        m_tick += PreviewWidget::VoiceLimitMs + 1;
        QTRY_VERIFY_WITH_TIMEOUT(m_ui->m_pBtnListen->isEnabled(), 20000);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());  // the late answer finds no request
        QVERIFY(!CurrentVoiceState().listening);
    }

    // --- talking -------------------------------------------------------------------------------

    void talkStartsStopsAndMovesToTheSelectedDevice()
    {
        m_host->Select("NVR1");
        m_ui->m_pBtnTalk->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnTalk->text(), QStringLiteral("停止对讲"), 20000);
        const VoiceState& voice = CurrentVoiceState();
        QVERIFY(voice.talking);
        QCOMPARE(voice.deviceId, QStringLiteral("NVR1"));
        QVERIFY(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::TalkBit);
        QVERIFY(!m_ui->m_pBtnListen->isEnabled());
        // Listening waits while the talk is open.
        m_host->Select("NVR1", 0);
        m_ui->m_pBtnListen->click();
        QVERIFY(!voice.listening);

        // A channel row stands for its device: the same device, so the talk only stops.
        m_ui->m_pBtnTalk->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnTalk->text(), QStringLiteral("开始对讲"), 20000);
        QVERIFY(!voice.talking);
        QVERIFY(!(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::TalkBit));

        // Another device is talked to once the open talk has stopped; CAM1 has no sound, so its
        // start fails and the talk ends idle.
        m_host->Select("NVR1");
        m_ui->m_pBtnTalk->click();
        QTRY_VERIFY_WITH_TIMEOUT(voice.talking, 20000);
        m_host->Select("CAM1");
        pembrook::ClearCallLog();
        m_ui->m_pBtnTalk->click();
        QTRY_COMPARE_WITH_TIMEOUT(CountOf(CallNames(), "IPNC_StartTalk"), 1, 20000);
        QVERIFY(AnswersDelivered());  // the start's answer too
        QVERIFY(!voice.talking);
        QCOMPARE(m_ui->m_pBtnTalk->text(), QStringLiteral("开始对讲"));
        QCOMPARE(CountOf(CallNames(), "IPNC_StopTalk"), 1);
    }

    // The library forgets its talk even when the device's stop fails, and refuses every later
    // stop: the talk ends here too, and a new one can start.
    void aTalkStopTheLibraryRefusesEndsTheTalk()
    {
        m_host->Select("NVR1");
        m_ui->m_pBtnTalk->click();
        QTRY_VERIFY_WITH_TIMEOUT(CurrentVoiceState().talking, 20000);
        const VoiceState& voice = CurrentVoiceState();
        QVERIFY(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::TalkBit);
        // The library has dropped its talk (as after a stop the device failed): it refuses the stop.
        OSTREL_StopTalk(nullptr, "NVR1", nullptr);
        QCOMPARE(OSTREL_StopTalk(nullptr, "NVR1", nullptr), 0);
        m_ui->m_pBtnTalk->click();
        QVERIFY(!voice.talking);
        QVERIFY(voice.deviceId.isEmpty());
        QCOMPARE(m_ui->m_pBtnTalk->text(), QStringLiteral("开始对讲"));
        QVERIFY(!(treeHost().DeviceStatus().Word("NVR1") & DeviceStatusTable::TalkBit));
        QVERIFY(m_ui->m_pBtnListen->isEnabled());

        m_ui->m_pBtnTalk->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnTalk->text(), QStringLiteral("停止对讲"), 20000);
        m_ui->m_pBtnTalk->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->m_pBtnTalk->text(), QStringLiteral("开始对讲"), 20000);
        QVERIFY(!voice.talking);
    }

    void aFailedTalkStartStaysIdle()
    {
        m_host->Select("NVR1");
        pembrook::FailNextAnswer(5);
        m_ui->m_pBtnTalk->click();
        QVERIFY(AnswersDelivered());
        QCOMPARE(m_ui->m_pBtnTalk->text(), QStringLiteral("开始对讲"));
        QVERIFY(!CurrentVoiceState().talking);
    }

    void anAcceptedTalkQuestionTalksOnceListeningEnded()
    {
        Play("NVR1", 0, 0);
        m_host->Select("NVR1", 0);
        m_ui->m_pBtnListen->click();
        QTRY_VERIFY_WITH_TIMEOUT(CurrentVoiceState().listening, 20000);
        m_host->Select("NVR1");
        m_view->StopListeningThenTalk();
        QTRY_VERIFY_WITH_TIMEOUT(CurrentVoiceState().talking, 20000);
        QVERIFY(!CurrentVoiceState().listening);
        QCOMPARE(m_ui->m_pBtnListen->text(), QStringLiteral("开始侦听"));
        QCOMPARE(m_ui->m_pBtnTalk->text(), QStringLiteral("停止对讲"));
    }

    // --- volume --------------------------------------------------------------------------------

    void theVolumeGoesToWhatIsHeardInBothHalves()
    {
        // Nothing heard: the slider moves alone.
        m_host->Select("NVR1");
        const QString shown = m_ui->m_pLeVolume->text();
        m_ui->m_pSliderVolume->setValue(1234);
        QCOMPARE(m_ui->m_pLeVolume->text(), shown);

        // A stream has a volume only once its first sound has opened the sound output, which comes
        // after the talk or listen state turns on.
        unsigned long volume = 0;
        m_ui->m_pBtnTalk->click();
        QTRY_VERIFY_WITH_TIMEOUT(CurrentVoiceState().talking, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(OSTREL_GetOutVolume("NVR1", 0, 0, &volume, 0), 0, 20000);
        QVERIFY(m_view->SetDeviceVolume("NVR1", 0x3039));
        QCOMPARE(OSTREL_GetOutVolume("NVR1", 0, 0, &volume, 0), 0);
        QCOMPARE(volume, (0x3039ul << 16) | 0x3039ul);
        m_ui->m_pBtnTalk->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CurrentVoiceState().talking, 20000);

        // While listening the talk kind reaches nothing: the listened stream takes the volume.
        Play("NVR1", 0, 0);
        m_host->Select("NVR1", 0);
        m_ui->m_pBtnListen->click();
        QTRY_VERIFY_WITH_TIMEOUT(CurrentVoiceState().listening, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(OSTREL_GetOutVolume("NVR1", m_view->Pane(0)->m_nStream, 0, &volume, 1), 0, 20000);
        m_ui->m_pSliderVolume->setValue(32768);
        QCOMPARE(m_ui->m_pLeVolume->text(), QStringLiteral("50"));
        QCOMPARE(OSTREL_GetOutVolume("NVR1", m_view->Pane(0)->m_nStream, 0, &volume, 1), 0);
        QCOMPARE(volume, (32768ul << 16) | 32768ul);

        // Muting lowers the slider to its minimum; unmuting restores it.
        m_ui->m_pCbxMuteEnable->click();
        QVERIFY(!m_ui->m_pCbxMuteEnable->isChecked());
        QCOMPARE(m_ui->m_pSliderVolume->value(), 0);
        QCOMPARE(OSTREL_GetOutVolume("NVR1", m_view->Pane(0)->m_nStream, 0, &volume, 1), 0);
        QCOMPARE(volume, 0ul);
        m_ui->m_pCbxMuteEnable->click();
        QCOMPARE(m_ui->m_pSliderVolume->value(), 32768);
        QCOMPARE(OSTREL_GetOutVolume("NVR1", m_view->Pane(0)->m_nStream, 0, &volume, 1), 0);
        QCOMPARE(volume, (32768ul << 16) | 32768ul);
    }

    // --- recording and snapshots ---------------------------------------------------------------

    void recordingMarksEveryPaneOfTheChannel()
    {
        Play("CAM1", 0, 0);
        Play("CAM1", 0, 2);
        m_view->Pane(0)->SetFocused();
        m_ui->m_pBtnLocalRecord->click();
        QVERIFY(treeHost().DeviceStatus().Word("CAM1") & RecordBit(0));
        QCOMPARE(m_ui->m_pBtnLocalRecord->text(), QStringLiteral("停止本地录像"));
        QVERIFY(m_view->Pane(0)->RecordingButton()->isVisible());
        QVERIFY(m_view->Pane(2)->RecordingButton()->isVisible());
        QVERIFY(!m_view->Pane(1)->RecordingButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(RecordFileBytes() > 0, 20000);

        m_ui->m_pBtnLocalRecord->click();
        QVERIFY(!(treeHost().DeviceStatus().Word("CAM1") & RecordBit(0)));
        QCOMPARE(m_ui->m_pBtnLocalRecord->text(), QStringLiteral("开始本地录像"));
        QVERIFY(!m_view->Pane(0)->RecordingButton()->isVisible());
        QVERIFY(!m_view->Pane(2)->RecordingButton()->isVisible());

        // A stop the library refuses (it records nothing) leaves the mark as it is.
        treeHost().DeviceStatus().Modify("CAM1", [](quint64 w) { return w | RecordBit(0); });
        m_ui->m_pBtnLocalRecord->click();
        QVERIFY(treeHost().DeviceStatus().Word("CAM1") & RecordBit(0));
    }

    // The pane menu's stop clears the mark whatever the library answers; a mark the library knows
    // nothing of (it records nothing) would otherwise stay for good.
    void thePaneMenuStopClearsTheMark_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << true;
        QTest::newRow("mark without a recording") << false;
    }

    void thePaneMenuStopClearsTheMark()
    {
        QFETCH(bool, recording);
        Play("CAM1", 0, 0);
        QVideoWidget* tile = m_view->Pane(0)->Tile();
        QVERIFY(tile);
        if (recording) {
            QVERIFY(QMetaObject::invokeMethod(tile, "RecordActionSlot"));
            QTRY_VERIFY_WITH_TIMEOUT(RecordFileBytes() > 0, 20000);
        } else {
            QCOMPARE(OSTREL_StopRecord("CAM1", 0, 1), 0);  // the library refuses this stop
            treeHost().DeviceStatus().Modify("CAM1", [](quint64 w) { return w | RecordBit(0); });
        }
        QVERIFY(treeHost().DeviceStatus().Word("CAM1") & RecordBit(0));
        QVERIFY(QMetaObject::invokeMethod(tile, "RecordActionSlot"));
        QVERIFY(!(treeHost().DeviceStatus().Word("CAM1") & RecordBit(0)));
        QCOMPARE(m_ui->m_pBtnLocalRecord->text(), QStringLiteral("开始本地录像"));
        QVERIFY(!m_view->Pane(0)->RecordingButton()->isVisible());
    }

    void aSnapshotOpensInTheViewer()
    {
        Play("CAM1", 0, 0);
        m_view->Pane(0)->SetFocused();
        m_ui->m_pBtnSnapshot->click();
        ImageViewer* viewer = m_view->SnapshotViewer();
        QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 20000);
        QVERIFY(!viewer->Image().isNull());
        QVERIFY(QFileInfo::exists(viewer->windowFilePath()));
        QVERIFY(m_ui->m_pBtnSnapshot->isEnabled());
        viewer->hide();
    }

private:
    // Opens the channel in pane and waits until it plays.
    void Play(const char* devId, int channel, int pane)
    {
        m_view->PreviewSlot(false, QString::fromLatin1(devId), channel, 1, m_view->Pane(pane));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->Pane(pane)->IsPlaying(), 20000);
    }

    qint64 RecordFileBytes() const
    {
        qint64 bytes = 0;
        QDirIterator it(m_folder.filePath("records"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        return bytes;
    }

    QTemporaryDir m_folder;
    ListTreeHost* m_host = nullptr;
    PreviewWidget* m_view = nullptr;
    Ui_PreviewWidget* m_ui = nullptr;
    std::atomic<uint32_t> m_tick{1000};
};

int main(int argc, char** argv)
{
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    VoiceAndRecordTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "VoiceAndRecordTest.moc"
