/*
 * Drives a real MainWidget through its slots, buttons and signals while static functions stand in
 * for the platform library. Those functions record the window's requests and return without
 * answering; a test answers later through OnLibraryThread, so it picks the order, the result code
 * and even a second answer. WindowFixture joins a temporary program folder, the fake and the
 * window after login, and the tests then read labels, trees, page indexes and device status words.
 * The fakes find their object through one static pointer, so fixtures must live one after another.
 * Tree tests call LoadDeviceLists before AnswerAreas and AnswerDevices, which look up recorded
 * requests.
 */
#include "MainWidget.h"

#include "AccountHost.h"
#include "AlarmStatusWidget.h"
#include "CAlarmMsgData.h"
#include "CTreeItemAccountData.h"
#include "CTreeItemAlarmLogData.h"
#include "ClientPaths.h"
#include "CtreeitemData.h"
#include "DeviceListLoader.h"
#include "HelpWidget.h"
#include "LibraryThread.h"
#include "MsgWidget.h"
#include "PlayerHandoff.h"
#include "QGuideFrame.h"
#include "QTreeViewModel.h"
#include "QUserMngWidget.h"
#include "RequestTable.h"
#include "TreeItemRole.h"
#include "Ui_MainWidget.h"

#include "Quillon.h"
#include "CLogicButton.h"
#include "liveview/QLenEffectPresetDlg.h"
#include "liveview/QLensEffectsDialog.h"
#include "platform/message/WindowMessages.h"

#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {
// Decodes a UTF-8 literal. Tests holding a QString from a data row pass its toUtf8(), which gives
// the same text back.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The platform side of the main window's own requests.
struct FakePlatform {
    // One record type serves both list requests. The areas flag tells which of the two callbacks
    // is set; the other is null.
    struct ListCall {
        bool areas;
        int listType;
        void* user;
        ResponseCallback<_AREA_NODE> areaCallback;
        ResponseCallback<_DEVICE_NODE> devCallback;
    };
    struct PtzCall {
        QString devId;
        int channel, command, p1, p2;
        // QCOMPARE on a QVector of calls needs this comparison. It covers all five values, so a
        // wrong channel or parameter fails as surely as a wrong command.
        bool operator==(const PtzCall& o) const
        {
            return devId == o.devId && channel == o.channel && command == o.command && p1 == o.p1 && p2 == o.p2;
        }
    };
    // The platform table holds plain function pointers, which carry no object. The static
    // functions therefore reach the recording fake through this pointer, which Calls() sets.
    static FakePlatform* current;
    QVector<ListCall> listCalls;
    QVector<PtzCall> ptzCalls;
    struct ArmStateCall {
        QString devId;
        ConstValueResultCallback callback;
        const void* user;
    };
    QVector<ArmStateCall> armStateCalls;

    // The meaning of text depends on the list: the account for a rights query, the day in decimal
    // for a count query. The user pointer tells one request from another.
    struct UserCall {
        QString text;
        void* user;
    };
    QVector<UserCall> rightsCalls;
    QVector<UserCall> dayCountCalls;
    // A single callback is kept for all requests of its kind and the latest replaces the one
    // before. Requests are told apart by the user pointers in the call lists, so a test can still
    // answer an old one.
    RightsTextCallback rightsCallback = nullptr;
    ValueResultCallback dayCountCallback = nullptr;

    // Like the other fakes that stand for a request, this returns 1 at once and calls nothing
    // back. The window stays in its waiting state until the test invokes the callback.
    static int GetJurisdiction(RightsTextCallback cb, char* account, void* user)
    {
        current->rightsCallback = cb;
        current->rightsCalls.append({QString::fromUtf8(account), user});
        return 1;
    }
    static int GetDayAlarms(ValueResultCallback cb, int64_t day, void* user)
    {
        current->dayCountCallback = cb;
        current->dayCountCalls.append({QString::number(day), user});
        return 1;
    }

    // Reads and resets share one list, so their order can be checked too; the reset flag tells
    // them apart.
    struct ColourCall {
        bool reset;
        QString devId;
        int channel;
        void* user;
        ResponseCallback<_CHANNEL_ANALOG> callback;
    };
    QVector<ColourCall> colourCalls;
    QVector<_CHANNEL_ANALOG> savedColours;

    static int GetChannelAnalog(ResponseCallback<_CHANNEL_ANALOG> cb, char* devId, unsigned char channel, void* user)
    {
        current->colourCalls.append({false, QString::fromUtf8(devId), channel, user, cb});
        return 1;
    }
    static int SetChannelAna(ResponseCallback<_CHANNEL_ANALOG> cb, char* devId, unsigned char channel, void* user)
    {
        current->colourCalls.append({true, QString::fromUtf8(devId), channel, user, cb});
        return 1;
    }
    // Stores a copy of the struct, so the record does not depend on how long the caller keeps its
    // own.
    static int SetChannelAnalog(ResultCallback, char*, unsigned char, _CHANNEL_ANALOG* analog, void*)
    {
        current->savedColours.append(*analog);
        return 1;
    }

    static int GetAlarmEnable(ConstValueResultCallback cb, const char* devId, char, const void* user)
    {
        current->armStateCalls.append({QString::fromUtf8(devId), cb, user});
        return 1;
    }

    static int GetAreaList(ResponseCallback<_AREA_NODE> cb, char listType, void* user)
    {
        current->listCalls.append({true, listType, user, cb, nullptr});
        return 1;
    }
    static int GetDevList(ResponseCallback<_DEVICE_NODE> cb, char listType, char, void* user)
    {
        current->listCalls.append({false, listType, user, nullptr, cb});
        return 1;
    }
    struct ReadMarkCall {
        QString key;
        ConstResultCallback callback;
        void* user;
    };
    QVector<ReadMarkCall> readMarkCalls;
    // The key is copied into a QString and the callback and user pointer are kept, so a test can
    // answer the same request twice.
    static int SetAlarmInfoReaded(ConstResultCallback cb, const char* key, void* user)
    {
        current->readMarkCalls.append({QString::fromUtf8(key), cb, user});
        return 1;
    }

    ConnStateCallback connStateCallback = nullptr;
    void* connStateUser = nullptr;
    // Keeps the latest registration. A test can then report a state change with exactly the user
    // pointer the window gave.
    static void SetConnStateCallback(ConnStateCallback cb, void* user)
    {
        current->connStateCallback = cb;
        current->connStateUser = user;
    }

    // Channel, command and parameters widen from unsigned char to int in the record, so tests can
    // compare them with plain numbers.
    static int PtzCtl(ResultCallback, char* devId, unsigned char channel, unsigned char command, unsigned char p1,
                      unsigned char p2, void*)
    {
        current->ptzCalls.append({QString::fromUtf8(devId), channel, command, p1, p2});
        return 1;
    }

    // Makes this fake the current one and returns the table that leads to it. It has to run before
    // the window makes a request, since the static functions dereference current. Entries not
    // assigned here keep the values MainWindowPlatform starts with.
    MainWindowPlatform Calls()
    {
        current = this;
        MainWindowPlatform calls;
        calls.getAreaList = &GetAreaList;
        calls.getDevList = &GetDevList;
        calls.ptzCtl = &PtzCtl;
        calls.getAlarmEnable = &GetAlarmEnable;
        calls.getJurisdiction = &GetJurisdiction;
        calls.getDayAlarms = &GetDayAlarms;
        calls.getChannelAnalog = &GetChannelAnalog;
        calls.setChannelAna = &SetChannelAna;
        calls.setChannelAnalog = &SetChannelAnalog;
        calls.setRegServerConnStateCallback = &SetConnStateCallback;
        calls.setAlarmInfoReaded = &SetAlarmInfoReaded;
        return calls;
    }

    // Searches from the newest request backwards, because a reload records the same kind of
    // request again and the answer belongs to the latest. The record is returned by value: the GUI
    // thread may append to listCalls while the answer is being delivered, which could move the
    // elements.
    ListCall Last(bool areas, int listType)
    {
        for (int i = listCalls.size() - 1; i >= 0; --i) {
            if (listCalls[i].areas == areas && listCalls[i].listType == listType)
                return listCalls[i];
        }
        // Answering a list that was not asked for is a mistake in the test itself. qFatal ends the
        // program, so the return below merely satisfies the compiler.
        qFatal("no list request");
        return {};
    }

    // Takes pairs of area id and parent id, parent 0 being the top. {{1, 0}, {2, 1}, {3, 1}} sends
    // three nodes with nTotal 3 and nIndex 0, 1, 2, then the closing null node. An empty vector
    // sends the null node alone.
    void AnswerAreas(int listType, QVector<QPair<int, int>> areas)
    {
        // Looked up on the GUI thread, before the worker starts, so listCalls is not read from two
        // threads.
        const ListCall call = Last(true, listType);
        OnLibraryThread([&] {
            int index = 0;
            for (const auto& entry : areas) {
                _AREA_NODE area;
                // Fields not set below stay zero, and the node's address changes nothing between
                // entries since it is filled afresh each time.
                std::memset(&area, 0, sizeof area);
                area.nAreaId = entry.first;
                area.nParentId = entry.second;
                std::snprintf(area.szAreaName, sizeof area.szAreaName, "area %d", entry.first);
                area.nTotal = areas.size();
                area.nIndex = index++;
                call.areaCallback(0, &area, call.user);
            }
            // A null node with result 0 ends the list. Without it the window would go on waiting
            // for more nodes, up to its time limit.
            call.areaCallback(0, nullptr, call.user);
        });
    }

    // count devices "DEV<n>" in area, the first `online` of them online.
    void AnswerDevices(int listType, int area, int count, int online)
    {
        const ListCall call = Last(false, listType);
        OnLibraryThread([&] {
            // One heap record is wiped and refilled for each device and freed when the worker
            // ends, so the pointer is good only during the callback it is passed to.
            auto device = std::make_unique<_DEVICE_NODE>();
            for (int i = 0; i < count; ++i) {
                std::memset(device.get(), 0, sizeof(_DEVICE_NODE));
                // Two digits keep ids of equal length: 20 devices are DEV00 to DEV19. Searches for
                // "DEV07" rely on that form.
                std::snprintf(device->szDevId, sizeof device->szDevId, "DEV%02d", i);
                std::snprintf(device->szDevName, sizeof device->szDevName, "camera %d", i);
                // The separator follows the single name, which gives each device one channel row,
                // "ch1", at row 0. The preset, PTZ and colour tests select that row.
                std::snprintf(device->szChannelNames, sizeof device->szChannelNames, "ch1%s", DEVICE_CHANNEL_NAME_SEPARATOR);
                device->byHasChannelNames = 1;
                device->nAreaId = area;
                // With count 30 and online 12, DEV00 to DEV11 are online and the tree header has
                // to read [12/30].
                device->byOnline = i < online ? 1 : 0;
                // This arm state leaves the arm bits clear: an online device starts with the
                // status word 1.
                device->nArmState = 1;
                device->nTotal = count;
                device->nIndex = i;
                call.devCallback(0, device.get(), call.user);
            }
            call.devCallback(0, nullptr, call.user);
        });
    }
};
FakePlatform* FakePlatform::current = nullptr;

// Members are declared in the order they are needed: the window uses the folder and the fake, so
// both must exist before it and outlive it.
struct WindowFixture {
    QTemporaryDir folder;
    FakePlatform platform;
    std::unique_ptr<MainWidget> window;
    std::unique_ptr<QSignalSpy> splash;
    std::unique_ptr<QSignalSpy> splashClosed;

    explicit WindowFixture(int userType)
    {
        // Set before the window is made, so the option file it reads lies in this test's own
        // folder. Settings of one test do not reach the next.
        ClientPaths::SetProgramFolderForTesting(folder.path());
        LoginSession session;
        session.userType = userType;
        session.alias = "Duty";
        session.userName = "op1";
        window = std::make_unique<MainWidget>(session, platform.Calls());
        // Both spies are attached before InitAfterLogin, so splash signals sent from there on are
        // counted.
        splash = std::make_unique<QSignalSpy>(window.get(), &MainWidget::SetSplashDlgMsgSignal);
        splashClosed = std::make_unique<QSignalSpy>(window.get(), &MainWidget::CloseSplashDlgSignal);
        // From here a rights query and a day count query are already recorded; the tests of those
        // requests start from a count of one.
        window->InitAfterLogin();
    }
    // The window goes first, while the fake and the folder still exist, and only then is the
    // program folder reset. Left to member order, the window would be destroyed after that reset.
    ~WindowFixture()
    {
        window.reset();
        ClientPaths::SetProgramFolderForTesting(QString());
    }
    Ui_MainWidget* ui() { return window->ui; }
    QString Header(QDevTreeView* tree) { return tree->model()->headerData(0, Qt::Horizontal).toString(); }
};
}  // namespace

// Qt Test runs the private slots in order of declaration, and a slot with a matching _data slot
// once per row. Each run builds its own WindowFixture, so no state carries over in the window.
class MainWidgetTest : public QObject
{
    Q_OBJECT
private slots:
    // Types 1 and 3 get the administration and feature tiles. The log tile is missing for type 8
    // alone. The starting tree depends on the type as well: 6 and 8 begin with the bind tree, 9
    // with the private one, the others with the distribute tree.
    void shapedForTheUserType_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("currentTree");
        QTest::addColumn<bool>("administration");
        QTest::addColumn<bool>("featureTiles");
        QTest::addColumn<bool>("logTile");
        QTest::newRow("super") << 1 << "超级用户" << "m_pTreeWidgetForDistribute" << true << true << true;
        QTest::newRow("operations") << 3 << "运营用户" << "m_pTreeWidgetForDistribute" << true << true << true;
        QTest::newRow("terminal") << 5 << "终端用户" << "m_pTreeWidgetForDistribute" << false << false << true;
        // A type without a name gets an empty label and still a usable window with one tree.
        QTest::newRow("unknown type 6") << 6 << "" << "m_pTreeWidgetForBind" << false << false << true;
        QTest::newRow("maintainer") << 8 << "维护员" << "m_pTreeWidgetForBind" << false << false << false;
        QTest::newRow("retail") << 9 << "散户" << "m_pTreeWidgetForPrivate" << false << false << true;
    }

    void shapedForTheUserType()
    {
        QFETCH(int, userType);
        QFETCH(QString, typeText);
        QFETCH(QString, currentTree);
        QFETCH(bool, administration);
        QFETCH(bool, featureTiles);
        QFETCH(bool, logTile);
        WindowFixture f(userType);
        // isVisible() is true only for a widget whose ancestors are shown, so without this the
        // checks for visible tiles would fail. isHidden() asks about the widget alone.
        f.window->show();
        QCOMPARE(f.ui()->m_pLabelUserType->text(), Utf8(typeText.toUtf8()));
        // The alias comes first and the account name follows in brackets.
        QCOMPARE(f.ui()->m_plabelLoginUser->text(), QString("Duty(op1)"));
        QCOMPARE(f.window->m_pCurrentListTree->objectName(), currentTree);
        // Walks all list trees: exactly the current one may be visible, and the search tree,
        // checked next, starts hidden.
        for (QDevTreeView* tree : f.ui()->ListTrees())
            QCOMPARE(tree->isVisible(), tree->objectName() == currentTree);
        QVERIFY(f.ui()->m_pTreeWidgetSearch->isHidden());
        QCOMPARE(f.ui()->m_pWidgetDevMng->isVisible(), administration);
        QCOMPARE(f.ui()->m_pWidgetAreaMng->isVisible(), administration);
        QCOMPARE(f.ui()->m_pWidgetHelp->isVisible(), administration);
        QCOMPARE(f.ui()->m_pWidgetpdtdMsg->isVisible(), featureTiles);
        QCOMPARE(f.ui()->m_pWidgetTjfxMsg->isVisible(), featureTiles);
        QCOMPARE(f.ui()->m_pWidgetLog->isVisible(), logTile);
        QVERIFY(f.ui()->m_pWidgetPlayback->isHidden());
        QCOMPARE(f.window->GetMainDeviceTree()->objectName(), currentTree);
        QCOMPARE(g_pMainWidget, f.window.get());
    }

    // Follows one full load for a super user, who needs list type 2: areas first, then devices,
    // then the closed splash and the filled tree.
    void listLoadingFillsTheTreesAndClosesTheSplash()
    {
        WindowFixture f(1);
        f.window->LoadDeviceLists();
        // The refresh button is off while a load runs, so a second load cannot be started by
        // clicking it.
        QVERIFY(!f.ui()->m_pBtnRefrushDevList->isEnabled());
        f.platform.AnswerAreas(2, {{1, 0}, {2, 1}, {3, 1}});
        f.platform.AnswerDevices(2, 2, 30, 12);
        QStringList shown;
        for (const auto& args : *f.splash)
            shown << args.at(0).toString();
        // The signals are examined after the load, as a list, because they arrive while the
        // answers are being delivered.
        QCOMPARE(shown.first(), QString("5%"));
        // The area part of the progress runs from 10 to 50. With three areas, one third gives 10 +
        // 40/3 = 23.3 and two thirds 10 + 80/3 = 36.7, shown as 23% and 36%.
        QVERIFY(shown.contains("10%") && shown.contains("23%") && shown.contains("36%"));
        QVERIFY(shown.contains("50%") && shown.contains("55%"));
        // Exactly one close signal is expected, although two lists were answered.
        QCOMPARE(f.splashClosed->count(), 1);
        QVERIFY(f.window->m_bListsLoaded);
        QVERIFY(f.ui()->m_pBtnRefrushDevList->isEnabled());

        QDevTreeView* tree = f.ui()->m_pTreeWidgetForDistribute;
        QVERIFY(tree->FindDevIndex("DEV00").isValid());
        QVERIFY(tree->isExpanded(tree->model()->index(0, 0)));
        // The header's figures may follow the rows later, so this waits. 12 of the 30 devices were
        // sent as online.
        QTRY_COMPARE(f.Header(tree), Utf8("所有设备[12/30]"));
        // Bit 0 alone: online, with no arm bit set.
        QCOMPARE(f.window->DeviceStatus().Word("DEV00"), quint64(1));
    }

    // No answer is given at all. When the time limit passes, the load has to end as if complete:
    // splash closed, refresh button on, lists marked as loaded. Otherwise the operator would be
    // stuck behind the splash.
    void unansweredListStillClosesTheSplash()
    {
        WindowFixture f(2);
        // Set before loading, so the requests run with 200 ms. The wait below is far longer, to
        // allow for a slow machine.
        f.window->m_pListLoader->SetRequestTimeLimit(200);
        f.window->LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(f.splashClosed->count(), 1, 20000);
        QVERIFY(f.ui()->m_pBtnRefrushDevList->isEnabled());
        QVERIFY(f.window->m_bListsLoaded);
    }

    // A direction button sends its command on press and command 0 on release. The target is the
    // current tree row, which must be a channel; its device id and channel number go into the
    // call.
    void ptzPressAndReleaseOnAChannelRow()
    {
        WindowFixture f(1);
        f.window->LoadDeviceLists();
        // With no areas, a device in area 0 is placed under the root, which is enough for tests
        // that need just a row.
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 1, 1);
        QDevTreeView* tree = f.ui()->m_pTreeWidgetForDistribute;
        const QModelIndex device = tree->FindDevIndex("DEV00");
        QVERIFY(device.isValid());
        QCOMPARE(tree->model()->rowCount(device), 1);

        tree->setCurrentIndex(device);  // a device row sends nothing
        // The signals are emitted directly, which runs the connected slots without a mouse event.
        f.ui()->m_pBtnL->pressed();
        f.ui()->m_pBtnL->released();
        QVERIFY(f.platform.ptzCalls.isEmpty());

        // Row 0 below the device is its first channel, sent as channel 0.
        tree->setCurrentIndex(tree->model()->index(0, 0, device));
        const struct {
            QPushButton* button;
            int command;
        } directions[] = {{f.ui()->m_pBtnL, 1}, {f.ui()->m_pBtnR, 2}, {f.ui()->m_pBtnT, 3}, {f.ui()->m_pBtnD, 4},
                          {f.ui()->m_pBtnLT, 5}, {f.ui()->m_pBtnLD, 6}, {f.ui()->m_pBtnRT, 7}, {f.ui()->m_pBtnRD, 8}};
        // The record is cleared for each button, so the comparison sees one press and one release.
        // For the right button that is {"DEV00", 0, 2, 0, 0} followed by {"DEV00", 0, 0, 0, 0}.
        for (const auto& direction : directions) {
            f.platform.ptzCalls.clear();
            QTest::mousePress(direction.button, Qt::LeftButton);
            QTest::mouseRelease(direction.button, Qt::LeftButton);
            QCOMPARE(f.platform.ptzCalls,
                     (QVector<FakePlatform::PtzCall>{{"DEV00", 0, direction.command, 0, 0}, {"DEV00", 0, 0, 0, 0}}));
        }
        // The centre button has no command: neither its press nor its release may reach the
        // platform, not even as a stop.
        f.platform.ptzCalls.clear();
        QTest::mousePress(f.ui()->m_pBtnCenter, Qt::LeftButton);
        QTest::mouseRelease(f.ui()->m_pBtnCenter, Qt::LeftButton);
        QVERIFY(f.platform.ptzCalls.isEmpty());
    }

    // Bits 1 to 8 of the status word hold four pairs, one per subsystem. State 3 sets the lower
    // bit of a pair, state 2 the upper one, states 1 and 0 neither.
    void alarmHostPushSetsTheArmBits()
    {
        WindowFixture f(1);
        // Starts with all eight arm bits set (0x1FE) besides bits 0 and 10, so the push has to
        // clear bits as well as set them.
        f.window->DeviceStatus().SetWord("HOST1", 1 | (1ull << 10) | 0x1FE);
        // Handed to the window with the signal; the test does not touch it afterwards.
        auto* push = new _ALARMHOST_STATUS_INFO();
        std::snprintf(push->szDevId, sizeof push->szDevId, "HOST1");
        push->nSubSystem1State = 3;
        push->nSubSystem2State = 2;
        push->nSubSystem3State = 1;
        push->nSubSystem4State = 0;
        emit f.window->AlarmHostStatusChangeCallbackSignal(push);
        // Subsystem 1 in state 3 gives 2, subsystem 2 in state 2 gives 16, the other two give
        // nothing. Bits 0 and 10 survive, so 1535 becomes 1 + 1024 + 2 + 16 = 1043.
        QCOMPARE(f.window->DeviceStatus().Word("HOST1"), quint64(1 | (1ull << 10) | 2 | 16));

        // A host without a status word must not get one through a push; the table holds known
        // devices.
        auto* unknown = new _ALARMHOST_STATUS_INFO();
        std::snprintf(unknown->szDevId, sizeof unknown->szDevId, "HOST2");
        unknown->nSubSystem1State = 3;
        emit f.window->AlarmHostStatusChangeCallbackSignal(unknown);
        QVERIFY(!f.window->DeviceStatus().Contains("HOST2"));
    }

    // The word column is the result for a host starting at 1 | 16. Arm events replace all arm
    // bits, so 16 goes: 3401 leaves 1 | 2, 1401 leaves 1, 3456 leaves 1 | 4. Event 1130 leaves the
    // word alone.
    void alarmPushesSoundAndCount_data()
    {
        QTest::addColumn<QString>("eventCode");
        QTest::addColumn<QString>("enabledSound");  // the enable key set true, or empty
        QTest::addColumn<QString>("played");
        QTest::addColumn<quint64>("word");
        QTest::newRow("armed away, its sound on") << "3401" << "Alarm/strWCBFSound" << "wcbf.wav" << quint64(1 | 2);
        QTest::newRow("disarmed, sound off") << "1401" << "" << "" << quint64(1);
        // Sounds are switched on separately: enabling the one for ordinary alarms does not make an
        // at-home event audible.
        QTest::newRow("at home, another sound on") << "3456" << "Alarm/strAlarmSound" << "" << quint64(1 | 4);
        QTest::newRow("ordinary alarm leaves arm bits") << "1130" << "Alarm/strAlarmSound" << "alarm.wav" << quint64(1 | 16);
    }

    // Sends one alarm from a foreign thread and checks everything it touches: both counters, the
    // sound and the status word.
    void alarmPushesSoundAndCount()
    {
        QFETCH(QString, eventCode);
        QFETCH(QString, enabledSound);
        QFETCH(QString, played);
        QFETCH(quint64, word);
        WindowFixture f(1);
        {
            // The inner scope matters: QSettings writes its file at the latest when destroyed, so
            // the options are on disk before the alarm comes in.
            QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
            ini.setValue("Alarm/strWCBFSound", "wcbf.wav");
            ini.setValue("Alarm/strAlarmSound", "alarm.wav");
            ini.setValue("Alarm/strCFSound", "cf.wav");
            ini.setValue("Alarm/strZJBFSound", "zjbf.wav");
            // The switch is a key of its own, the sound's key with "Enable" added, for example
            // "Alarm/strWCBFSoundEnable". All four files are configured in each row, so the switch
            // alone decides.
            if (!enabledSound.isEmpty())
                ini.setValue(enabledSound + "Enable", true);
        }
        QStringList sounds;
        // Replaces the playing of sounds with a record of file names, so the test needs no audio
        // device.
        f.window->SetSoundFunction([&sounds](const QString& file) { sounds << file; });
        // 16 is the upper bit of the second pair: an online host whose subsystem 2 is in state 2.
        f.window->DeviceStatus().SetWord("HOST1", 1 | 16);
        auto* alarm = new _ALARM_INFO();
        std::snprintf(alarm->szDevId, sizeof alarm->szDevId, "HOST1");
        std::snprintf(alarm->szEventCode, sizeof alarm->szEventCode, "%s", eventCode.toLatin1().constData());
        const double longitude = 113.9, latitude = 22.5;
        // The coordinates are written at byte offsets of the record, latitude first. memcpy does
        // this without needing a double aligned at that address.
        std::memcpy(reinterpret_cast<char*>(alarm) + 4200, &latitude, sizeof latitude);
        std::memcpy(reinterpret_cast<char*>(alarm) + 4208, &longitude, sizeof longitude);
        // Emitted outside the GUI thread, as a library callback would do. The thread has already
        // ended when the window handles the alarm in the GUI thread's event loop.
        std::thread pusher([&] { emit f.window->AlarmInfoCallbackSignal(alarm); });
        pusher.join();
        QLabel* unread = f.ui()->page_5->findChild<QLabel*>("label_3");
        // Waiting here runs the event loop that delivers the alarm. The checks below need no wait,
        // because they look at results of the same alarm.
        QTRY_COMPARE(unread->text(), QString("1"));
        QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_4")->text(), QString("1"));
        QCOMPARE(sounds, played.isEmpty() ? QStringList() : QStringList{played});
        QCOMPARE(f.window->DeviceStatus().Word("HOST1"), word);
    }

    // An alarm for the device of a visible fisheye view is matched by zone with the view's preset
    // points, and the point found is posted to the view's message window. The test replaces that
    // window's procedure to see what arrives.
    void aVisibleFisheyeViewTurnsToTheAlarmsZone()
    {
        WindowFixture f(1);
        auto* dialog = new QLensEffectsDialog(f.window.get());
        dialog->show();
        dialog->ShowFishEye(dialog->SourceView(), "FISH1", 1, 0, 0);
        auto* point = new PRE_POINT();
        // A signed byte holds 200 as 200 - 256 = -56, while the alarm's byZone is unsigned. Both
        // must be compared as the same byte; compared as plain numbers, 200 and -56 would not
        // match.
        point->nZone = -56;  // zone 200 as the platform reports it
        point->x = 330;
        point->y = 310;
        dialog->PresetDialog()->AddPrePointButton(point);
        // Static because the procedure below is a lambda without captures, as a plain function
        // pointer requires. It is therefore cleared before use.
        static std::vector<std::tuple<UINT, WPARAM, LPARAM>> posted;
        posted.clear();
        const HWND window = dialog->MessageWindow();
        // The replacement records messages and returns 0 without passing them on, so the dialog
        // does not act on them. The old binding is kept for the end of the test.
        const platform::message::WindowBinding saved = platform::message::Subclass(
            window,
            [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                posted.emplace_back(message, wParam, lParam);
                return 0;
            },
            nullptr);
        // The alarm has to pass two queues before a result can be checked: processEvents lets the
        // window handle it, Flush then delivers the messages posted during that.
        auto push = [&f](uint8_t zone) {
            auto* alarm = new _ALARM_INFO();
            std::snprintf(alarm->szDevId, sizeof alarm->szDevId, "FISH1");
            std::snprintf(alarm->szEventCode, sizeof alarm->szEventCode, "1130");
            alarm->byZone = zone;
            emit f.window->AlarmInfoCallbackSignal(alarm);
            QCoreApplication::processEvents();
            platform::message::Flush();
        };
        push(200);
        QCOMPARE(posted.size(), size_t(1));
        QCOMPARE(std::get<0>(posted[0]), QLensEffectsDialog::PresetMessage);
        // The point's x travels in wParam and its y in lParam.
        QCOMPARE(std::get<1>(posted[0]), WPARAM(330));
        QCOMPARE(std::get<2>(posted[0]), LPARAM(310));
        // Neither this push nor the one after hiding may add a message, so the count checked at
        // the end is still the one from the first push.
        push(7);  // a zone without a point
        dialog->hide();
        push(200);  // a hidden view is not turned
        QCOMPARE(posted.size(), size_t(1));
        // The original procedure is put back before the dialog is deleted, so the dialog is torn
        // down with its own.
        platform::message::Restore(window, saved);
        delete dialog;
    }

    // Writes a request through the window and reads it back through a second attachment to the
    // same shared memory, as the player would.
    void playerRequestGoesToTheSharedSegment()
    {
        WindowFixture f(1);
        // The segment is shared by the whole system. If the request cannot be placed, the test is
        // skipped, since this says nothing about the window.
        if (!f.window->CallPlayer("DEV0001", 3))
            QSKIP("another program holds the player segment");
        QSharedMemory reader(PlayerHandoff::RequestKey());
        QVERIFY(reader.attach(QSharedMemory::ReadOnly));
        // The lock keeps a writer out while the text is copied. The copy ends at the first zero
        // byte, so the text has to be stored with its terminator.
        reader.lock();
        const QByteArray text(static_cast<const char*>(reader.constData()));
        reader.unlock();
        // Device id, underscore and the second argument in decimal.
        QCOMPARE(text, QByteArray("DEV0001_3"));
    }

    void logoutRestartsTheProgramOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("confirmed") << "m_pBtnOk" << true;
        QTest::newRow("cancelled") << "m_pBtnCancel" << false;
    }

    // The logout button opens a modal question, so click() does not return until it is answered. A
    // timer running inside the box's own event loop plays the operator.
    void logoutRestartsTheProgramOnlyWhenConfirmed()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restarted);
        WindowFixture f(1);
        f.window->show();
        int restarts = 0;
        // A counter takes the place of the real restart, which would start the program again from
        // within the test.
        f.window->SetRestartProgram([&restarts] { ++restarts; });
        QString question;
        QTimer answerer;
        // Fires every 10 ms. As long as no modal box is active it does nothing, so the time the
        // box needs to appear is not critical.
        connect(&answerer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            // The text is read before the button is clicked, because the click closes the box.
            if (auto* text = box->findChild<QLabel*>("label_2"))
                question = text->text();
            if (auto* button = box->findChild<QPushButton*>(answer))
                button->click();
        });
        answerer.start(10);
        f.ui()->m_pBtnLogout->click();
        answerer.stop();
        QCOMPARE(question, Utf8("您确定要注销登录吗?"));
        QCOMPARE(restarts, restarted ? 1 : 0);
        // A confirmed logout takes the window away; a cancelled one leaves it as it was.
        QCOMPARE(f.window->isVisible(), !restarted);
    }

    // Where page and shown differ, the request was refused or means something else. Types 2 and 4
    // stay on page 0 when they ask for 8 and 6, and page 5 is the lock, which leaves the current
    // page in place.
    void pageSwitching_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("title");
        QTest::newRow("tiles for operations") << 1 << 9 << 9 << "派单调度";
        QTest::newRow("statistics") << 3 << 11 << 11 << "统计分析";
        QTest::newRow("devices refused to area user") << 2 << 8 << 0 << "视频预览";
        QTest::newRow("devices for super user") << 1 << 8 << 8 << "设备管理";
        QTest::newRow("lock does not switch") << 1 << 5 << 0 << "视频预览";
        QTest::newRow("accounts for super user") << 1 << 6 << 6 << "用户管理";
        QTest::newRow("accounts: own account only") << 4 << 6 << 0 << "视频预览";
    }

    void pageSwitching()
    {
        QFETCH(int, userType);
        QFETCH(int, page);
        QFETCH(int, shown);
        QFETCH(QString, title);
        WindowFixture f(userType);
        // Called directly, so the window's own check of the user type is tested and not merely the
        // hiding of tiles.
        f.window->OnChangePageSlot(page);
        QCOMPARE(f.ui()->stackedWidget->currentIndex(), shown);
        // Depending on the page, the title stands in the second label of the breadcrumb or, when
        // that is empty, in the first.
        QCOMPARE(f.ui()->label_10->text().isEmpty() ? f.ui()->label_2->text() : f.ui()->label_10->text(),
                 Utf8(title.toUtf8()));
        // Lock state is checked in each row: page 5 sets it and no other page may.
        QCOMPARE(f.window->m_bLocked, page == 5);
    }

    // The account list page is made on first use inside the window's page, once, and serves the
    // account pages as their host while the window lives.
    void accountPageMadeOnFirstUse()
    {
        {
            // The inner scope ends the window's life before the last two checks.
            WindowFixture f(1);
            // Nothing is built at start; the page appears with the first visit to page 6.
            QVERIFY(!f.ui()->m_pUserMngWidget->findChild<QUserMngWidget*>());
            f.window->OnChangePageSlot(6);
            auto* page = f.ui()->m_pUserMngWidget->findChild<QUserMngWidget*>();
            QVERIFY(page);
            QCOMPARE(UserMngWidgetInstance, page);
            QCOMPARE(f.ui()->label_13->text(), Utf8("运营用户"));
            // Leaving and coming back must find the existing page. A second one would also change
            // which page the global instance names.
            f.window->OnChangePageSlot(0);
            f.window->OnChangePageSlot(6);
            QCOMPARE(f.ui()->m_pUserMngWidget->findChildren<QUserMngWidget*>().size(), 1);

            QCOMPARE(accountHost().OptResultWidget(), f.window->m_pOptResultWidget);
            QCOMPARE(accountHost().CurrentAccountName(), QString("op1"));
            // The rights are one value seen from two sides: what the window sets is read through
            // the host, and what the host sets lands in the window.
            f.window->m_strJurisdiction = "0101";
            QCOMPARE(accountHost().OwnRights(), QString("0101"));
            accountHost().SetOwnRights("1111");
            QCOMPARE(f.window->m_strJurisdiction, QString("1111"));

            // The record starts all zero, so the six copied bytes are followed by a terminator.
            _ADDNEWACCOUNTINFO record{};
            std::memcpy(record.accountId, "newbie", 6);
            f.window->AddNewAccountSlot(new CTreeItemAccountData(&record));
            // The new account is added to the visible list and also becomes its current row;
            // column 1 holds the account name.
            QCOMPARE(page->VisibleList()->currentIndex().siblingAtColumn(1).data().toString(), QString("newbie"));
        }
        QVERIFY(!accountHost().OptResultWidget());  // the window's host went with it
        QVERIFY(!UserMngWidgetInstance);
    }

    // Searches three times: "DEV" matches 20 devices and is cut to 16, "DEV07" matches one, and an
    // empty text returns to the normal tree. Arm states are asked for per result, so the number of
    // requests shows how many results each search produced.
    void searchShowsAtMostSixteenDevices()
    {
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {{1, 0}, {2, 1}});
        f.platform.AnswerDevices(2, 2, 20, 20);  // DEV00..DEV19, all matching "DEV"
        f.ui()->m_pLeSearch->setText("DEV");
        f.window->SearchDevices();

        QDevTreeView* search = f.ui()->m_pTreeWidgetSearch;
        QVERIFY(search->isVisible());
        QVERIFY(f.window->m_pCurrentListTree->isHidden());
        int devices = 0;
        // Tries all 20 ids, padded to two digits as AnswerDevices builds them. Which 16 are taken
        // is left open; just their number is checked.
        for (int i = 0; i < 20; ++i)
            devices += search->FindDevIndex(QString("DEV%1").arg(i, 2, 10, QChar('0'))).isValid() ? 1 : 0;
        QCOMPARE(devices, 16);
        QVERIFY(search->FindItemById(1) && search->FindItemById(2));  // the areas came along
        // The second figure is the limit and not the number found: the search for a single device
        // further down shows [1/16].
        QCOMPARE(search->model()->headerData(0, Qt::Horizontal).toString(), Utf8("所有前16个匹配的设备[16/16]"));
        // One request for each device shown and none for the four that were cut off.
        QCOMPARE(f.platform.armStateCalls.size(), 16);

        // An armed-away answer for the first device reaches its status word.
        const auto call = f.platform.armStateCalls.first();
        // The answer holds one state for the whole host. State 3 sets the lower bit of all four
        // pairs: 2 + 8 + 32 + 128 = 170, with the online bit 171.
        OnLibraryThread([&] { call.callback(0, 3, call.user); });
        QCOMPARE(f.window->DeviceStatus().Word(call.devId), quint64(1 | 2 | 8 | 32 | 128));
        OnLibraryThread([&] { call.callback(0, 2, call.user); });  // already answered: dropped
        QCOMPARE(f.window->DeviceStatus().Word(call.devId), quint64(1 | 2 | 8 | 32 | 128));

        // A new search replaces the old results instead of adding to them, so DEV06 has to be
        // gone.
        f.ui()->m_pLeSearch->setText("DEV07");
        f.window->SearchDevices();
        QVERIFY(search->FindDevIndex("DEV07").isValid());
        QVERIFY(!search->FindDevIndex("DEV06").isValid());
        QCOMPARE(search->model()->headerData(0, Qt::Horizontal).toString(), Utf8("所有前16个匹配的设备[1/16]"));

        // An empty search text is a return to the list and not a search for everything.
        f.ui()->m_pLeSearch->clear();
        f.window->SearchDevices();
        QVERIFY(search->isHidden());
        QVERIFY(f.window->m_pCurrentListTree->isVisible());
        // 16 requests from the first search and one from the second; clearing the field adds none.
        QCOMPARE(f.platform.armStateCalls.size(), 17);
    }

    // The third of four parts is empty. Its label_13 is hidden together with label_11, while the
    // fourth part still shows in label_15 with label_17 beside it.
    void breadcrumbHidesEmptyParts()
    {
        WindowFixture f(1);
        f.window->show();
        f.window->SetGuideLabel("a", "b", "", "d");
        QVERIFY(f.ui()->label_11->isHidden());
        QVERIFY(f.ui()->label_13->isHidden());
        QVERIFY(f.ui()->label_17->isVisible());
        QCOMPARE(f.ui()->label_15->text(), QString("d"));
    }

    // Checks that buttons on inner pages reach the panels owned by the window: the message panel
    // toggles, and the help panel starts the guided tour.
    void panelsReachTheWindow()
    {
        WindowFixture f(1);
        f.window->show();
        QVERIFY(f.window->m_pMsgWidget->isHidden());
        f.ui()->page_5->findChild<QPushButton*>("pushButton_2")->click();  // "实时警情"
        QVERIFY(f.window->m_pMsgWidget->isVisible());
        f.ui()->page_5->findChild<QPushButton*>("pushButton_2")->click();
        QVERIFY(f.window->m_pMsgWidget->isHidden());

        // Page 12 opens the help panel, which is created on demand; the pointer is therefore
        // checked before use.
        f.window->OnChangePageSlot(12);
        QVERIFY(f.window->m_pHelpWidget && f.window->m_pHelpWidget->isVisible());
        // This button starts task 0 of the tour and brings up the guide frame.
        f.window->m_pHelpWidget->findChild<QPushButton*>("pushButton_4")->click();
        QVERIFY(f.window->m_pGuideFrame->isVisible());
        QCOMPARE(f.window->m_pHelpWidget->m_nTask, 0);
        f.window->OnChangePageSlot(8);  // the step's action moves the tour on
        QCOMPARE(f.window->m_pHelpWidget->m_nStep, 1);
        // Quitting hides the frame but leaves the task number as it was.
        f.window->m_pGuideFrame->findChild<QPushButton*>("m_pBtnQuit")->click();
        QVERIFY(f.window->m_pGuideFrame->isHidden());
        QCOMPARE(f.window->m_pHelpWidget->m_nTask, 0);
    }

    // A rights query that is not answered in time is sent again with a new user pointer. An answer
    // counts only if it carries the pointer of a query still waiting, so a late one cannot
    // overwrite newer rights.
    void rightsQueryRepeatsUntilAnswered()
    {
        WindowFixture f(1);
        // This first query comes from the fixture's login and carries the account name.
        QCOMPARE(f.platform.rightsCalls.size(), 1);
        QCOMPARE(f.platform.rightsCalls[0].text, QString("op1"));
        f.window->SetRightsRequestTimeLimit(150);
        // The first query is already polling with the old limit; a new one uses the short one.
        f.window->RequestJurisdiction();
        // Three queries are the one from login, the short one just requested and at least one
        // repeat.
        QTRY_VERIFY_WITH_TIMEOUT(f.platform.rightsCalls.size() >= 3, 20000);
        // Distinct pointers are what lets the window tell a late answer from a current one.
        QVERIFY(f.platform.rightsCalls[1].user != f.platform.rightsCalls[2].user);
        // The query that follows the last short one waits as long as its answer takes.
        f.window->SetRightsRequestTimeLimit(600000);
        const int shortQueries = f.platform.rightsCalls.size();
        QTRY_VERIFY_WITH_TIMEOUT(f.platform.rightsCalls.size() > shortQueries, 20000);

        char rights[] = "1101";
        // Query 1 ran with the short limit and was followed by others, so it has certainly
        // expired.
        const auto stale = f.platform.rightsCalls[1];
        OnLibraryThread([&] { f.platform.rightsCallback(0, rights, stale.user); });
        QCoreApplication::processEvents();
        QVERIFY(f.window->m_strJurisdiction.isEmpty());  // timed out: its answer is dropped

        // The last query has the long limit and is still waiting, so the same text is now
        // accepted.
        const auto latest = f.platform.rightsCalls.last();
        OnLibraryThread([&] { f.platform.rightsCallback(0, rights, latest.user); });
        QTRY_COMPARE(f.window->m_strJurisdiction, QString("1101"));
    }

    void todayAlarmCount_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        QTest::newRow("answered") << 0 << "7";
        QTest::newRow("failed") << 12 << "";
    }

    // The count of today's alarms is asked for once at start and shown when the answer arrives
    // with result 0.
    void todayAlarmCount()
    {
        QFETCH(int, result);
        QFETCH(QString, shown);
        WindowFixture f(1);
        QCOMPARE(f.platform.dayCountCalls.size(), 1);
        // The day is passed as local midnight in seconds since the epoch, not as the current time.
        QCOMPARE(f.platform.dayCountCalls[0].text.toLongLong(),
                 QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch());
        const auto call = f.platform.dayCountCalls[0];
        // The value 7 is sent in both rows. With a failed result it must be ignored and the label
        // stays empty.
        OnLibraryThread([&] { f.platform.dayCountCallback(result, 7, call.user); });
        QCoreApplication::processEvents();
        QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_4")->text(), shown);
    }

    // Takes the colour page through a read, an answer that comes too late, a reset and a save.
    // Each step relies on the slider values left by the one before, so the order cannot be
    // changed.
    void colourPageReadsResetsAndSaves()
    {
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 2, 2);
        QDevTreeView* tree = f.ui()->m_pTreeWidgetForDistribute;
        const QModelIndex channel = tree->model()->index(0, 0, tree->FindDevIndex("DEV00"));
        tree->setCurrentIndex(channel);

        f.ui()->pushButton_4->click();
        QCOMPARE(f.ui()->stackedWidget_2->currentIndex(), 3);
        // The read may start some time after the page is opened, hence the wait. Row 0 below DEV00
        // makes it channel 0.
        QTRY_COMPARE_WITH_TIMEOUT(f.platform.colourCalls.size(), 1, 10000);
        QCOMPARE(f.platform.colourCalls[0].devId, QString("DEV00"));
        QCOMPARE(f.platform.colourCalls[0].channel, 0);
        // Saving is blocked until the values are known; otherwise the sliders' old positions could
        // be written to the device.
        QVERIFY(!f.ui()->m_pBtnSaveVideoColor->isEnabled());
        QCOMPARE(f.ui()->label_13->text(), QString("ch1"));  // the breadcrumb names the channel

        // Six different values, so a swapped slider shows. In field order they go to sliders 1, 2,
        // 4, 5, 3 and 6.
        _CHANNEL_ANALOG values{-20, 100, 90, 5, 30, 40};
        // values is captured by reference, so each answer sends what it holds at that moment. The
        // changes to nBrightness below rely on this.
        auto answer = [&](const FakePlatform::ColourCall& call) {
            OnLibraryThread([&] { call.callback(0, &values, call.user); });
        };
        answer(f.platform.colourCalls[0]);
        QCOMPARE(f.ui()->m_phSlider1->value(), -20);
        QCOMPARE(f.ui()->m_phSlider2->value(), 100);
        QCOMPARE(f.ui()->m_phSlider4->value(), 90);
        QCOMPARE(f.ui()->m_phSlider5->value(), 5);
        QCOMPARE(f.ui()->m_phSlider3->value(), 30);
        QCOMPARE(f.ui()->m_phSlider6->value(), 40);
        QVERIFY(f.ui()->m_pBtnSaveVideoColor->isEnabled());

        // An answer for a row the operator has left changes nothing but frees the buttons.
        f.ui()->m_pBtnGetVideoColorInfo->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.platform.colourCalls.size(), 2, 10000);
        // The request was made for DEV00, but the current row is now DEV01. The answer belongs to
        // a device no longer shown.
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->FindDevIndex("DEV01")));
        // Differs from the -20 on the slider, so a wrongly applied answer would be noticed.
        values.nBrightness = 77;
        answer(f.platform.colourCalls[1]);
        QCOMPARE(f.ui()->m_phSlider1->value(), -20);
        QVERIFY(f.ui()->m_pBtnGetVideoColorInfo->isEnabled());

        f.ui()->m_pBtnResetVideoColor->click();
        // A reset goes out at once, unlike the reads above, and takes the row that is current at
        // the click.
        QCOMPARE(f.platform.colourCalls.size(), 3);
        QVERIFY(f.platform.colourCalls[2].reset);
        QCOMPARE(f.platform.colourCalls[2].devId, QString("DEV01"));
        QVERIFY(!f.ui()->m_pBtnSaveVideoColor->isEnabled());  // until the reset answers
        values.nBrightness = 0;
        answer(f.platform.colourCalls[2]);  // the values after the reset
        QCOMPARE(f.ui()->m_phSlider1->value(), 0);

        // One slider is moved by hand. The save has to combine it with the untouched ones: 0 from
        // the reset and 40 still from the earlier answer.
        f.ui()->m_phSlider2->setValue(200);
        f.ui()->m_pBtnSaveVideoColor->click();
        QCOMPARE(f.platform.savedColours.size(), 1);
        QCOMPARE(int(f.platform.savedColours[0].byContrast), 200);
        QCOMPARE(int(f.platform.savedColours[0].nBrightness), 0);
        QCOMPARE(int(f.platform.savedColours[0].byGain), 40);
    }

    // Calls the clock slot directly instead of waiting for its timer, first on the same day and
    // then with the counting day moved back.
    void clockShowsTimeFiguresAndNewDay()
    {
        WindowFixture f(1);
        f.ui()->page_5->SetTodayCount(9);
        // Emptied first, so a figure found later must come from this tick.
        f.ui()->m_pLabelMem->clear();
        f.window->OnUpdateTimeSlot();
        // On an unchanged day the tick leaves the count alone.
        QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_4")->text(), QString("9"));
        // Time on the first line, date on the second, in one label.
        QVERIFY(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}\n\\d{4}-\\d{2}-\\d{2}$")
                    .match(f.ui()->m_pLabelDataTime->text())
                    .hasMatch());
        QVERIFY(f.ui()->m_pLabelCpu->text().endsWith('%'));
        // Measured aside, the memory figure arrives a moment after the tick.
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression("^\\d+\\.\\d\\dM$").match(f.ui()->m_pLabelMem->text()).hasMatch(), 20000);

        // Makes the window believe it last counted yesterday. The next tick sees a different day
        // and sets the count from 9 back to 0.
        f.window->m_dtCountDay = QDateTime::currentDateTime().addDays(-1);  // midnight has passed
        f.window->OnUpdateTimeSlot();
        QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_4")->text(), QString("0"));
    }

    // The load figures change every second, between two layouts of the bottom bar: the widest
    // figure each can read is whole at once, on the smallest screen the program is used on.
    void loadFiguresKeepRoomForTheWidest_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("widest");
        QTest::newRow("memory") << "m_pLabelMem" << "4095.99M";
        QTest::newRow("processor") << "m_pLabelCpu" << "100%";
    }
    void loadFiguresKeepRoomForTheWidest()
    {
        QFETCH(QString, label);
        QFETCH(QString, widest);
        WindowFixture f(1);
        f.window->resize(1366, 768);
        f.window->show();
        // Layouts are final only once the window is really on screen; sending the pending layout
        // requests afterwards settles the bottom bar.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* figure = f.window->findChild<QLabel*>(label);
        QVERIFY(figure);
        // The text is set after the layout and measured right away, so the label has to be wide
        // enough already and cannot rely on a new layout.
        figure->setText(widest);
        // Compares the inner width, without margins, with the width of the text in the label's own
        // font, so the check holds for any font.
        QVERIFY2(figure->contentsRect().width() >= figure->fontMetrics().horizontalAdvance(widest),
                 qPrintable(QString("%1 wide").arg(figure->contentsRect().width())));
    }

    void keyboardShortcuts()
    {
        {
            WindowFixture f(2);
            f.window->show();
            // Ctrl+Shift+T hides the five parts around the page area; the same keys bring them
            // back.
            QTest::keyClick(f.window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            for (QWidget* part : {f.ui()->m_pWidgetBottom, f.ui()->m_pWidgetMainTitle, f.ui()->m_pWidgetLeft,
                                  f.ui()->m_pWidgetTools, f.ui()->widget_22})
                QVERIFY(part->isHidden());
            QTest::keyClick(f.window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(f.ui()->m_pWidgetLeft->isVisible());
            QTest::keyClick(f.window.get(), Qt::Key_H, Qt::ControlModifier);
            QVERIFY(f.window->m_pHelpWidget && f.window->m_pHelpWidget->isVisible());
        }
        {
            WindowFixture f(1);  // super users have no help by Ctrl+H
            f.window->show();
            QTest::keyClick(f.window.get(), Qt::Key_H, Qt::ControlModifier);
            QVERIFY(!f.window->m_pHelpWidget);
            f.window->OnChangePageSlot(5);  // locked: the window itself takes no keys
            // While locked, the same keys that hid the panels above must leave them as they are.
            QTest::keyClick(f.window.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(f.ui()->m_pWidgetLeft->isVisible());
        }
    }

    // The window registers itself as the user pointer, so the callback can be invoked the way the
    // library would do it, with no object other than the window.
    void connectionStateIsWatched()
    {
        WindowFixture f(1);
        QVERIFY(f.platform.connStateCallback);
        QCOMPARE(f.platform.connStateUser, static_cast<void*>(f.window.get()));
        f.platform.connStateCallback(1, 0, f.platform.connStateUser);  // only a debug line
    }

    // The breadcrumb has up to three parts: area, device with its id, channel. Without a current
    // row, or for a device whose area is unknown, it falls back to the two default texts.
    void previewBreadcrumbFollowsTheCurrentRow_data()
    {
        QTest::addColumn<int>("deviceArea");  // 9: no such area, the devices sit under the root
        QTest::addColumn<QString>("current");  // "", "device" or "channel"
        QTest::addColumn<QStringList>("labels");  // label_2, label_10, label_13 ("-" hidden)
        QTest::newRow("no row") << 2 << "" << QStringList{"当前位置", "视频预览", "-"};
        QTest::newRow("device row") << 2 << "device" << QStringList{"area 2", "camera 0(DEV00)", "-"};
        QTest::newRow("channel row") << 2 << "channel" << QStringList{"area 2", "camera 0(DEV00)", "ch1"};
        QTest::newRow("device without area") << 9 << "device" << QStringList{"当前位置", "视频预览", "-"};
    }

    void previewBreadcrumbFollowsTheCurrentRow()
    {
        QFETCH(int, deviceArea);
        QFETCH(QString, current);
        QFETCH(QStringList, labels);
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {{1, 0}, {2, 1}});
        f.platform.AnswerDevices(2, deviceArea, 1, 1);
        QDevTreeView* tree = f.ui()->m_pTreeWidgetForDistribute;
        // Looked up by id because the device's place in the tree depends on its area: under area 2
        // in most rows, under the root for area 9.
        const QModelIndex device = tree->FindDevIndex("DEV00");
        if (current == "device")
            tree->setCurrentIndex(device);
        else if (current == "channel")
            tree->setCurrentIndex(tree->model()->index(0, 0, device));
        // Selecting a row is not what is tested here. Leaving the preview and returning makes the
        // window build the breadcrumb from the row that is current then.
        f.window->OnChangePageSlot(8);
        f.window->OnChangePageSlot(0);
        QCOMPARE(f.ui()->stackedWidget->currentIndex(), 0);
        QCOMPARE(f.ui()->label_2->text(), Utf8(labels[0].toUtf8()));
        QCOMPARE(f.ui()->label_10->text(), Utf8(labels[1].toUtf8()));
        // A missing third part hides the label, so its old text does not matter.
        if (labels[2] == "-")
            QVERIFY(f.ui()->label_13->isHidden());
        else
            QCOMPARE(f.ui()->label_13->text(), labels[2]);
    }

    void hostStatusRepaintsEveryTreeOfTheUserType()
    {
        // A terminal user's devices shared by others are repainted too (list 5).
        WindowFixture f(5);
        f.window->show();
        f.window->LoadDeviceLists();
        // This user type loads two lists, 2 and 5. Both need areas and devices answered, and list
        // 2 is left empty so that the device exists in the shared tree alone.
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerAreas(5, {});
        f.platform.AnswerDevices(2, 0, 0, 0);
        f.platform.AnswerDevices(5, 0, 1, 1);
        QDevTreeView* shared = f.ui()->m_pTreeWidgetForOtherShare;
        QVERIFY(shared->FindDevIndex("DEV00").isValid());
        // The spy starts after loading, so changes from filling the tree are not counted.
        QSignalSpy repaints(shared->model(), &QAbstractItemModel::dataChanged);
        auto* push = new _ALARMHOST_STATUS_INFO();
        std::snprintf(push->szDevId, sizeof push->szDevId, "DEV00");
        push->nSubSystem1State = 3;
        emit f.window->AlarmHostStatusChangeCallbackSignal(push);
        QVERIFY(repaints.count() >= 1);
        // The device was online with word 1; subsystem 1 in state 3 adds 2.
        QCOMPARE(f.window->DeviceStatus().Word("DEV00"), quint64(1 | 2));
    }

    // A search result can outlive the device's status word. The push still has to repaint the
    // result row, exactly once, and must not bring the removed word back.
    void searchResultsShowHostStatusWithoutStatusWord()
    {
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 1, 1);
        f.ui()->m_pLeSearch->setText("DEV00");
        f.window->SearchDevices();
        QDevTreeView* search = f.ui()->m_pTreeWidgetSearch;
        QVERIFY(search->FindDevIndex("DEV00").isValid());
        // Removed after the search, so the row is already in the search tree.
        f.window->DeviceStatus().Remove("DEV00");
        QSignalSpy repaints(search->model(), &QAbstractItemModel::dataChanged);
        auto* push = new _ALARMHOST_STATUS_INFO();
        std::snprintf(push->szDevId, sizeof push->szDevId, "DEV00");
        push->nSubSystem1State = 2;
        emit f.window->AlarmHostStatusChangeCallbackSignal(push);
        QCOMPARE(repaints.count(), 1);
        QVERIFY(!f.window->DeviceStatus().Contains("DEV00"));
    }

    // Moving to the map, page 2, needs both an ordinary event and the option. An arm state event
    // is counted as unread like the others but leaves the page alone.
    void ordinaryAlarmsMayMoveToTheMap_data()
    {
        QTest::addColumn<QString>("eventCode");
        QTest::addColumn<bool>("autoPosMap");
        QTest::addColumn<int>("page");
        QTest::newRow("ordinary, map asked for") << "1130" << true << 2;
        QTest::newRow("ordinary, not asked for") << "1130" << false << 0;
        QTest::newRow("arm state never moves") << "3401" << true << 0;
    }

    void ordinaryAlarmsMayMoveToTheMap()
    {
        QFETCH(QString, eventCode);
        QFETCH(bool, autoPosMap);
        QFETCH(int, page);
        WindowFixture f(1);
        {
            // Closed before the alarm is sent, so the option is already in the file.
            QSettings ini(ClientPaths::OptionIniPath(), QSettings::IniFormat);
            ini.setValue("LocalBase/autoPosMap", autoPosMap);
        }
        // An empty function keeps the test from playing sounds.
        f.window->SetSoundFunction([](const QString&) {});
        auto* alarm = new _ALARM_INFO();
        std::snprintf(alarm->szDevId, sizeof alarm->szDevId, "HOST1");
        std::snprintf(alarm->szEventCode, sizeof alarm->szEventCode, "%s", eventCode.toLatin1().constData());
        emit f.window->AlarmInfoCallbackSignal(alarm);
        // The counter shows that the alarm has been handled. Checking the page without it could
        // pass simply because nothing had happened yet.
        QTRY_COMPARE(f.ui()->page_5->findChild<QLabel*>("label_3")->text(), QString("1"));
        QCOMPARE(f.ui()->stackedWidget->currentIndex(), page);
    }

    // The search field keeps its text through a reload, and the search is run again at both ends
    // of it: when the lists are emptied and when they are filled.
    void listReloadRepeatsTheSearch()
    {
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 3, 3);
        f.ui()->m_pLeSearch->setText("DEV01");
        f.window->SearchDevices();
        QDevTreeView* search = f.ui()->m_pTreeWidgetSearch;
        QVERIFY(search->FindDevIndex("DEV01").isValid());

        f.ui()->m_pBtnRefrushDevList->click();
        QVERIFY(!search->FindDevIndex("DEV01").isValid());  // searched again over the emptied list
        // These answer the requests of the reload, since the newest one of each kind is taken.
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 3, 3);
        QVERIFY(search->isVisible());
        QVERIFY(search->FindDevIndex("DEV01").isValid());  // and again once the list is back
    }

    // The button locks in place: the title gets its suffix and the page does not change.
    void lockButtonLocks()
    {
        WindowFixture f(1);
        f.ui()->m_pBtnLock->click();
        QVERIFY(f.window->m_bLocked);
        QVERIFY(f.ui()->m_pLabelTitle->text().endsWith(Utf8("(已锁屏)")));
        QCOMPARE(f.ui()->stackedWidget->currentIndex(), 0);
    }

    void presetCommands_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("command");
        QTest::newRow("call") << "m_pRtbnCallPreset" << 21;
        QTest::newRow("set") << "m_pRtbnSetPreset" << 53;
        QTest::newRow("pattern") << "m_pRtbnCallHUAYANG" << 22;
        QTest::newRow("tour") << "m_pRtbnCallXUNSHI" << 18;
    }

    // The chosen radio button decides the command. The call goes to the current channel row with
    // both parameters 0, and it is a single call: no stop follows, unlike with the direction
    // buttons.
    void presetCommands()
    {
        QFETCH(QString, radio);
        QFETCH(int, command);
        WindowFixture f(1);
        f.window->show();
        f.window->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, 0, 1, 1);
        QDevTreeView* tree = f.ui()->m_pTreeWidgetForDistribute;
        // Chosen before the first attempt, so the device row is the sole reason that nothing is
        // sent.
        f.ui()->page_7->findChild<QRadioButton*>(radio)->setChecked(true);
        tree->setCurrentIndex(tree->FindDevIndex("DEV00"));
        f.window->OnPresetOptSlot();  // a device row sends nothing
        QVERIFY(f.platform.ptzCalls.isEmpty());
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->FindDevIndex("DEV00")));
        f.window->OnPresetOptSlot();
        QCOMPARE(f.platform.ptzCalls, (QVector<FakePlatform::PtzCall>{{"DEV00", 0, command, 0, 0}}));
    }

    void previewBarButtonLooks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << "停止本地录像" << true;
        QTest::newRow("idle") << "本地录像" << false;
    }

    // The looks depend on a dynamic property that the style sheet selects on. For the record
    // button the property is derived from the caption: the text for stopping means that a
    // recording runs.
    void previewBarButtonLooks()
    {
        QFETCH(QString, caption);
        QFETCH(bool, recording);
        WindowFixture f(1);
        f.window->SetRecordButtonState(Utf8(caption.toUtf8()));
        QCOMPARE(f.ui()->m_pBtnRecord->property("statusProperty").toBool(), recording);
        // The image belongs to the "true" state and must be in the style sheet whatever the
        // current state is.
        QVERIFY(f.ui()->m_pBtnRecord->styleSheet().contains(
            "QPushButton#m_pBtnRecord[statusProperty=\"true\"]:pressed{border-image:url(./images/playctrl/record_on_01.png);}"));

        // The flag works the other way round from the property: false gives "true", the listening
        // look, and true gives the idle one.
        f.window->SetListenButtonState(false, "listening", QString());
        QVERIFY(f.ui()->m_pBtnListen->property("statusProperty").toBool());
        f.window->SetListenButtonState(true, "listen", QString());
        QVERIFY(!f.ui()->m_pBtnListen->property("statusProperty").toBool());
        QCOMPARE(f.ui()->m_pBtnListen->toolTip(), QString("listen"));
        QVERIFY(f.ui()->m_pBtnListen->styleSheet().contains(
            "QPushButton#m_pBtnListen[statusProperty=\"false\"]:hover{border-image:url(./images/playctrl/listen_02.png);}"));
        // Values wrap at 65536, so 70000 arrives as 4464. The slider's range has to include that
        // for the value to show.
        f.window->SetVolumeSliderValue(70000);  // taken as 16 bits
        QCOMPARE(f.window->m_pMainSlider->value(), 70000 - 65536);
    }

    // The menu runs its own event loop inside click(). The timer fires in that loop, notes the
    // entries and closes the menu, which lets click() return.
    void systemMenuEntries()
    {
        WindowFixture f(1);
        f.window->show();
        QStringList entries;
        QTimer reader;
        connect(&reader, &QTimer::timeout, [&] {
            // Until the right menu is open there is nothing to read, and any other popup is
            // ignored.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || menu->objectName() != "SysMenu")
                return;
            // Separators have no text, so they are noted as "-" to make the grouping part of the
            // comparison.
            for (QAction* action : menu->actions())
                entries << (action->isSeparator() ? QString("-") : action->text());
            menu->close();
        });
        reader.start(10);
        f.ui()->m_pBtnLocalSet->click();
        reader.stop();
        QCOMPARE(entries, (QStringList{Utf8("注销"), "-", Utf8("在线升级"), Utf8("帮助与意见反馈"), Utf8("设置"), "-",
                                       Utf8("退出")}));
    }

    // A super user's mark takes effect at once without a request. An area user's has to be
    // confirmed by the server, and a result other than 0 leaves everything unread.
    void markingAlarmsRead_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<bool>("liveRow");
        QTest::addColumn<int>("answer");  // -1: no request expected
        QTest::addColumn<bool>("marked");
        QTest::newRow("super user, live row, no request") << 1 << true << -1 << true;
        QTest::newRow("super user, log row, no request") << 1 << false << -1 << true;
        QTest::newRow("area user, confirmed") << 2 << true << 0 << true;
        QTest::newRow("area user, log row confirmed") << 2 << false << 0 << true;
        QTest::newRow("area user, refused by the server") << 2 << true << 7 << false;
    }

    // Marks one alarm as read, given either as a live row or as a log row. The two keep their
    // state in different places, so both objects exist in each run and the one not passed must
    // stay unchanged.
    void markingAlarmsRead()
    {
        QFETCH(int, userType);
        QFETCH(bool, liveRow);
        QFETCH(int, answer);
        QFETCH(bool, marked);
        WindowFixture f(userType);
        f.ui()->page_5->SetUnreadCount(3);
        QStandardItemModel rows(1, 1);
        const QModelIndex index = rows.index(0, 0);
        CAlarmMsgData live;
        // An all-zero record of the full size, with its state byte at 4552 set to 3. That byte
        // becomes 0 when the alarm is marked.
        QByteArray logRecord(CTreeItemAlarmLogData::RecordBytes, '\0');
        logRecord[4552] = 3;
        CTreeItemAlarmLogData log(logRecord.constData());
        CtreeitemData* payload = liveRow ? static_cast<CtreeitemData*>(&live) : &log;
        f.window->SetAlarmInfoReaded("ALARMKEY00000001", nullptr, index, payload, liveRow);
        if (answer < 0) {
            QVERIFY(f.platform.readMarkCalls.isEmpty());
        } else {
            QCOMPARE(f.platform.readMarkCalls.size(), 1);
            QCOMPARE(f.platform.readMarkCalls[0].key, QString("ALARMKEY00000001"));
            // The counter may not move before the server has answered.
            QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_3")->text(), QString("3"));  // not yet
            const auto call = f.platform.readMarkCalls[0];
            OnLibraryThread([&] { call.callback(answer, call.user); });
            // In the refused row the first answer is 7 and this second one is 0. If it were
            // accepted, the alarm would be marked after all, so the unchanged count of 3 shows
            // that the request is used up by its first answer.
            OnLibraryThread([&] { call.callback(0, call.user); });  // a second answer finds nothing
        }
        // One alarm read takes the count from 3 to 2.
        QCOMPARE(f.ui()->page_5->findChild<QLabel*>("label_3")->text(), QString(marked ? "2" : "3"));
        QCOMPARE(live.m_nState, marked && liveRow ? 0 : int(CAlarmMsgData::StateUnread));
        QCOMPARE(int(log.m_record[4552]), marked && !liveRow ? 0 : 3);
    }

    // Destroying the window has to clear both global pointers, since other code reaches the window
    // through them.
    void windowGoneMeansNoHost()
    {
        {
            WindowFixture f(1);
            QCOMPARE(QLAPI_Start(), 0);  // the window runs the outside modules
        }
        QCOMPARE(g_pMainWidget, static_cast<MainWidget*>(nullptr));
        QCOMPARE(PanelHost::Instance(), static_cast<PanelHost*>(nullptr));
        // 0 while the window lives, 1 once it is gone: the window's own start has been undone.
        // This start is the test's own, so it is stopped again.
        QCOMPARE(QLAPI_Start(), 1);
        QLAPI_Stop();
    }
};

QTEST_MAIN(MainWidgetTest)
#include "MainWidgetTest.moc"
