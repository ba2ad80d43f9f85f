// The device tree's actions against the real platform library over the simulated platform:
// arming alarm hosts, deleting devices (as an administrator and as a retail operator), local
// recording of a device's channels, and the actions that open pages, ask questions and edit areas.
#include <QAction>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>

#include "CAlarmMsgData.h"
#include "CTreeItemAccountData.h"
#include "CTreeItemPredistributionData.h"
#include "ClientClock.h"
#include "DeviceStatusTable.h"
#include "NorrimCalls.h"
#include "core/tests/PlatformWaits.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"
#include "TreePageHost.h"

class QView {};

namespace {

// Held by OnHostStatus while it appends, and by the arming test while it clears the list and reads
// the last entry, because a push may arrive on a thread other than the test's.
std::mutex g_pushMutex;
QList<int> g_hostStates;  // sub-system 1 of every host-status push

void CALLBACK OnLogin(int, char*, int, char, char, char, int, void*) {}
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO* status) {
    std::lock_guard<std::mutex> lock(g_pushMutex);
    g_hostStates << status->nSubSystem1State;
}
void CALLBACK OnDevStatus(char*, char*, int, int) {}

using platform_waits::AnswersDelivered;

// Builds a payload whose name equals its id, so an expected text reads the same whichever of the
// two the view prints. The channel texts count from 1: channels = 3 gives "1", "2", "3", although
// the tests address channels from 0.
CtreeitemData* Row(int type, const QString& id, int number = 0, int channels = 0) {
    auto* p = new CtreeitemData;
    p->m_nNodeType = type;
    p->m_strID = id;
    p->m_strName = id;
    p->m_nNumber = number;
    for (int c = 0; c < channels; ++c)
        p->m_listExtra << QString::number(c + 1);
    return p;
}

// An operation row as the list shows it.
struct OptRow {
    QString key;
    QString operation;
    QString result;
    // Stays -1 until SetOptResult reports an outcome. RowOf also returns this default for a key
    // without a row, so a missing row fails a comparison with state 1 or 2 instead of passing by
    // chance.
    int state = -1;
};

// An editor that records what the view asks of it.
class RecordingEditor : public TreeRowEditor {
public:
    // The widget is a child of the view, so Qt deletes it together with the view and this class
    // does not delete it.
    explicit RecordingEditor(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* Widget() const override { return widget; }
    void InitEdit(const QString& name, int id) override { calls << QStringLiteral("InitEdit(%1,%2)").arg(name).arg(id); }
    // Kept apart from the calls list, so the expected call sequences in the tests do not mention
    // it.
    void SetModelIndex(const QModelIndex& index) override { edited = index; }
    void SetActionText(const QString& text) override { calls << QStringLiteral("SetActionText(%1)").arg(text); }
    void SetEditable(bool editable) override { calls << QStringLiteral("SetEditable(%1)").arg(editable); }
    void AddArea(const QModelIndex& index, CtreeitemData* payload) override {
        calls << QStringLiteral("AddArea(%1)").arg(payload->m_nID);
        added = index;
    }
    void DeleteArea() override { calls << QStringLiteral("DeleteArea"); }
    void HideIfIdle() override {}
    bool IsBusy() const override { return busy; }

    QWidget* widget;
    QStringList calls;
    QPersistentModelIndex edited;
    // Persistent indexes follow their row when others are inserted or removed, so a test can still
    // compare them after the model has changed.
    QPersistentModelIndex added;
    bool busy = false;
};

// The main window's side of the tree actions: the operation list, questions and pages, recorded.
class RecordingPageHost : public TreePageHost {
public:
    // Registers itself as the current page host. The fixture creates one for each test, which
    // keeps recorded calls from leaking into the next test.
    RecordingPageHost() { SetTreePageHost(this); }
    ~RecordingPageHost() override { SetTreePageHost(nullptr); }

    bool Ask(const QString& text) override {
        asked << text;
        return answer;
    }
    void ShowWaitNote(const QString& text) override { waitNotes << text; }
    // Takes ownership of the row: the needed fields are copied under its record id, then the row
    // is deleted. The order list remembers the sequence of insertion, which the map, sorted by id,
    // does not promise.
    bool AddOptLog(COptLogData* row) override {
        rows.insert(row->m_recordId.value, {row->m_strKey, row->m_strOperation, row->m_strResult, -1});
        order << row->m_recordId.value;
        delete row;
        return true;
    }
    // Keeps just column 2, the result text, and its state. Other columns and unknown row ids are
    // ignored, so a result for a row that was not added leaves no trace.
    void SetOptResult(OptRecordId row, int column, const QString& text, int state) override {
        if (column == 2 && rows.contains(row.value)) {
            rows[row.value].result = text;
            rows[row.value].state = state;
        }
    }
    void SetRecordTextOnAllScreens(const QString& text) override { calls << "RecordText:" + text; }
    void UpdateRecordMarksAllScreens() override { ++markUpdates; }
    void UpdateFocusViewButtons() override { calls << "FocusButtons"; }
    // The outputs are written only when the method returns true. With listening off the caller's
    // variables stay as they were.
    bool ListenTarget(QString* devId, QString* devName, int* channel, QString* channelName) override {
        if (!listening)
            return false;
        *devId = "NVR1";
        *devName = "录像机";
        *channel = 2;
        *channelName = "大门";
        return true;
    }
    void StopListeningThenTalk() override { calls << "StopListeningThenTalk"; }
    void ToggleTalk() override { calls << "ToggleTalk"; }
    void StartLocalPlayback(const QString& devId, int channel) override {
        calls << QStringLiteral("LocalPlayback:%1_%2").arg(devId).arg(channel);
    }
    void OpenRemotePlayback(QDevTreeView*, CtreeitemData* p) override {
        calls << QStringLiteral("RemotePlayback:%1_%2").arg(p->m_strID).arg(p->m_nNumber);
    }
    void OpenRemoteDownload(QDevTreeView*, const QModelIndex& device) override {
        calls << "RemoteDownload:" + PayloadOf(device.data(RolePayload))->m_strID;
    }
    // The last number is 1 only if the source index is valid and the node is not null, so one text
    // checks both arguments.
    void OpenPredistributionItem(QDevTreeView*, CtreeitemData* p, const QModelIndex& source, TreeItem* node) override {
        calls << QStringLiteral("Predistribution:%1:%2").arg(p->m_strID).arg(source.isValid() && node);
    }
    void OpenAccountEditor(QDevTreeView*, const QModelIndex& index) override {
        calls << "AccountEditor:" + PayloadOf(index.data(RolePayload))->m_strID;
    }
    void OpenNewAccountForm() override { calls << "NewAccount"; }
    void DeleteSelectedAccounts(QDevTreeView*) override { calls << "DeleteAccounts"; }
    bool HasDeviceAccountForm() override { return hasForm; }
    // Records the call before answering, so a call shows up in the list even when hasForm is
    // false. The page test relies on this to prove that no form was requested.
    bool OpenDeviceAccountForm(int mode, CtreeitemData* p, bool submit) override {
        calls << QStringLiteral("DeviceForm:%1:%2:%3").arg(mode).arg(p->m_strID).arg(submit);
        return hasForm;
    }
    void ShowDeviceOnMap(const QString& devId) override { calls << "Map:" + devId; }
    void OpenLogicAreas(CtreeitemData* p) override { calls << "LogicAreas:" + p->m_strID; }
    void OpenMaintenanceList(const QString& devId) override { calls << "Maintenance:" + devId; }
    void OpenAccessControlList(const QString& account, int type) override {
        calls << QStringLiteral("AccessControl:%1:%2").arg(account).arg(type);
    }
    // The caller owns the editor. lastEditor is a plain pointer for the tests to look through, and
    // it may be used only while the view keeps the editor alive.
    std::unique_ptr<TreeRowEditor> CreateRowEditor(QDevTreeView* view, bool) override {
        auto editor = std::make_unique<RecordingEditor>(view);
        lastEditor = editor.get();
        return editor;
    }

    // Returns the oldest row with this key. A second operation on the same device is therefore
    // hidden behind the first, and a test that makes two has to go through order and rows instead.
    OptRow RowOf(const QString& key) const {
        for (quint64 id : order)
            if (rows.value(id).key == key)
                return rows.value(id);
        return {};
    }

    QMap<quint64, OptRow> rows;
    QList<quint64> order;
    QStringList asked, waitNotes, calls;
    int markUpdates = 0;
    bool answer = true;
    bool listening = false;
    bool hasForm = true;
    RecordingEditor* lastEditor = nullptr;
};

}  // namespace

// The world is loaded and the login made once, while view, page host, clock and call log start
// afresh for each test. What a test changes on the platform is not reloaded by init, so the
// sequence of slots can matter when adding one. Qt Test runs the slots in the order of their
// declaration.
class TreeActionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        // Both folders are set before the world is loaded and the library started, so that
        // whatever they write lands in the temporary folder and goes away with it.
        qputenv("TARSEL_DORVALIS_HOME", m_folder.filePath("dorvalis").toUtf8());
        qputenv("TARSEL_RECORD_ROOT", m_folder.filePath("records").toUtf8());
        std::string error;
        pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/actions-world.json", &error), error.c_str());
        QCOMPARE(OSTREL_Init(), 1);
        // The login is handed writable char pointers, so the texts need named strings that live
        // through the call and not literals.
        std::string account = "admin", password = "123456";
        QCOMPARE(OSTREL_LoginPlatform(OnLogin, OnAlarm, OnHostStatus, OnDevStatus, account.data(), password.data(),
                                      nullptr),
                 1);
        // Lets everything the login set going arrive first, so that its answers do not mix with
        // those of the first test.
        QTRY_VERIFY_WITH_TIMEOUT(pembrook::PendingAnswers() == 0, 20000);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }

    // The host is a member and outlives the single test, so the fields tests change are put back
    // here. Fields not listed, such as viewMode, have to be restored by the test that sets them.
    void init() {
        pembrook::ResetShaping();
        pembrook::ClearCallLog();
        m_tick = 1000;
        // The clock moves only when a test changes m_tick. A slow machine therefore cannot cause a
        // timeout, and a timeout test needs no real waiting.
        ClientClock::SetTickSourceForTesting([this] { return m_tick.load(); });
        host.optionIni = m_folder.filePath("Option.ini");
        host.userType = 1;
        host.accountName = "admin";
        host.DeviceStatus().Clear();
        view = new QDevTreeView;
        view->InitModel(false);
        view->ResetModel({QStringLiteral("设备")}, true, true);
        view->resize(400, 600);
        // Allows several rows to be selected at once, which deleting three devices and clearing
        // two alarms depend on.
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->show();
        // The area test compares real widget positions and visibility, which need a window that is
        // on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        host.currentList = view;
        host.mainTree = view;
        pages = new RecordingPageHost;
    }
    // The view goes first, while the page host and the tree host's pointers are still in place for
    // anything its destruction calls. The pointers are then cleared so that none refers to a
    // deleted view.
    void cleanup() {
        delete view;
        view = nullptr;
        delete pages;
        pages = nullptr;
        host.currentList = nullptr;
        host.mainTree = nullptr;
        ClientClock::SetTickSourceForTesting({});
        // Waits for outstanding answers, so none from this test reaches the view of the next one.
        QTRY_VERIFY_WITH_TIMEOUT(pembrook::PendingAnswers() == 0, 20000);
    }

    // --- arming ---------------------------------------------------------------------------------

    void armingWritesTheOutcome_data() {
        // Indexes both the actions and the operations array of the test: 0 arms away, 1 arms at
        // home, 2 disarms. The two arrays must keep the same order.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("forced");  // a result the platform is made to answer; -100 none
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        // The sub-system state the platform should push afterwards; -1 means that no push is
        // waited for, as in the two failing rows.
        QTest::addColumn<int>("pushedState");
        QTest::addRow("armed away") << 0 << "ALH1" << -100 << "外出布防成功." << 1 << 3;
        QTest::addRow("armed at home") << 1 << "ALH1" << -100 << "在家布防成功." << 1 << 2;
        QTest::addRow("offline host") << 0 << "ALH2" << -100 << "外出布防失败: 设备不在线。" << 2 << -1;
        QTest::addRow("error 7") << 2 << "ALH1" << 7 << "撤防失败: errCode=7" << 2 << -1;
    }
    void armingWritesTheOutcome() {
        QFETCH(int, mode);
        QFETCH(QString, device);
        QFETCH(int, forced);
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(int, pushedState);
        {
            std::lock_guard<std::mutex> lock(g_pushMutex);
            // Drops pushes of earlier rows. Otherwise the wait below could end at once on an old
            // entry and compare the wrong state.
            g_hostStates.clear();
        }
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, device), true));
        // Has to come before the trigger, since it shapes the next answer and the request goes out
        // inside the trigger.
        if (forced != -100)
            pembrook::FailNextAnswer(forced);
        const QDevTreeView::MenuAction actions[] = {QDevTreeView::ActArmAway, QDevTreeView::ActArmHome,
                                                    QDevTreeView::ActDisarm};
        view->Action(actions[mode])->trigger();
        const char* operations[] = {"外出布防", "在家布防", "撤防"};
        const QString operation = QString::fromUtf8(operations[mode]);
        // The row and the wait note are compared without waiting: they must exist when the trigger
        // returns. The result comes with the platform's answer and needs the timed comparison
        // below.
        QCOMPARE(pages->RowOf(device).operation, operation + ",设备: " + device);
        QCOMPARE(pages->waitNotes, QStringList{"正在" + operation + ",设备: " + device});
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf(device).result, text, 20000);
        QCOMPARE(pages->RowOf(device).state, state);
        QCOMPARE(host.notes.last(), QStringLiteral("<font color='#ffffff' size='+1'>%1</font>|2").arg(text));
        if (pushedState >= 0) {
            // The platform reports the host's new state; the tree leaves the status bits to it.
            QTRY_VERIFY_WITH_TIMEOUT(!g_hostStates.isEmpty(), 20000);
            std::lock_guard<std::mutex> lock(g_pushMutex);
            QCOMPARE(g_hostStates.last(), pushedState);
        }
        QCOMPARE(host.DeviceStatus().Word(device), 0u);
    }

    void aLateArmingAnswerChangesNothing() {
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "ALH1"), true));
        // The answer waits until the request has timed out.
        pembrook::HoldNextAnswer();
        view->Action(QDevTreeView::ActDisarm)->trigger();
        // Proves that the request went out and its answer is being held. Without this check the
        // timeout could be seen for a request that was not sent at all.
        QCOMPARE(pembrook::HeldAnswers(), 1);
        // One tick beyond the limit is enough. The test triggers nothing more, so the view has to
        // notice the expiry by itself.
        m_tick += QDevTreeView::AlarmEnableLimitMs + 1;
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf("ALH1").result, QStringLiteral("撤防超时"), 20000);
        QCOMPARE(host.notes.last(), QStringLiteral("撤防超时|2"));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());  // the answer, now delivered, finds no request
        QCOMPARE(pages->RowOf("ALH1").result, QStringLiteral("撤防超时"));
        // State 2 is the failure state. Had the late answer been accepted, the row would have
        // changed to a success with state 1.
        QCOMPARE(pages->RowOf("ALH1").state, 2);
    }

    void twoArmingsKeepTwoRowsAndARefusalSaysSo() {
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "ALH1"), true));
        // Refuses the call itself and not its answer. The failure is thus known when the trigger
        // returns, and the result is compared without waiting.
        pembrook::RefuseNextCall(0);
        view->Action(QDevTreeView::ActArmAway)->trigger();
        QCOMPARE(pages->rows.size(), 1);
        QCOMPARE(pages->RowOf("ALH1").result, QStringLiteral("外出布防失败,无法连接服务器."));
        QCOMPARE(host.notes.last(), QStringLiteral("<font color='#ff0000' size='+1'>外出布防失败,无法连接服务器.</font>|2"));
        view->Action(QDevTreeView::ActArmHome)->trigger();
        QCOMPARE(pages->rows.size(), 2);
        // Both rows have the key ALH1, and RowOf would return the first. The rows are therefore
        // picked by insertion order: the last must succeed while the first keeps its refusal.
        QTRY_COMPARE_WITH_TIMEOUT(pages->rows.value(pages->order.last()).result, QStringLiteral("在家布防成功."), 20000);
        QCOMPARE(pages->rows.value(pages->order.first()).result, QStringLiteral("外出布防失败,无法连接服务器."));
    }

    // --- deleting devices -------------------------------------------------------------------------

    void administratorsDeleteEverySelectedDevice() {
        // Three outcomes in one run: D1 gets the forced error 14, which has its own text, D2
        // succeeds, and GHOST gets error 3, which is printed as a bare code. The results must not
        // be mixed up between the rows.
        const QString ids[] = {"D1", "D2", "GHOST"};
        for (const QString& id : ids)
            view->AddTreeItem(Row(TreeNodeDevice, id), true);
        view->selectAll();
        pembrook::FailNextAnswer(14);  // the first of the three
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        QCOMPARE(pages->asked, QStringList{"您确定要删除选中的设备吗?"});
        QCOMPARE(pages->rows.size(), 3);
        QCOMPARE(pages->RowOf("D2").operation, QStringLiteral("删除设备:D2"));
        // Each result is waited for separately, so the test does not depend on the order in which
        // the answers are handled.
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf("GHOST").result, QStringLiteral("失败: errCode=3"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf("D2").result, QStringLiteral("成功."), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf("D1").result, QStringLiteral("失败: 没有操作权限或自己不能删除自己"), 20000);
        QCOMPARE(pages->RowOf("D2").state, 1);
        QCOMPARE(pages->RowOf("GHOST").state, 2);
        // Only the deleted device's row goes.
        QVERIFY(view->FindDevIndex("D1").isValid());
        QVERIFY(!view->FindDevIndex("D2").isValid());
        QVERIFY(view->FindDevIndex("GHOST").isValid());
    }

    void aDeleteTheLibraryDidNotIssueSaysSo() {
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "D1"), true));
        view->selectAll();
        // The refused call gives the row its failure text at once, with no answer to wait for.
        pembrook::RefuseNextCall(0);
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        QCOMPARE(pages->RowOf("D1").result, QStringLiteral("删除设备失败,无法连接服务器."));
        QCOMPARE(pages->RowOf("D1").state, 2);
    }

    void aDeclinedQuestionDeletesNothing() {
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "D1"), true));
        pages->answer = false;
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        QVERIFY(pages->rows.isEmpty());
        // The log was cleared in init, so an empty log shows that answering no stops the action
        // before the platform is called.
        QVERIFY(pembrook::CallLog().empty());
    }

    void retailOperatorsCancelTheDistribution_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        // Success is state 0 here, while the administrator's delete reports 1. The two paths use
        // different values, so the expectations cannot be shared.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("rowStays");
        QTest::addRow("own device") << "RETAIL1" << "删除设备成功." << "#000000" << 0 << false;
        QTest::addRow("not the owner") << "OTHER1" << "删除设备失败,用户不是这个设备的拥有者." << "#ff0000" << 2 << true;
        QTest::addRow("no such device") << "NOWHERE" << "删除设备失败,设备ID不存在." << "#ff0000" << 2 << true;
    }
    void retailOperatorsCancelTheDistribution() {
        QFETCH(QString, device);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(int, state);
        QFETCH(bool, rowStays);
        // User type 9 leads the same menu action to the distribution request instead of the device
        // delete. The account name goes along as the owner, which decides between the outcomes in
        // the table.
        host.userType = 9;
        host.accountName = "retail01";
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, device), true));
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        QCOMPARE(pages->waitNotes, QStringList{"正在删除设备:" + device});
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf(device).result, text, 20000);
        QCOMPARE(pages->RowOf(device).state, state);
        QCOMPARE(host.notes.last(), QStringLiteral("<font color='%1' size='+1'>%2</font>|2").arg(colour, text));
        // The row leaves the tree only after a success. After either refusal the device must still
        // be found.
        QCOMPARE(view->FindDevIndex(device).isValid(), rowStays);
    }

    void theRetailRecordCarriesTypeIdAndOwnerOnly() {
        host.userType = 9;
        host.accountName = QString(130, QLatin1Char('r'));  // longer than the owner field
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "RETAIL1"), true));
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        // The row first shows a text that begins with the submitted note, so waiting for a
        // non-empty result would stop too early. The wait ends when that text has been replaced.
        QTRY_VERIFY_WITH_TIMEOUT(!pages->RowOf("RETAIL1").result.startsWith("已提交"), 20000);
        QCOMPARE(pages->RowOf("RETAIL1").result, QStringLiteral("删除设备失败,用户不存在."));
        const std::vector<uint8_t> bytes = pembrook::LastDistributionRecord();
        QCOMPARE(int(bytes.size()), 4224);
        // Starting from zeros makes the comparison strict: a stray byte outside the three filled
        // places fails it. Byte 0 holds 6, the id starts at 1, and the owner fills 3416 to 3542,
        // which leaves 3543 as the terminating zero. Of the 130 letters, three are cut off.
        std::vector<uint8_t> expected(4224, 0);
        expected[0] = 6;
        std::memcpy(expected.data() + 1, "RETAIL1", 7);
        // The owner fills its 128-byte field up to 127 bytes: the terminating zero stays.
        std::memset(expected.data() + 3416, 'r', 127);
        QVERIFY(bytes == expected);
    }

    void aCancelledDistributionTimesOut() {
        host.userType = 9;
        host.accountName = "retail01";
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "RETAIL1"), true));
        // The answer waits until the request has timed out.
        pembrook::HoldNextAnswer();
        view->Action(QDevTreeView::ActDeleteDevice)->trigger();
        QCOMPARE(pembrook::HeldAnswers(), 1);
        // Moves the clock just past the delete limit, which is separate from the arming limit.
        m_tick += QDevTreeView::DeleteLimitMs + 1;
        QTRY_COMPARE_WITH_TIMEOUT(pages->RowOf("RETAIL1").result, QStringLiteral("删除设备超时"), 20000);
        QCOMPARE(host.notes.last(), QStringLiteral("删除设备超时|2"));
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());  // the answer, now delivered, finds no request
        QCOMPARE(pages->RowOf("RETAIL1").result, QStringLiteral("删除设备超时"));
        // The table above shows that a success for this device removes its row. The row surviving
        // here means the late answer was not acted upon.
        QVERIFY(view->FindDevIndex("RETAIL1").isValid());
    }

    // --- local recording --------------------------------------------------------------------------

    void aDeviceRecordsEveryChannelAndMarksOnlyTheFirst22() {
        // Gives the word a bit that recording must leave alone. The comparisons below expect it
        // both while the marks are set and after they are cleared.
        host.DeviceStatus().SetWord("NVR24", DeviceStatusTable::OnlineBit);
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "NVR24", 0, 24), true));
        view->Action(QDevTreeView::ActRecord)->trigger();
        quint64 marked = 0;
        // Channel c is marked by bit 42 + c of a 64-bit word. Channel 21 takes bit 63, the last
        // one, so channel 22 would need bit 64 and has no place. The 1ull matters, as a plain int
        // cannot be shifted that far.
        for (int c = 0; c < 22; ++c)
            marked |= 1ull << (42 + c);
        QCOMPARE(host.DeviceStatus().Word("NVR24"), DeviceStatusTable::OnlineBit | marked);
        // Channels 22 and 23 record too: only their marks are missing.
        QCOMPARE(pembrook::CurrentStreamCounts().live, 24);
        // One update for each channel started, including the two without a mark.
        QCOMPARE(pages->markUpdates, 24);
        QCOMPARE(pages->calls, QStringList{"FocusButtons"});
        view->Action(QDevTreeView::ActRecord)->trigger();
        QCOMPARE(host.DeviceStatus().Word("NVR24"), DeviceStatusTable::OnlineBit);
        // Stopping clears the marks at once, but the streams may take a moment to close, so their
        // count is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    void aChannelRecordsAndStopsByItsOwnBit() {
        host.DeviceStatus().SetWord("D1", DeviceStatusTable::OnlineBit);
        view->AddTreeItem(Row(TreeNodeDevice, "D1", 0, 1), true);  // with its channel row
        // Selects the channel row beneath the device, not the device itself. That makes the action
        // record one channel and set the button text, where the device row refreshed the focus
        // buttons.
        view->setCurrentIndex(view->TreeModel()->index(0, 0, view->FindDevIndex("D1")));
        view->Action(QDevTreeView::ActRecord)->trigger();
        QVERIFY(DeviceStatusTable::IsRecording(host.DeviceStatus().Word("D1"), 0));
        // The text names what the next click would do: it offers to stop once recording runs, and
        // to start again after it has stopped.
        QCOMPARE(pages->calls, QStringList{"RecordText:停止本地录像"});
        view->Action(QDevTreeView::ActRecord)->trigger();
        QVERIFY(!DeviceStatusTable::IsRecording(host.DeviceStatus().Word("D1"), 0));
        QCOMPARE(pages->calls.last(), QStringLiteral("RecordText:开始本地录像"));
        // One update for the start and one for the stop.
        QCOMPARE(pages->markUpdates, 2);
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::CurrentStreamCounts().live, 0, 20000);
    }

    // --- talk, parameters, pages ----------------------------------------------------------------------

    void talkAsksBeforeEndingTheListening() {
        // Three passes over the same action: listening and declined calls nothing, listening and
        // confirmed stops the listening before talking, and without listening the talk is toggled
        // directly.
        SelectRow(view->AddTreeItem(Row(TreeNodeDevice, "D1"), true));
        pages->listening = true;
        pages->answer = false;
        view->Action(QDevTreeView::ActTalk)->trigger();
        QCOMPARE(pages->asked, QStringList{"设备NVR1(录像机)的通道大门正在侦听,是否立即停止侦听并开启对讲？"});
        QVERIFY(pages->calls.isEmpty());
        pages->answer = true;
        view->Action(QDevTreeView::ActTalk)->trigger();
        QCOMPARE(pages->calls, QStringList{"StopListeningThenTalk"});
        pages->listening = false;
        view->Action(QDevTreeView::ActTalk)->trigger();
        QCOMPARE(pages->calls.last(), QStringLiteral("ToggleTalk"));
    }

    void parameterDialogsOpenInTheLanguageOfTheSettings_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("calls");
        // The menu action passes 0 and the switch action -1 as the dialog's second argument. In
        // this table English selects language file 1, while Chinese and Thai both give 0.
        QTest::addRow("chinese menu") << "zh-CN.qm" << int(QDevTreeView::ActRemoteDevCfg)
                                      << QStringList{"INIT_SetLangFile(0)", "INIT_VelmarDialog(ALH1,0,60000000)"};
        QTest::addRow("thai switch") << "th.qm" << int(QDevTreeView::ActAiSwitch)
                                     << QStringList{"INIT_SetLangFile(0)", "INIT_VelmarDialog(ALH1,-1,60000000)"};
        QTest::addRow("english menu") << "en.qm" << int(QDevTreeView::ActRemoteDevCfg)
                                      << QStringList{"INIT_SetLangFile(1)", "INIT_VelmarDialog(ALH1,0,60000000)"};
    }
    void parameterDialogsOpenInTheLanguageOfTheSettings() {
        QFETCH(QString, language);
        QFETCH(int, action);
        QFETCH(QStringList, calls);
        {
            // The inner block matters: destroying the QSettings object writes the file, so the
            // language is on disk before the action needs it.
            QSettings ini(host.optionIni, QSettings::IniFormat);
            ini.setValue("LocalBase/language", language);
        }
        // The recorder has to be in place before the trigger, or the real calls would run and
        // nothing would be recorded.
        UseNorrimCallRecorder();
        ClearRecordedNorrimCalls();
        CtreeitemData* host1 = Row(TreeNodeDevice, "ALH1");
        // The kind is shown in the expected calls as 60000000, the same value in hexadecimal
        // without its prefix.
        host1->m_nDevKind = 0x60000000;
        SelectRow(view->AddTreeItem(host1, true));
        view->Action(QDevTreeView::MenuAction(action))->trigger();
        // Done before the comparison, because a failing QCOMPARE leaves the function and would
        // keep the recorder installed for later tests. The recorded calls can still be read
        // afterwards.
        ResetNorrimCalls();
        QCOMPARE(RecordedNorrimCalls(), calls);
    }

    void pageActionsOpenTheirPages() {
        view->AddTreeItem(Row(TreeNodeDevice, "D1", 0, 1), true);  // with its channel row
        host.accountName = "admin";
        // The two playback actions need a channel, so the channel row is current for them. Its
        // number is 0, which gives D1_0. The remaining actions run on the device row.
        view->setCurrentIndex(view->TreeModel()->index(0, 0, view->FindDevIndex("D1")));
        for (auto a : {QDevTreeView::ActLocalPlayback, QDevTreeView::ActRemotePlayback})
            view->Action(a)->trigger();
        view->setCurrentIndex(view->FindDevIndex("D1"));
        for (auto a : {QDevTreeView::ActRemoteDownload, QDevTreeView::ActMapPosition, QDevTreeView::ActLogicArea,
                       QDevTreeView::ActMaintenance, QDevTreeView::ActDoorManagement, QDevTreeView::ActModifyDevice})
            view->Action(a)->trigger();
        QCOMPARE(pages->calls, (QStringList{"LocalPlayback:D1_0", "RemotePlayback:D1_0", "RemoteDownload:D1", "Map:D1",
                                            "LogicAreas:D1", "Maintenance:D1", "AccessControl:admin:1",
                                            "DeviceForm:0:D1:1"}));
        // The device tree of list type 0 modifies without submitting.
        host.listTypeZero = view;
        view->Action(QDevTreeView::ActModifyDevice)->trigger();
        QCOMPARE(pages->calls.last(), QStringLiteral("DeviceForm:0:D1:0"));
        host.listTypeZero = nullptr;
        // The map's device action finds the row; an unknown id opens nothing.
        QVERIFY(view->DevActionFromMap("D1"));
        QVERIFY(!view->DevActionFromMap("NOWHERE"));
        // Without a device form the map action reports true even for an id that is not in the
        // tree, and requests no form.
        pages->hasForm = false;
        QVERIFY(view->DevActionFromMap("NOWHERE"));
        // Eight calls from the two loops, one from modifying in the list of type 0, and one from
        // the map action on D1. Neither use of NOWHERE adds to them.
        QCOMPARE(pages->calls.size(), 10);
    }

    void doubleClicksOpenAccountsAndRequests() {
        // A zero-filled record of full size. The id is written from byte 1 and ends at the zero
        // that follows it, so no separate terminator is needed.
        QByteArray account(CTreeItemAccountData::RecordBytes, '\0');
        account[0] = 1;
        account.replace(1, 6, "user01");
        QVERIFY(view->AddTreeItem(new CTreeItemAccountData(account.constData()), true));
        QByteArray request(4224, '\0');
        request[0] = 6;
        request.replace(1, 4, "REQ1");
        QVERIFY(view->AddTreeItem(new CTreeItemPredistributionData(request.constData()), true));
        // The rows stand in the order they were added: the account is row 0 and the request row 1.
        view->OnItemDoubleClicked(view->TreeModel()->index(0, 0));
        view->OnItemDoubleClicked(view->TreeModel()->index(1, 0));
        QCOMPARE(pages->calls, (QStringList{"AccountEditor:user01", "Predistribution:REQ1:1"}));
        // With the view mode on and user type 5, the double click on the same account opens
        // nothing, so the count stays at 2.
        host.viewMode = true;
        host.userType = 5;
        view->OnItemDoubleClicked(view->TreeModel()->index(0, 0));
        QCOMPARE(pages->calls.size(), 2);
        // init does not restore this flag, so leaving it set would affect the tests that follow.
        host.viewMode = false;
    }

    // --- areas and live alarms ----------------------------------------------------------------------

    void temporaryAreaIdsCountDownAndWrapAfter10000() {
        QDevTreeView::ResetTemporaryAreaIdsForTesting();
        QCOMPARE(QDevTreeView::TakeTemporaryAreaId(), -1);
        QCOMPARE(QDevTreeView::TakeTemporaryAreaId(), -2);
        // Two ids are already taken and the loop takes 9997 more, for i from 3 to 9999. The next
        // is therefore the 10000th and gives -10000, after which the count starts again at -1.
        for (int i = 3; i < 10000; ++i)
            QDevTreeView::TakeTemporaryAreaId();
        QCOMPARE(QDevTreeView::TakeTemporaryAreaId(), -10000);
        QCOMPARE(QDevTreeView::TakeTemporaryAreaId(), -1);  // the 10001st
        // The counter belongs to the class and not to one view, so a new view alone would not
        // reset it.
        QDevTreeView::ResetTemporaryAreaIdsForTesting();
    }

    void addingAnAreaPutsTheEditorOnTheNewRowUnlessItIsBusy() {
        QDevTreeView::ResetTemporaryAreaIdsForTesting();
        CtreeitemData* area = Row(TreeNodeArea, QString());
        // Areas are found by this number and not by the text id, which is left empty here.
        area->m_nID = 10;
        area->m_strName = "总部";
        SelectRow(view->AddGroupItem(area, 0));
        view->Action(QDevTreeView::ActAddArea)->trigger();
        RecordingEditor* editor = pages->lastEditor;
        QVERIFY(editor);
        // The lookup takes an unsigned id, so the temporary -1 has to be converted the same way to
        // match.
        const QModelIndex added = view->FindIndexById(uint(-1));
        QVERIFY(added.isValid());
        QCOMPARE(added.parent(), view->FindIndexById(10));
        const CtreeitemData* p = PayloadOf(added.data(RolePayload));
        QCOMPARE(p->m_strName, QStringLiteral("新区域"));
        QCOMPARE(p->m_nNodeType, int(TreeNodeNewArea));
        QCOMPARE(p->m_nParentID, 10);
        // The calls must come in this order: the editor is filled and labelled before AddArea
        // runs. The bool prints as 0, so the editor is not editable while the area is being added.
        QCOMPARE(editor->calls, (QStringList{"InitEdit(新区域,-1)", "SetActionText(添加)", "SetEditable(0)", "AddArea(-1)"}));
        QCOMPARE(QModelIndex(editor->added), added);
        QVERIFY(editor->widget->isVisible());
        // visualRect counts from the top of the viewport, which lies below the header, while the
        // widget is a child of the view. The header's height makes up the difference.
        QCOMPARE(editor->widget->y(), view->visualRect(added).top() + view->header()->height());

        // While the editor is busy, neither adding nor deleting may reach it, and no second
        // temporary row, which would have id -2, may appear.
        editor->busy = true;
        editor->calls.clear();
        view->setCurrentIndex(view->FindIndexById(10));
        view->Action(QDevTreeView::ActAddArea)->trigger();
        view->Action(QDevTreeView::ActDeleteArea)->trigger();
        QVERIFY(editor->calls.isEmpty());
        QVERIFY(!view->FindIndexById(uint(-2)).isValid());
        editor->busy = false;
        view->setCurrentIndex(added);
        view->Action(QDevTreeView::ActDeleteArea)->trigger();
        // The same editor object is used again for the deletion, with the new area's name and id
        // and a different action text.
        QCOMPARE(editor->calls, (QStringList{"InitEdit(新区域,-1)", "SetActionText(删除)", "DeleteArea"}));
    }

    void clearingLiveAlarmsRemovesTheSelectedRowsOnly() {
        for (const char* key : {"A1", "A2", "A3"}) {
            // The braces zero the whole structure, so the fields the test does not fill have a
            // defined value.
            _ALARM_INFO alarm{};
            std::strcpy(alarm.szAlarmKey, key);
            QVERIFY(view->InsertTopItem(new CAlarmMsgData(&alarm)));
        }
        QCOMPARE(view->TreeModel()->rowCount(), 3);
        QItemSelectionModel* selection = view->selectionModel();
        // Rows 0 and 2 are selected with a gap between them. Removing the first shifts the second,
        // so rows removed by stale numbers would take the wrong one. The middle alarm A2 must be
        // left.
        selection->select(view->TreeModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(view->TreeModel()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->CleanLogSelItemActionSlot();
        QCOMPARE(view->TreeModel()->rowCount(), 1);
        QCOMPARE(PayloadOf(view->TreeModel()->index(0, 0).data(RolePayload))->m_strID, QStringLiteral("A2"));
        QVERIFY(pembrook::CallLog().empty());  // the alarms stay on the platform
    }

private:
    // In this selection mode, making the row current also selects it and drops the former
    // selection, so actions find it whether they look at the current row or at the selected ones.
    void SelectRow(TreeItem* item) {
        QVERIFY(item);
        view->setCurrentIndex(view->TreeModel()->indexOfItem(item));
    }

    QTemporaryDir m_folder;
    // Registered from the construction of the test object until its end, so it is in place before
    // init builds a view and still there when cleanup deletes it.
    TestTreeHost host;
    QDevTreeView* view = nullptr;
    RecordingPageHost* pages = nullptr;
    // Atomic, so the clock may be read on another thread while a test moves it forward.
    std::atomic<uint32_t> m_tick{1000};
};

// Supplies the main function with a QApplication, which the widgets need. The class with Q_OBJECT
// is defined in this source file, so its generated code has to be included after it.
QTEST_MAIN(TreeActionsTest)
#include "TreeActionsTest.moc"
