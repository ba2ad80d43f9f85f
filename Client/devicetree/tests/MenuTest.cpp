// The device tree's context menus and live actions: which entries a right click shows, enables
// and labels, and what the stream actions, clicks and drags send to the live view.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "DeviceStatusTable.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TestTreeHost.h"
#include "TreeDragData.h"
#include "TreeItemRole.h"

// The panes live in the live view, which the tree does not link; its signals only pass them on.
class QView {};

namespace {

// The id doubles as the display name, and the channel names count from zero: Device("NVR1", kind,
// 4) gets ch0 to ch3.
CtreeitemData* Device(const QString& id, uint32_t kind, int channels) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = TreeNodeDevice;
    p->m_strID = id;
    p->m_strName = id;
    p->m_nDevKind = kind;
    for (int c = 0; c < channels; ++c)
        p->m_listExtra << QStringLiteral("ch%1").arg(c);
    return p;
}

// Builds a rights text of 69 characters, so the valid positions run from 0 to 68. Rights({56}) is
// all '0' except for a '1' at position 56, and Rights({}) is 69 zeros, not an empty text.
QString Rights(std::initializer_list<int> granted) {
    QString text(69, QLatin1Char('0'));
    for (int n : granted)
        text[n] = QLatin1Char('1');
    return text;
}

// What a view's PreViewSignal carried, one "close:id:channel:stream" per emission.
struct PreviewRecorder {
    // The lambda keeps this recorder's address while the connection lives as long as the view. The
    // view must therefore emit nothing after the recorder has gone out of scope.
    explicit PreviewRecorder(QDevTreeView* view) {
        QObject::connect(view, QOverload<bool, QString, int, int, QView*>::of(&QDevTreeView::PreViewSignal), view,
                         [this](bool close, const QString& id, int channel, int stream, QView*) {
                             // The bool is written as 0 or 1, so opening stream 1 of channel 3 on
                             // NVR1 is recorded as "0:NVR1:3:1" and closing it as "1:NVR1:3:1".
                             emitted << QStringLiteral("%1:%2:%3:%4").arg(close).arg(id).arg(channel).arg(stream);
                         });
    }
    QStringList emitted;
};

}  // namespace

// Qt Test calls init() before and cleanup() after each test and each data row. Every run gets a
// new view, while the static host carries over and has to be put back by init().
class MenuTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_folder.isValid());
        // The settings file sits in a temporary folder that lives as long as the test object, so a
        // value written by one test is still there for the next.
        host.optionIni = m_folder.filePath("Option.ini");
        host.userType = 1;
        host.viewMode = false;
        host.rights = Rights({54, 56, 57, 66, 68});
        host.paneCount = 0;
        host.shownChannels.clear();
        host.talkingTo.clear();
        // With the table cleared a device counts as offline until a test sets its OnlineBit.
        host.DeviceStatus().Clear();
        view = new QDevTreeView;
        view->InitModel(false);
        view->ResetModel({QStringLiteral("设备")}, true, true);
        // The height leaves empty space under the four device rows and their seven channel rows,
        // which the click at y = 590 relies on.
        view->resize(400, 600);
        host.currentList = view;
        host.liveViewTree = nullptr;
        view->AddTreeItem(Device("NVR1", 0x01000004, 4), true);
        view->AddTreeItem(Device("FISH", 0x5F000001, 1), true);
        view->AddTreeItem(Device("SENSOR", 0x81000001, 1), true);
        view->AddTreeItem(Device("DOOR", 0x83000001, 1), true);
        // visualRect() gives an empty rectangle for a row under a collapsed parent, so the channel
        // rows must be expanded before a test can aim at them.
        view->expandAll();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    void cleanup() {
        delete view;
        view = nullptr;
        // The static host outlives the view, so its pointer is cleared along with it.
        host.currentList = nullptr;
    }

    void everyViewCarriesTheThirtyActions() {
        // The upper bound is exclusive: ActCleanAlarmMessage itself is not looked up.
        for (int a = QDevTreeView::ActMainStream; a < QDevTreeView::ActCleanAlarmMessage; ++a)
            QVERIFY2(view->Action(QDevTreeView::MenuAction(a)), qPrintable(QString::number(a)));
        QCOMPARE(view->Action(QDevTreeView::ActArmAway)->text(), QStringLiteral("外出布防"));
        QCOMPARE(view->Action(QDevTreeView::ActAiSwitch)->text(), QStringLiteral("电器开关控制"));
        QCOMPARE(view->HeaderMenu()->actions().size(), 2);
    }

    void emptySpaceOpensNothing() {
        // Starts as true so that the check below proves the call writes false, rather than leaving
        // the flag alone.
        bool passedOn = true;
        QVERIFY(!view->PrepareContextMenu(QPoint(5, 590), &passedOn));
        QVERIFY(!passedOn);
    }

    void deviceRules_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<qulonglong>("word");
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("rights");
        // visible: config, talk, download, switch, door, modify, delete, record; enabled: preview,
        // away, home, disarm
        QTest::addColumn<QString>("expected");
        // Qt Test requires streamed values to have exactly the column's type, hence a qulonglong
        // here and the cast of 0 in the offline row.
        const qulonglong online = DeviceStatusTable::OnlineBit;
        const QString all = Rights({54, 56, 57, 66, 68});
        QTest::newRow("online recorder, super user") << "NVR1" << online << 1 << all << "11110111|1111";
        QTest::newRow("operations user may not delete") << "NVR1" << online << 3 << all << "11110101|1111";
        // Offline takes away config, talk and record, the first, second and eighth characters.
        // Download, switch, modify and delete stay visible.
        QTest::newRow("offline: no streams, no arming") << "NVR1" << qulonglong(0) << 1 << all << "00110110|0000";
        // Only position 56 is granted, which keeps download visible while config, talk and switch
        // disappear. Modify, delete, record and the arming entries do not change.
        QTest::newRow("without rights 57 66 68") << "NVR1" << online << 1 << Rights({56}) << "00100111|1111";
        // With three characters, position 56 lies past the end and counts as not granted, so
        // download is hidden as well.
        QTest::newRow("rights text too short") << "NVR1" << online << 1 << QStringLiteral("111") << "00000111|1111";
        QTest::newRow("armed away") << "NVR1" << (online | DeviceStatusTable::ArmedAwayBit) << 1 << all
                                    << "11110111|1001";
        // From armed at home a device can still go to armed away, so only the home entry is
        // disabled. Armed away, in the row above, disables both arming entries and leaves disarm.
        QTest::newRow("armed at home") << "NVR1" << (online | DeviceStatusTable::ArmedAtHomeBit) << 1 << all
                                       << "11110111|1101";
        QTest::newRow("sensor hub has no streams") << "SENSOR" << online << 1 << all << "11110110|0111";
        QTest::newRow("access control shows doors") << "DOOR" << online << 1 << all << "11111111|1111";
    }
    void deviceRules() {
        QFETCH(QString, device);
        QFETCH(qulonglong, word);
        QFETCH(int, userType);
        QFETCH(QString, rights);
        QFETCH(QString, expected);
        host.userType = userType;
        host.rights = rights;
        host.DeviceStatus().SetWord(device, word);
        const QModelIndex row = view->FindDevIndex(device);
        QVERIFY(row.isValid());
        QMenu* menu = view->PrepareContextMenu(view->visualRect(row).center());
        QVERIFY(menu);
        // The flags are read from the actions themselves, so the menu never has to be opened.
        auto shown = [&](QDevTreeView::MenuAction a) { return view->Action(a)->isVisible() ? '1' : '0'; };
        auto on = [&](QDevTreeView::MenuAction a) { return view->Action(a)->isEnabled() ? '1' : '0'; };
        QString got;
        for (auto a : {QDevTreeView::ActRemoteDevCfg, QDevTreeView::ActTalk, QDevTreeView::ActRemoteDownload,
                       QDevTreeView::ActAiSwitch, QDevTreeView::ActDoorManagement, QDevTreeView::ActModifyDevice,
                       QDevTreeView::ActDeleteDevice, QDevTreeView::ActRecord})
            got += shown(a);
        got += '|';
        // The preview entry is found by its place, so it must stay the first in the menu.
        got += menu->actions().first()->isEnabled() ? '1' : '0';
        for (auto a : {QDevTreeView::ActArmAway, QDevTreeView::ActArmHome, QDevTreeView::ActDisarm})
            got += on(a);
        QCOMPARE(got, expected);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("预览(设备所有通道)"));
    }

    void channelRowsLabelRecordingByTheirOwnBit() {
        // Only channel 2 has its record bit set. The loop visits channel 1 first and then 2, so
        // the label must change from start to stop between two calls on the same action.
        host.DeviceStatus().SetWord("NVR1", DeviceStatusTable::OnlineBit | DeviceStatusTable::RecordMask(2));
        const QModelIndex nvr = view->FindDevIndex("NVR1");
        for (int channel : {1, 2}) {
            const QModelIndex row = view->model()->index(channel, 0, nvr);
            QMenu* menu = view->PrepareContextMenu(view->visualRect(row).center());
            QVERIFY(menu);
            QCOMPARE(view->Action(QDevTreeView::ActRecord)->text(),
                     channel == 2 ? QStringLiteral("停止通道本地录像") : QStringLiteral("开始通道本地录像"));
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("预览通道"));
            QVERIFY(view->Action(QDevTreeView::ActRemotePlayback)->isVisible());
            QVERIFY(view->Action(QDevTreeView::ActLocalPlayback)->isVisible());
            QVERIFY(!view->Action(QDevTreeView::ActArmAway)->isEnabled());
        }
        host.rights = Rights({});
        // The actions are shared by all rows and updated by each call, so the menu has to be
        // prepared again before the new rights show.
        view->PrepareContextMenu(view->visualRect(view->model()->index(0, 0, nvr)).center());
        QVERIFY(!view->Action(QDevTreeView::ActRemotePlayback)->isVisible());
    }

    void talkEntryFollowsTheOpenTalk() {
        host.DeviceStatus().SetWord("NVR1", DeviceStatusTable::OnlineBit);
        const QPoint at = view->visualRect(view->FindDevIndex("NVR1")).center();
        view->PrepareContextMenu(at);
        QCOMPARE(view->Action(QDevTreeView::ActTalk)->text(), QStringLiteral("开始对讲"));
        // The text changes only when the menu is prepared again, hence the second call at the same
        // point.
        host.talkingTo = "NVR1";
        view->PrepareContextMenu(at);
        QCOMPARE(view->Action(QDevTreeView::ActTalk)->text(), QStringLiteral("停止对讲"));
    }

    void restrictedViewShowsOnlyArmingAndModify() {
        host.viewMode = true;
        host.userType = 5;
        host.DeviceStatus().SetWord("NVR1", DeviceStatusTable::OnlineBit);
        QMenu* menu = view->PrepareContextMenu(view->visualRect(view->FindDevIndex("NVR1")).center());
        QVERIFY(menu);
        // Texts are gathered in menu order, so the comparison checks the order of the four entries
        // as well as the selection.
        QStringList visible;
        for (QAction* a : menu->actions())
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"修改设备资料", "外出布防", "在家布防", "撤防"}));
    }

    void liveViewTreeUsesTheCurrentListsRow() {
        QDevTreeView live;
        live.InitModel(false);
        live.ResetModel({QStringLiteral("x")}, true, true);
        live.AddTreeItem(Device("NVR1", 0x01000004, 4), true);
        live.AddTreeItem(Device("ONLYHERE", 0x01000001, 1), true);
        live.expandAll();
        live.resize(300, 300);
        live.show();
        host.liveViewTree = &live;
        host.DeviceStatus().SetWord("NVR1", DeviceStatusTable::OnlineBit);
        host.DeviceStatus().SetWord("ONLYHERE", DeviceStatusTable::OnlineBit);
        bool passedOn = false;
        QVERIFY(live.PrepareContextMenu(live.visualRect(live.FindDevIndex("NVR1")).center(), &passedOn));
        // ONLYHERE is online but has no row in the current list, so no menu comes back and
        // passedOn turns true. NVR1 exists in both trees and gets its menu.
        QVERIFY(!live.PrepareContextMenu(live.visualRect(live.FindDevIndex("ONLYHERE")).center(), &passedOn));
        QVERIFY(passedOn);
        // A channel double click in the live-view tree opens the current list's channel.
        PreviewRecorder previews(&live);
        // The recorder listens to the live tree, so this also shows that the signal leaves from
        // the tree that was clicked.
        live.DoubleClickItem(live.model()->index(3, 0, live.FindDevIndex("NVR1")));
        QCOMPARE(previews.emitted, QStringList{"0:NVR1:3:1"});
        // The tree is a local object, so the host must let go of it before it is destroyed. If a
        // check above fails and returns early, the next init() clears the pointer.
        host.liveViewTree = nullptr;
    }

    void streamActionsCoverEveryChannel() {
        PreviewRecorder previews(view);
        view->setCurrentIndex(view->FindDevIndex("NVR1"));
        // On a device row the action emits once per channel, in channel order. No OnlineBit is set
        // here, so these actions work without the online check that a double click makes.
        view->Action(QDevTreeView::ActSubStream)->trigger();
        QCOMPARE(previews.emitted, (QStringList{"0:NVR1:0:1", "0:NVR1:1:1", "0:NVR1:2:1", "0:NVR1:3:1"}));
        previews.emitted.clear();
        view->setCurrentIndex(view->model()->index(2, 0, view->FindDevIndex("NVR1")));
        view->Action(QDevTreeView::ActCloseStream)->trigger();
        // Closing sends both streams of the channel, 0 and then 1, whereas opening sends just the
        // chosen one.
        QCOMPARE(previews.emitted, (QStringList{"1:NVR1:2:0", "1:NVR1:2:1"}));
        previews.emitted.clear();
        view->Action(QDevTreeView::ActMainStream)->trigger();
        QCOMPARE(previews.emitted, QStringList{"0:NVR1:2:0"});
    }

    void channelDoubleClickNeedsAnOnlineDevice() {
        PreviewRecorder previews(view);
        const QModelIndex channel = view->model()->index(1, 0, view->FindDevIndex("NVR1"));
        view->DoubleClickItem(channel);
        QVERIFY(previews.emitted.isEmpty());
        host.DeviceStatus().SetWord("NVR1", DeviceStatusTable::OnlineBit);
        view->DoubleClickItem(channel);
        QCOMPARE(previews.emitted, QStringList{"0:NVR1:1:1"});
        // The restricted view of a terminal user opens nothing.
        host.viewMode = true;
        host.userType = 5;
        view->DoubleClickItem(channel);
        // The list was not cleared, so a size of 1 means the last double click added nothing.
        QCOMPARE(previews.emitted.size(), 1);
    }

    void previewAllFillsTheFreePanesAndStops() {
        // Drops the rows added by init(), leaving A and B as the only devices whose channels can
        // fill panes.
        view->ResetModel({QStringLiteral("设备")}, true, true);
        view->AddTreeItem(Device("A", 0x01000008, 8), true);
        view->AddTreeItem(Device("B", 0x01000008, 8), true);
        host.DeviceStatus().SetWord("A", DeviceStatusTable::OnlineBit);
        host.DeviceStatus().SetWord("B", DeviceStatusTable::OnlineBit);
        host.paneCount = 9;
        PreviewRecorder previews(view);
        // The slot sees its own emissions in the live view, as the direct connection gives them.
        connect(view, QOverload<bool, QString, int, int, QView*>::of(&QDevTreeView::PreViewSignal), this,
                [](bool, const QString& id, int channel, int, QView*) {
                    // Each shown channel is noted as id and channel, for example "A_0", while the
                    // slot is still running.
                    host.shownChannels << QStringLiteral("%1_%2").arg(id).arg(channel);
                });
        view->OnPreViewAllSlot();
        // Nine panes take the eight channels of A and then channel 0 of B, so the ninth emission
        // is "0:B:0:1".
        QCOMPARE(previews.emitted.size(), 9);
        QCOMPARE(previews.emitted.last(), QStringLiteral("0:B:0:1"));
        view->OnStopPreViewAllSlot();
        // init() does not reset this counter, so the 1 counts over the whole run.
        QCOMPARE(host.stopAllCalls, 1);
    }

    void dragCarriesTheChannelNotTheRow() {
        QByteArray data = treedrag::Pack("NVR1", 3);
        QString id;
        // Starts at -1, so a channel that Unpack failed to write could not pass for 3.
        int channel = -1;
        QVERIFY(treedrag::Unpack(data, &id, &channel));
        QCOMPARE(id, QStringLiteral("NVR1"));
        QCOMPARE(channel, 3);
    }

private:
    static TestTreeHost host;
    QDevTreeView* view = nullptr;
    QTemporaryDir m_folder;
};

// Being static, the host is constructed before QTEST_MAIN creates the application object, so its
// constructor must not create widgets.
TestTreeHost MenuTest::host;

QTEST_MAIN(MenuTest)
#include "MenuTest.moc"
