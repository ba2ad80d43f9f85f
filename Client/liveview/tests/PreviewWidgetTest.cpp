// The live view against the real platform library over the simulated platform: panes, templates,
// relayed and P2P streams with their time-outs, focus, tile and pane behaviour.
#include "LiveViewFixture.h"

#include "QVideoWidget.h"
#include "Ui_PreviewWidget.h"
#include "VoiceState.h"

#include "CNormalSendBuffer.h"
#include "RequestTable.h"
#include "devicetree/DeviceStatusTable.h"
#include "devicetree/QDevTreeView.h"
#include "devicetree/TreeDragData.h"
#include "devicetree/TreeItemRole.h"
#include "platform/message/WindowMessages.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMenu>
#include <QMimeData>
#include <QWheelEvent>

#include <mutex>

using namespace liveview_test;

namespace {

// Messages the tile's window received.
std::mutex g_messagesMutex;
// Each entry is the message number with its wParam and lParam, in order of arrival. The list
// outlives a single test, so a test clears it before use, and it is read or changed only with
// g_messagesMutex held.
std::vector<std::tuple<unsigned, long, long>> g_messages;

// Stands in for the window's own handler while it is installed. It returns 0 without calling the
// earlier handler, so a recorded message has no other effect on the tile.
LRESULT RecordMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> lock(g_messagesMutex);
    g_messages.emplace_back(message, long(wParam), long(lParam));
    return 0;
}

// A main device tree holding one device row per given device, for the tile's fisheye check.
class FixtureTreeHost : public TreeHost
{
public:
    // The tree is filled before the object registers itself, so nobody who asks for the main tree
    // meets a half-built one.
    FixtureTreeHost()
    {
        tree.InitModel(false);
        tree.ResetModel({QStringLiteral("x")}, true, true);
        // The two kinds must stay different: tileMenuFollowsThePane expects the fisheye entry
        // enabled for FISH1 and disabled for CAM1.
        for (auto [id, kind] : {std::pair<const char*, uint32_t>{"FISH1", 0x5F000001u}, {"CAM1", 0x02000001u}}) {
            auto* p = new CtreeitemData;
            p->m_nNodeType = TreeNodeDevice;
            p->m_strID = id;
            p->m_nDevKind = kind;
            tree.AddTreeItem(p, true);
        }
        SetTreeHost(this);
    }
    // The destructor body runs before the tree member is destroyed, so the registration is
    // withdrawn while the tree still exists.
    ~FixtureTreeHost() override { SetTreeHost(nullptr); }
    QDevTreeView* MainDeviceTree() override { return &tree; }
    QDevTreeView tree;
};

} // namespace

// QtTest runs the private slots in the order they are declared, with init before and cleanup after
// each test. The platform login is shared by the whole run, while the live view, the clock and the
// simulated faults are set up anew for each test.
class PreviewWidgetTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
    }

    void cleanupTestCase()
    {
        StopPlatform();
    }

    // Puts back everything a test may have changed. The templates are written before the view is
    // built, because the view reads them when it is constructed, and several tests leave another
    // current template or a malformed one in Option.ini.
    void init()
    {
        WriteTemplates(m_folder.path());
        DeviceStatusTable& status = treeHost().DeviceStatus();
        status.Clear();
        for (const char* id : {"CAM1", "NVR1", "NVR12", "FISH1"})
            status.SetWord(id, DeviceStatusTable::OnlineBit);
        LiveViewScreenTable::Reset();
        // Time stands still unless a test adds to m_tick. A time-out therefore happens exactly
        // when a test asks for it, however slow the machine is.
        m_tick = 1000;
        ClientClock::SetTickSourceForTesting([this] { return m_tick.load(); });
        // Held deliveries and forced P2P failures are settings of the simulated platform, not of
        // the view, so they would carry over from the previous test if they were not undone here.
        pembrook::ResetShaping();
        pembrook::HoldDelivery(false);
        pembrook::SetP2PConnectDelay(50);
        pembrook::ClearCallLog();
        CurrentVoiceState() = VoiceState();
        pembrook::FailP2PConnects(false);
        m_view = new PreviewWidget;
        m_view->setObjectName("m_pVideoView");
        m_view->resize(800, 600);
        m_view->show();
        // A child widget counts as visible only when its parents are shown, so the checks on pane
        // visibility need the window on the display first.
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
        m_view->RebuildGrid();
    }

    // Brings the platform back to no open streams before the next test, which would otherwise see
    // this test's streams in its counts.
    void cleanup()
    {
        if (m_view)
            m_view->StopAllPreviews();
        // The streams are stopped before this, while the panes still exist, because the display
        // library draws into the panes' native windows.
        delete m_view;
        m_view = nullptr;
        pembrook::HoldDelivery(false);
        ClientClock::SetTickSourceForTesting({});
        // Streams end some time after the view has asked for it, so both counts are polled instead
        // of read once.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().p2p, 0, 20000);
    }

    // --- grid and templates ------------------------------------------------------------------

    void templatesLayOutThePanesAndFindViewLooksOnlyAtThem()
    {
        // init stored position 1 as the current template, which is the 4-pane one.
        QCOMPARE(m_view->GetPaneCount(), 4);
        QCOMPARE(m_view->Form()->cbxViewMode->itemText(1), QStringLiteral("窗口4"));
        // The view keeps PaneCount panes at all times; a template only decides how many of them
        // are shown.
        for (int i = 0; i < PreviewWidget::PaneCount; ++i)
            QCOMPARE(m_view->Pane(i)->isVisible(), i < 4);
        // Equal cells: the four panes share the frame evenly.
        QVERIFY(qAbs(m_view->Pane(0)->width() - m_view->Pane(1)->width()) <= 1);
        // The template lists its cells as row, column and spans. The second cell, 0,1,1,1, puts
        // pane 1 to the right of pane 0, and the third, 1,0,1,1, puts pane 2 below it.
        QVERIFY(m_view->Pane(1)->x() > m_view->Pane(0)->x());
        QVERIFY(m_view->Pane(2)->y() > m_view->Pane(0)->y());

        // With false as the last argument only a pane already showing the stream is returned. With
        // true a free pane is an acceptable answer, and the first one is taken.
        QVERIFY(!m_view->FindView("CAM1", "CAM1_0", false));
        QCOMPARE(m_view->FindView("CAM1", "CAM1_0", true), m_view->Pane(0));
        m_view->Pane(2)->SetDevId("CAM1");
        m_view->Pane(2)->SetStreamKey("CAM1_0");
        QCOMPARE(m_view->FindView("CAM1", "CAM1_0", false), m_view->Pane(2));
        // Pane 5 is not in the layout: look-ups never reach it.
        m_view->Pane(5)->SetDevId("NVR1");
        m_view->Pane(5)->SetStreamKey("NVR1_3");
        QVERIFY(!m_view->FindView("NVR1", "NVR1_3", false));
        // The ids were set by hand without starting a stream, so they are also cleared by hand to
        // make the panes free again.
        m_view->Pane(2)->SetDevId(QString());
        m_view->Pane(2)->SetStreamKey(QString());
        m_view->Pane(5)->SetDevId(QString());
        m_view->Pane(5)->SetStreamKey(QString());

        // Choosing a template also stores its position, which is read back here through a separate
        // QSettings object on the same file.
        m_view->SetViewModel(0);
        QCOMPARE(m_view->GetPaneCount(), 1);
        QVERIFY(m_view->Pane(0)->isVisible());
        QVERIFY(!m_view->Pane(1)->isVisible());
        QSettings ini(m_folder.path() + "/Option.ini", QSettings::IniFormat);
        QCOMPARE(ini.value("ViewModel/lastModelIndex").toInt(), 0);
    }

    void aStoredTemplatePositionOutsideTheListFallsBackToTheFirst()
    {
        // The file holds three templates, so the valid positions are 0 to 2 and 7 is out of range.
        // m_view was built from the valid file, so a second view is constructed to read this one.
        WriteTemplates(m_folder.path(), 7);
        PreviewWidget view;
        QCOMPARE(view.Form()->cbxViewMode->currentIndex(), 0);
        QCOMPARE(view.GetPaneCount(), 1);
    }

    void aMalformedTemplateLeavesTheFrameEmpty()
    {
        QSettings ini(m_folder.path() + "/Option.ini", QSettings::IniFormat);
        ini.setValue("ViewModel/m1", "4@2,2@1@1,1@0,0,1,1");  // row stretches too short
        // RebuildGrid reads the template from the file again, so the bad value has to be written
        // out first.
        ini.sync();
        m_view->RebuildGrid();
        // The four panes of the earlier layout must be hidden as well, not left standing in their
        // old places. Only the panes go; the view itself stays visible.
        for (int i = 0; i < PreviewWidget::PaneCount; ++i)
            QVERIFY(!m_view->Pane(i)->isVisible());
        QVERIFY(m_view->isVisible());
    }

    void swapsExchangePanesOfOneViewOnly()
    {
        // The pointers are kept because Pane(0) and Pane(3) name different widgets after the swap.
        QView* first = m_view->Pane(0);
        QView* last = m_view->Pane(3);
        const QRect firstPlace = first->geometry();
        const QRect lastPlace = last->geometry();
        m_view->SwapPanes(first, last);
        QCOMPARE(m_view->Pane(0), last);
        QCOMPARE(m_view->Pane(3), first);
        // The indexes change at once, but the layout may move the widgets only later, so the
        // geometry is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(last->geometry(), firstPlace, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(first->geometry(), lastPlace, 20000);

        // A swap between two views must leave both as they were. IndexOfPane gives -1 for a pane
        // that belongs to another view.
        PreviewWidget other;
        other.RebuildGrid();
        m_view->SwapPanes(m_view->Pane(1), other.Pane(1));
        QCOMPARE(m_view->IndexOfPane(other.Pane(1)), -1);
        QCOMPARE(other.IndexOfPane(other.Pane(1)), 1);
    }

    void doubleClicksMaximiseAndRestoreWithTheGuard()
    {
        // The clicks come at ticks 1000, 1030 and 1130. The first maximises the pane, the second
        // is 30 ms later and ignored, and the third is well past the 50 ms limit and restores the
        // layout.
        QView* pane = m_view->Pane(1);
        QTest::mouseDClick(pane->Tile(), Qt::LeftButton);
        QVERIFY(pane->m_bMaximized);
        QCOMPARE(m_view->FocusedPane(), pane);
        QVERIFY(!m_view->Pane(0)->isVisible());
        // Within 50 ms a second double click is dropped.
        m_tick += 30;
        QTest::mouseDClick(pane->Tile(), Qt::LeftButton);
        QVERIFY(pane->m_bMaximized);
        m_tick += 100;
        QTest::mouseDClick(pane->Tile(), Qt::LeftButton);
        QVERIFY(!pane->m_bMaximized);
        QVERIFY(m_view->Pane(0)->isVisible());
    }

    void aPressMovesTheFocusFrame()
    {
        QView* pane = m_view->Pane(2);
        // The press goes to the pane itself, at its edge, not to the tile inside it.
        QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(m_view->FocusedPane(), pane);
        const QImage focused = pane->grab().toImage();
        const QImage other = m_view->Pane(0)->grab().toImage();
        QCOMPARE(focused.pixelColor(1, 1), QColor(248, 5, 251));
        QCOMPARE(other.pixelColor(0, 0), QColor(177, 187, 195));
        QCOMPARE(other.pixelColor(other.width() - 1, other.height() - 1), QColor(177, 187, 195));
    }

    // --- relayed and P2P streams ---------------------------------------------------------------

    void relayedStartPlaysThenHandsOverToP2P()
    {
        // The arguments are close, device, channel, stream and pane. A true first argument closes,
        // and without a pane the view picks a free one, here pane 0.
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QCOMPARE(pane->GetDevId(), QString("CAM1"));
        // StreamState describes the relayed stream and P2PState the P2P one. For both, -1 means
        // none, 0 means requested and 1 means playing.
        QCOMPARE(pane->StreamState(), 0);
        QVERIFY(pane->Tile()->IsWaitMsgShown());
        QCOMPARE(pane->Tile()->WaitMsgText(), QStringLiteral("正在连接设备..."));
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), 1, 20000);
        QCOMPARE(pane->StreamState(), -1);
        QCOMPARE(pane->GetStreamKey(), QString("CAM1_0"));
        QVERIFY(!pane->Tile()->IsWaitMsgShown());
        // The relayed stream is closed only after the P2P stream has been requested, so the pane
        // has a source during the change. A missing call has index -1 and fails the comparison
        // too.
        const QStringList calls = CallNames();
        const int open = calls.indexOf("IPNC_OpenStream");
        const int p2p = calls.indexOf("IPNC_RequestP2PStream");
        const int closed = calls.indexOf("IPNC_CloseStream");
        QVERIFY2(open >= 0 && p2p > open && closed > p2p, qPrintable(calls.join(',')));
        QVERIFY(DeviceStatusTable::PreviewMask(0) & treeHost().DeviceStatus().Word("CAM1"));
        // The device now goes straight to P2P: the same stream in another pane needs no request.
        pembrook::ClearCallLog();
        m_view->PreviewSlot(false, "CAM1", 0, 1, m_view->Pane(3));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(3)->P2PState(), 1, 20000);
        QCOMPARE(CountOf(CallNames(), "IPNC_RequestP2PStream"), 0);
        QCOMPARE(CountOf(CallNames(), "IPNC_OpenStream"), 0);
    }

    void aFailedP2PRequestLeavesTheRelayedStreamPlaying()
    {
        pembrook::FailNextP2PConnect();  // one request fails
        m_view->PreviewSlot(false, "NVR1", 2, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QTRY_COMPARE_WITH_TIMEOUT(pane->StreamState(), 1, 20000);
        // P2PState is -1 before any request as well as after a failed one. Waiting for the call
        // first keeps the next check from passing too early.
        QTRY_VERIFY_WITH_TIMEOUT(CallNames().contains("IPNC_RequestP2PStream"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), -1, 20000);
        QCOMPARE(pane->StreamState(), 1);
        QCOMPARE(pane->GetStreamKey(), QString("NVR1_2"));
        // A refused connection removes its session entry, unlike a request that times out, whose
        // entry stays.
        QCOMPARE(P2PSessionTable::Instance().sessions.size(), 0);
    }

    void aRelayedStartTimesOutAfter15Seconds()
    {
        // Delivery is held before the start, so the stream cannot begin to play and the request
        // stays open until its time-out.
        pembrook::HoldDelivery(true);
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QTRY_VERIFY_WITH_TIMEOUT(CallNames().contains("IPNC_OpenStream"), 20000);
        CNormalSendBuffer* start = PendingRequest("CAM1");
        QVERIFY(start);
        // The request was made at tick 1000. At 16000 exactly 15000 ms have passed, which is still
        // in time; one more tick makes it 15001 and ends it.
        m_tick += 15000;
        // Without proof that the check ran at this tick, an unchanged state would show nothing
        // about the limit.
        QVERIFY(TimeoutCheckRan(start));
        QCOMPARE(pane->StreamState(), 0);  // not before more than 15000 ms
        m_tick += 1;
        QTRY_VERIFY_WITH_TIMEOUT(pane->IsFree(), 20000);
        QVERIFY(!pane->Tile()->IsWaitMsgShown());
        QTRY_VERIFY_WITH_TIMEOUT(CallNames().contains("IPNC_CloseStream"), 20000);
        // Everything under way is let through first, so that a late answer has had its chance to
        // cause a P2P request before the log is checked for none.
        QVERIFY(AnswersDelivered());
        QVERIFY(!CallNames().contains("IPNC_RequestP2PStream"));
    }

    void aP2PRequestTimesOutAfter30SecondsAndTheEntryStays()
    {
        // The device connects only after the request has timed out.
        pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), 0, 20000);
        QCOMPARE(pane->StreamState(), 1);
        QCOMPARE(pembrook::HeldAnswers(), 1);
        // From tick 1000 this makes 30001 ms, just over the limit of the P2P request. The relayed
        // start was answered long before, so its shorter limit no longer applies.
        m_tick += 30001;
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), -1, 20000);
        QCOMPARE(pane->StreamState(), 1);  // the relayed stream plays on
        // The session key is made of device, channel and stream: CAM1, channel 0, stream 1.
        QVERIFY(P2PSessionTable::Instance().sessions.contains("CAM1-0-1"));
        // The late connection is dropped: the pane plays the relayed stream on, the entry stays.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        QCOMPARE(pane->P2PState(), -1);
        QCOMPARE(pane->StreamState(), 1);
        QVERIFY(P2PSessionTable::Instance().sessions.contains("CAM1-0-1"));
    }

    void aP2PPlayTimesOutAfter15Seconds()
    {
        // The P2P connection comes once delivery is held: no P2P picture follows it.
        pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QTRY_COMPARE_WITH_TIMEOUT(pane->StreamState(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 1, 20000);
        pembrook::HoldDelivery(true);
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        // The play request must exist before the clock moves. If it started after the jump, its 15
        // seconds would be counted from the new tick and it would not time out.
        QTRY_VERIFY_WITH_TIMEOUT(pane->m_nP2PPlayRequest != 0, 20000);
        m_tick += 15001;
        // A play time-out frees the whole pane, whereas a P2P request that times out leaves the
        // relayed stream playing.
        QTRY_VERIFY_WITH_TIMEOUT(pane->IsFree(), 20000);
        QCOMPARE(pane->m_nP2PPlayRequest, 0u);
    }

    void switchingTheStreamInPlaceKeepsThePanePlaying()
    {
        // This makes P2P connections fail until it is switched off again, which keeps the pane on
        // the relayed stream for the rest of the test.
        pembrook::FailP2PConnects(true);
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);
        QView* pane = m_view->Pane(0);
        QTRY_COMPARE_WITH_TIMEOUT(pane->StreamState(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pane->P2PState(), -1, 20000);
        pembrook::ClearCallLog();
        m_view->PreviewSlot(false, "CAM1", 0, 1, nullptr);  // the same stream: nothing
        QVERIFY(CallNames().isEmpty());
        // Only the stream changes, from 1 to 0. The state is read straight after the call: it has
        // to stay at 1 and not drop back to 0 with the waiting text.
        m_view->PreviewSlot(false, "CAM1", 0, 0, nullptr);
        QCOMPARE(pane->m_nStream, 0);
        QCOMPARE(pane->StreamState(), 1);
        QVERIFY(!pane->Tile()->IsWaitMsgShown());
        QTRY_VERIFY_WITH_TIMEOUT(CallNames().contains("IPNC_OpenStream"), 20000);
        // The key CAM1_0 holds the device and the channel but not the stream, so the look-up finds
        // the same pane after the switch.
        QCOMPARE(m_view->FindView("CAM1", "CAM1_0", true), pane);
    }

    void closingFromTheTreeClosesTheChannelEverywhere()
    {
        pembrook::FailP2PConnects(true);
        // A stream still opening takes no second window: the second pane joins once it plays.
        for (int i : {0, 1}) {
            m_view->PreviewSlot(false, "CAM1", 0, 1, m_view->Pane(i));
            QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(i)->StreamState(), 1, 20000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_view->Pane(0)->P2PState() == -1 && m_view->Pane(1)->P2PState() == -1, 20000);
        // From anywhere but the tree, a -1 selector detaches only the pane it names.
        m_view->PreviewSlot(false, "CAM1", 0, -1, m_view->Pane(1));
        QVERIFY(m_view->Pane(1)->IsFree());
        QCOMPARE(m_view->Pane(0)->StreamState(), 1);

        m_view->PreviewSlot(false, "CAM1", 0, 1, m_view->Pane(1));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(1)->StreamState(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(1)->P2PState(), -1, 20000);
        QDevTreeView tree;
        // Both ends live in one thread, so the slot has finished when emit returns and the panes
        // can be checked at once. QOverload picks the overload with these five parameters.
        connect(&tree, QOverload<bool, QString, int, int, QView*>::of(&QDevTreeView::PreViewSignal), m_view,
                QOverload<bool, QString, int, int, QView*>::of(&PreviewWidget::PreviewSlot));
        emit tree.PreViewSignal(false, "CAM1", 0, -1, nullptr);
        QVERIFY(m_view->Pane(0)->IsFree());
        QVERIFY(m_view->Pane(1)->IsFree());
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    void previewBitStaysWhileAnotherPanePlaysTheChannel()
    {
        pembrook::FailP2PConnects(true);
        for (int i : {0, 1}) {
            m_view->PreviewSlot(false, "NVR1", 1, 1, m_view->Pane(i));
            QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(i)->StreamState(), 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(i)->P2PState(), -1, 20000);
        }
        DeviceStatusTable& status = treeHost().DeviceStatus();
        // Nobody is listening in this test, so the listen bit is set by hand to see when closing
        // clears it.
        status.ModifyExisting("NVR1", [](quint64 w) { return w | DeviceStatusTable::ListenMask(1); });
        const quint64 bits = DeviceStatusTable::PreviewMask(1) | DeviceStatusTable::ListenMask(1);
        QCOMPARE(status.Word("NVR1") & bits, bits);
        // Pane 1 still plays channel 1, so closing pane 0 must leave both bits. Closing pane 1,
        // the last one, clears the preview and the listen bit, while the online bit stays.
        m_view->PreviewSlot(true, "NVR1", 1, 1, m_view->Pane(0));
        QCOMPARE(status.Word("NVR1") & bits, bits);
        m_view->PreviewSlot(true, "NVR1", 1, 1, m_view->Pane(1));
        QCOMPARE(status.Word("NVR1") & bits, 0ull);
        QCOMPARE(status.Word("NVR1") & DeviceStatusTable::OnlineBit, DeviceStatusTable::OnlineBit);
    }

    void suspendingPausesEachDeviceOnce()
    {
        const std::pair<const char*, int> streams[] = {{"NVR1", 0}, {"NVR1", 1}, {"CAM1", 0}};
        pembrook::FailP2PConnects(true);
        for (int i = 0; i < 3; ++i) {
            m_view->PreviewSlot(false, streams[i].first, streams[i].second, 1, m_view->Pane(i));
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_view->Pane(0)->StreamState() == 1 && m_view->Pane(1)->StreamState() == 1 &&
                                     m_view->Pane(2)->StreamState() == 1,
                                 20000);
        // Panes 0 and 1 both show NVR1, so only pane 0 carries the mark for that device, and pane
        // 2 carries it for CAM1.
        m_view->SuspendAll(true);
        QVERIFY(m_view->Pane(0)->m_bSuspended);
        QVERIFY(!m_view->Pane(1)->m_bSuspended);
        QVERIFY(m_view->Pane(2)->m_bSuspended);
        m_view->SuspendAll(false);
        QVERIFY(!m_view->Pane(0)->m_bSuspended && !m_view->Pane(2)->m_bSuspended);
    }

    void closingADeviceLeavesDevicesWithLongerIds()
    {
        // NVR1 is the beginning of NVR12, so a comparison by prefix would close both devices.
        m_view->PreviewSlot(false, "NVR1", 0, 1, m_view->Pane(0));
        m_view->PreviewSlot(false, "NVR12", 0, 1, m_view->Pane(1));
        QTRY_VERIFY_WITH_TIMEOUT(m_view->Pane(0)->P2PState() == 1 && m_view->Pane(1)->P2PState() == 1, 20000);
        // Channel -1 stands for all channels of the device.
        m_view->PreviewSlot(true, "NVR1", -1, 0, nullptr);
        QVERIFY(m_view->Pane(0)->IsFree());
        QCOMPARE(m_view->Pane(1)->P2PState(), 1);
        QVERIFY(P2PSessionTable::Instance().sessions.contains("NVR12-0-1"));
    }

    void aLateStartResultLeavesAReusedPaneAlone()
    {
        pembrook::HoldDelivery(true);
        QView* pane = m_view->Pane(0);
        m_view->PreviewSlot(false, "CAM1", 0, 1, pane);
        CNormalSendBuffer* start = PendingRequest("CAM1");
        QVERIFY(start);
        // The id is copied because the request must not be used after the close that follows.
        const uint64_t first = start->m_nRequestID;
        m_view->PreviewSlot(true, "CAM1", 0, 1, pane);
        QVERIFY(pane->IsFree());
        m_view->PreviewSlot(false, "NVR1", 3, 1, pane);
        QCOMPARE(pane->GetStreamKey(), QString("NVR1_3"));
        // The library reports the first start late, as failed: it closes its own channel, and the
        // pane keeps the stream it shows now.
        pembrook::ClearCallLog();
        // The callback's user pointer carries the request id as a number, not an address. A late
        // result can thus be looked up by id and dropped when the id is gone, even though the pane
        // now serves another start.
        PreviewWidget::StartPreViewCallback(-1, nullptr, reinterpret_cast<void*>(uintptr_t(first)));
        QVERIFY(AnswersDelivered());  // the result, and the close it makes
        QCOMPARE(pane->GetStreamKey(), QString("NVR1_3"));
        // The start for NVR1 is still unanswered because delivery is held, so 0 is its own state.
        // Had the late failure been applied to the pane, it would have lost its stream.
        QCOMPARE(pane->StreamState(), 0);
        QVERIFY(!CallNames().contains("IPNC_RequestP2PStream"));
        // A result for an id that is gone is dropped.
        PreviewWidget::StartPreViewCallback(0, nullptr, reinterpret_cast<void*>(uintptr_t(first)));
        QVERIFY(AnswersDelivered());
        QCOMPARE(pane->StreamState(), 0);
    }

    void advertisementPicturesStopAndRestoreTheStreams()
    {
        pembrook::FailP2PConnects(true);
        m_view->PreviewSlot(false, "CAM1", 0, 1, m_view->Pane(0));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(0)->StreamState(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(0)->P2PState(), -1, 20000);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::red);
        m_view->ShowAdImage(picture);
        QVERIFY(m_view->Pane(0)->IsFree());
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(3)->Tile()->CurrentPicture().pixelColor(0, 0), QColor(Qt::red), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
        const RememberedStream* remembered = m_view->Pane(0)->Remembered();
        QVERIFY(remembered);
        QCOMPARE(remembered->deviceId, QString("CAM1"));
        // The panes are already free by now, so remembering again would replace CAM1 with nothing
        // and leave no stream to restore.
        m_view->ShowAdImage(picture);  // a second picture remembers nothing new
        QCOMPARE(m_view->Pane(0)->Remembered()->deviceId, QString("CAM1"));
        m_view->RestoreAfterAd();
        QCOMPARE(m_view->Pane(0)->GetStreamKey(), QString("CAM1_0"));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(0)->StreamState(), 1, 20000);
        // The remembered entry still exists after the restore but names no device, so it cannot be
        // started a second time.
        QVERIFY(m_view->Pane(0)->Remembered()->deviceId.isEmpty());
    }

    // --- tile -------------------------------------------------------------------------------

    void tileFitsPicturesWithoutEnlarging_data()
    {
        QTest::addColumn<QSize>("tile");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("painted");
        // The picture is scaled by 352/704 = 0.5 to 352x288 and centred: (600 - 288) / 2 = 156
        // above it.
        QTest::newRow("width too small") << QSize(352, 600) << QSize(704, 576) << QRect(0, 156, 352, 288);
        QTest::newRow("height too small") << QSize(1000, 300) << QSize(704, 576) << QRect(317, 0, 366, 300);
        // The ratios are 400/704 = 0.57 and 200/576 = 0.35. The smaller one decides, so the
        // picture takes the full height.
        QTest::newRow("both too small") << QSize(400, 200) << QSize(704, 576) << QRect(78, 0, 245, 200);
        QTest::newRow("both, width decides") << QSize(352, 400) << QSize(704, 576) << QRect(0, 56, 352, 288);
        // A picture that fits keeps its size and is only centred: (800 - 320) / 2 = 240 and (600 -
        // 240) / 2 = 180.
        QTest::newRow("fits") << QSize(800, 600) << QSize(320, 240) << QRect(240, 180, 320, 240);
    }
    void tileFitsPicturesWithoutEnlarging()
    {
        QFETCH(QSize, tile);
        QFETCH(QSize, picture);
        QFETCH(QRect, painted);
        QCOMPARE(QVideoWidget::PaintedRect(tile, picture), painted);
    }

    void tileForwardsWheelAndLeftReleaseToItsWindow()
    {
        QVideoWidget* tile = m_view->Pane(0)->Tile();
        const HWND window = HWND(tile->WindowHandle());
        // The returned binding is needed to put the tile's own handler back at the end.
        const platform::message::WindowBinding saved =
            platform::message::Subclass(window, &RecordMessage, nullptr);
        {
            std::lock_guard<std::mutex> lock(g_messagesMutex);
            g_messages.clear();
        }
        // The right release comes first on purpose: if it were forwarded, it would be the first
        // entry and the count would be three.
        QTest::mouseRelease(tile, Qt::RightButton, {}, QPoint(5, 6));
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(7, 9));
        QWheelEvent wheel(QPointF(3, 3), tile->mapToGlobal(QPointF(3, 3)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile, &wheel);
        // The forwarded messages must reach the recorder before the old handler returns.
        platform::message::Flush();
        platform::message::Restore(window, saved);
        std::lock_guard<std::mutex> lock(g_messagesMutex);
        QCOMPARE(g_messages.size(), size_t(2));
        QCOMPARE(std::get<0>(g_messages[0]), QVideoWidget::ButtonReleaseMessage);
        // A release carries x in wParam and y in lParam; the wheel message carries its vertical
        // delta in lParam.
        QCOMPARE(std::get<1>(g_messages[0]), 7L);
        QCOMPARE(std::get<2>(g_messages[0]), 9L);
        QCOMPARE(std::get<0>(g_messages[1]), QVideoWidget::WheelMessage);
        QCOMPARE(std::get<2>(g_messages[1]), -120L);
    }

    void tileMenuFollowsThePane()
    {
        // The host registers itself for this test only, and its status words are set separately
        // from the ones init wrote.
        FixtureTreeHost host;
        host.DeviceStatus().SetWord("FISH1", DeviceStatusTable::OnlineBit | DeviceStatusTable::RecordMask(0));
        host.DeviceStatus().SetWord("CAM1", DeviceStatusTable::OnlineBit);
        QView* pane = m_view->Pane(0);
        // Turns the menu into text that is easy to compare: a plus for an enabled entry, a minus
        // for a disabled one, and no separators.
        auto entries = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    out << QStringLiteral("%1%2").arg(a->isEnabled() ? "+" : "-", a->text());
            return out;
        };
        // A free pane has nothing to preview, record or close, so full screen is the only enabled
        // entry.
        QCOMPARE(entries(pane->Tile()->PrepareContextMenu()),
                 (QStringList{"-", "-开始录像(设备所有通道)", "-关闭设备流(所有)", "+全屏显示(&F)", "-鱼眼镜头特效"}));
        pane->SetDevId("FISH1");
        pane->SetStreamKey("FISH1_0");
        pane->m_nStream = 1;
        QCOMPARE(entries(pane->Tile()->PrepareContextMenu()),
                 (QStringList{"+预览通道", "+停止通道本地录像", "+停止预览", "+全屏显示(&F)", "+鱼眼镜头特效"}));
        pane->SetDevId("CAM1");
        pane->SetStreamKey("CAM1_0");
        QCOMPARE(entries(pane->Tile()->PrepareContextMenu()),
                 (QStringList{"+预览通道", "+开始通道本地录像", "+停止预览", "+全屏显示(&F)", "-鱼眼镜头特效"}));
        // The main stream is offered only for a single pane: the first template, maximised or full screen.
        QMenu* menu = pane->Tile()->PrepareContextMenu();
        QVERIFY(!menu->actions().first()->menu()->actions().first()->isEnabled());
        m_view->SetViewModel(0);
        // Preparing again updates the same menu object, which is why the earlier pointer shows the
        // new state.
        pane->Tile()->PrepareContextMenu();
        QVERIFY(menu->actions().first()->menu()->actions().first()->isEnabled());
        pane->SetDevId(QString());
        pane->SetStreamKey(QString());
    }

    // --- drags and drops ---------------------------------------------------------------------

    void paneDragsCountOnlyFromPanesOfThisProcess()
    {
        QView* source = m_view->Pane(1);
        QMimeData mime;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // A pane drag carries the pane's address as a number. It counts only if the drag's source
        // is that same pane and the pane belongs to a known live view.
        out << QVariant(qlonglong(quintptr(source)));
        mime.setData("DragData_Type_View", bytes);
        // Enters the view in the screen table, so that its panes are known as panes of a live
        // view.
        LiveViewScreenTable::Fill(m_view);
        QCOMPARE(QView::DraggedPane(&mime, source), source);
        QVERIFY(!QView::DraggedPane(&mime, nullptr));           // a drag from elsewhere
        QVERIFY(!QView::DraggedPane(&mime, m_view->Pane(2)));   // started from another pane
        QView stray(nullptr);
        QByteArray strayBytes;
        QDataStream strayOut(&strayBytes, QIODevice::WriteOnly);
        strayOut << QVariant(qlonglong(quintptr(&stray)));
        mime.setData("DragData_Type_View", strayBytes);
        QVERIFY(!QView::DraggedPane(&mime, &stray));             // not a pane of a live view
    }

    void foreignDropsChangeNothing()
    {
        QView* pane = m_view->Pane(0);
        QMimeData mime;
        mime.setData(treedrag::CameraFormat, treedrag::Pack("CAM1", 0));
        // The event is sent without a running drag, so it has no source widget, just like a drop
        // from another program.
        QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &drop);
        QVERIFY(!drop.isAccepted());
        QVERIFY(pane->IsFree());
        QVERIFY(CallNames().isEmpty());
    }

    // --- focus and screens -------------------------------------------------------------------

    void selectingAPlayingChannelFocusesItsPane()
    {
        m_view->PreviewSlot(false, "NVR1", 2, 1, m_view->Pane(3));
        QTRY_COMPARE_WITH_TIMEOUT(m_view->Pane(3)->P2PState(), 1, 20000);
        LiveViewScreenTable::Fill(m_view);
        // The slot gets a tree item, not a stream key. Device NVR1 with channel 2 leads to the
        // pane showing NVR1_2, which is pane 3.
        CtreeitemData channel;
        channel.m_nNodeType = TreeNodeChannel;
        channel.m_strID = "NVR1";
        channel.m_nNumber = 2;
        m_view->SetFocusViewSlot(&channel);
        QCOMPARE(m_view->FocusedPane(), m_view->Pane(3));
        QVERIFY(m_view->Form()->m_pBtnListen->isEnabled());
        QVERIFY(m_view->Form()->m_pBtnLocalRecord->isEnabled());
        // A channel that no pane shows disables the listen button but leaves the focus where it
        // was.
        channel.m_nNumber = 3;  // shown nowhere
        m_view->SetFocusViewSlot(&channel);
        QVERIFY(!m_view->Form()->m_pBtnListen->isEnabled());
        QCOMPARE(m_view->FocusedPane(), m_view->Pane(3));
    }

    void oneScreenOpensNoExtraWindow()
    {
        // The private display has a single screen, so the table must end up with just the main
        // live view.
        m_view->ShowMutilScreenMenuSlot();
        QCOMPARE(LiveViewScreenTable::LiveViews().size(), 1);
        QCOMPARE(LiveViewScreenTable::Entries()[0].window.data(), static_cast<QWidget*>(GetPreviewWidget()));
    }

    void volumeShowsOnEveryScreen()
    {
        LiveViewScreenTable::Fill(m_view);
        // The volume runs from 0 to 65535 and is shown as 0 to 100. The box is checked at full
        // volume and unchecked at zero.
        m_view->SetVolumeOnAllScreens(65535);
        QCOMPARE(m_view->Form()->m_pLeVolume->text(), QStringLiteral("100"));
        QVERIFY(m_view->Form()->m_pCbxMuteEnable->isChecked());
        m_view->SetVolumeOnAllScreens(0);
        QVERIFY(!m_view->Form()->m_pCbxMuteEnable->isChecked());
        QCOMPARE(m_view->Form()->m_pLeVolume->text(), QStringLiteral("0"));
    }

private:
    // The live view's pending request for the device (a start not yet answered), or null.
    CNormalSendBuffer* PendingRequest(const QString& devId) const
    {
        // Requests are children of the view, so they are found through the object tree. One
        // without an id is passed over, and the view keeps ownership of the one returned.
        for (CNormalSendBuffer* r : m_view->findChildren<CNormalSendBuffer*>())
            if (r->m_strDevID == devId && r->m_nRequestID)
                return r;
        return nullptr;
    }

    QTemporaryDir m_folder;
    PreviewWidget* m_view = nullptr;
    // Atomic, so the clock may be read from another thread while a test moves it.
    std::atomic<uint32_t> m_tick{1000};
};

int main(int argc, char** argv)
{
    // The display must be running before QApplication connects to it. Declared first, it is also
    // destroyed last, after the application has let go of it.
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    // Qt chooses its platform plugin when QApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PreviewWidgetTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PreviewWidgetTest.moc"
