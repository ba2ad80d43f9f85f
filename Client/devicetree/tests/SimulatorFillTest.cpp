// Fills a device tree from the area and device lists of the simulated platform, through the real
// Ostrel, and fetches channel rows and arm states from it.
#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QtTest>

#include <condition_variable>
#include <mutex>

#include "DeviceTreeFiller.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "TestTreeHost.h"
#include "TreeItemRole.h"

namespace {

// Collects one list answer: a record per callback on a platform thread, then an end.
struct ListAnswer {
    // Guards the members below, which the callbacks write on a platform thread while the test
    // thread waits.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<_AREA_NODE> areas;
    std::vector<_DEVICE_NODE> devices;
    bool ended = false;
    int result = 0;

    // The predicate is tested before the first sleep, so an answer that ended before Wait was
    // called is not missed. Returns false if no end arrives within twenty seconds.
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return ended; });
    }
};
// The requests pass a null user pointer, so the callbacks find their answer here. It has to be set
// before a request is sent, and only one list can be under way at a time.
ListAnswer* g_list = nullptr;

// A record with result 0 is copied and the answer stays open; a null node or a nonzero result
// closes it. The copy is needed because the test reads the records long after the callback has
// returned.
void CALLBACK OnArea(int result, _AREA_NODE* node, void*) {
    std::lock_guard<std::mutex> lock(g_list->mutex);
    if (node && result == 0) {
        g_list->areas.push_back(*node);
        return;
    }
    g_list->result = result;
    g_list->ended = true;
    // Notified with the lock still held: the answer is a local of init, and the waiter cannot
    // leave Wait and destroy it until this callback has let go of the mutex.
    g_list->changed.notify_all();
}

// Follows the same protocol as OnArea, filling the device list instead.
void CALLBACK OnDevice(int result, _DEVICE_NODE* node, void*) {
    std::lock_guard<std::mutex> lock(g_list->mutex);
    if (node && result == 0) {
        g_list->devices.push_back(*node);
        return;
    }
    g_list->result = result;
    g_list->ended = true;
    g_list->changed.notify_all();
}

// Taken by OnHostStatus for each push it stores and by the test whenever it clears or reads the
// list.
std::mutex g_hostMutex;
QVector<_ALARMHOST_STATUS_INFO> g_hostPushes;
// The login call takes four callbacks, but the tests here look only at the alarm host one, so the
// others do nothing.
void CALLBACK OnLogin(int, char*, int, char, char, char, int, void*) {}
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO* status) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_hostPushes.append(*status);
}
void CALLBACK OnDevStatus(char*, char*, int, int) {}

QRgb centre(const QVariant& v) {
    const QImage image = v.value<QPixmap>().toImage();
    // A missing icon gives 0, which is fully transparent and so equals none of the opaque qRgb
    // colours the tests compare with.
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

QStringList childNames(const QAbstractItemModel* m, const QModelIndex& parent) {
    QStringList out;
    for (int r = 0; r < m->rowCount(parent); ++r)
        out << m->index(r, 0, parent).data().toString();
    return out;
}

// What the main window makes of an arm-state push: pair i from sub-system i's state.
int ArmBits(const _ALARMHOST_STATUS_INFO& s) {
    const int32_t states[] = {s.nSubSystem1State, s.nSubSystem2State, s.nSubSystem3State, s.nSubSystem4State};
    int bits = 0;
    // Bit 0 stays free, since the status word uses it for online. Sub-system 1 gives 2 when armed
    // away and 4 when armed at home; sub-system 4 gives 128 and 256. A disarmed sub-system adds
    // nothing, so a fully disarmed host yields 0.
    for (int i = 0; i < 4; ++i) {
        if (states[i] == ARM_STATE_ARMED_AWAY)
            bits |= 1 << (2 * i + 1);
        else if (states[i] == ARM_STATE_ARMED_AT_HOME)
            bits |= 1 << (2 * i + 2);
    }
    return bits;
}

}  // namespace

class SimulatorFillTest : public QObject {
    Q_OBJECT
private slots:
    // The world is loaded before the library starts, and a load error is shown with the loader's
    // own text.
    void initTestCase() {
        std::string error;
        QVERIFY2(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/world.json", &error), error.c_str());
        pembrook::ResetShaping();
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }

    // Each test gets a fresh host, view and pair of lists, so it can alter its records or status
    // words without touching the next test.
    void init() {
        host = new TestTreeHost;
        // Channel requests go to the real library.
        host->channelInfo = [this](TreeHost::ChannelInfoCallback cb, const char* id, void* user) {
            // Naming TreeHost:: calls the base version without virtual dispatch, so the request
            // does not come back to this hook through an override.
            return host->TreeHost::GetDevChnnlInfo(cb, id, user);
        };
        view = new QDevTreeView;
        view->InitModel(false);
        host->mainTree = view;
        // Attached while the model is still empty, so the inserts made by the filler are checked
        // as they happen, and a breach of the model rules fails the test.
        tester = new QAbstractItemModelTester(view->TreeModel(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        ListAnswer areas;
        g_list = &areas;
        QCOMPARE(OSTREL_GetAreaList(OnArea, 2, nullptr), 1);
        QVERIFY(areas.Wait());
        ListAnswer devices;
        g_list = &devices;
        QCOMPARE(OSTREL_GetDevList(OnDevice, 2, 0, nullptr), 1);
        QVERIFY(devices.Wait());
        // Cleared before the two local answers go out of scope; what the tests need is copied to
        // members below.
        g_list = nullptr;
        areaRecords = areas.areas;
        deviceRecords = devices.devices;
        // Bit 0 of the status word means online. It is set before any rows exist, so the first
        // icon asked for already shows the right state.
        for (const _DEVICE_NODE& d : deviceRecords)
            if (d.byOnline)
                host->DeviceStatus().SetWord(QString::fromLatin1(d.szDevId), 1);
    }
    // Taken down in reverse order of creation: the tester watches the view's model, and the view
    // was made with the host in place.
    void cleanup() {
        delete tester;
        delete view;
        delete host;
    }

    void listsBecomeAreaDeviceAndChannelRows() {
        DeviceTreeFiller filler(view);
        QCOMPARE(filler.AddAreas(areaRecords).size(), 4);
        QCOMPARE(filler.AddDevices(deviceRecords), 5);
        QTreeViewModel* m = view->TreeModel();
        // Two of the four areas are top rows and the other two lie under the first of them. The
        // device without an area stands beside the top areas, at root level.
        QCOMPARE(childNames(m, QModelIndex()), (QStringList{"总部", "分部", "未分区(IPC0005)"}));
        const QModelIndex hq = view->FindIndexById(10);
        QCOMPARE(childNames(m, hq), (QStringList{"一号楼", "二号楼"}));
        QCOMPARE(childNames(m, view->FindIndexById(11)), (QStringList{"大门录像机(NVR0001)", "后院录像机(NVR0002)"}));
        const QModelIndex nvr = view->FindDevIndex(QStringLiteral("NVR0001"));
        QCOMPARE(childNames(m, nvr), (QStringList{"前门", "大堂", "电梯"}));
        // Channel numbers count from 0 in row order, so the third row carries 2.
        QCOMPARE(PayloadOf(m->index(2, 0, nvr).data(RolePayload))->m_nNumber, 2);
        QCOMPARE(PayloadOf(nvr.data(RolePayload))->m_nDevKind, 0x01000003u);
        QVERIFY(PayloadOf(view->FindDevIndex(QStringLiteral("ALH0004")).data(RolePayload))->m_bAreaFlag);

        // Icons by status word.
        QCOMPARE(centre(nvr.data(Qt::DecorationRole)), qRgb(0, 180, 0));
        QCOMPARE(centre(view->FindDevIndex(QStringLiteral("IPC0003")).data(Qt::DecorationRole)), qRgb(128, 128, 128));
        // Reading the icon of an online device can send a channel request, but this one already
        // has its channel rows, so none was sent.
        QCOMPARE(host->channelRequests, 0);

        view->expandAll();
        // expandAll has opened the recorder as well, so its closed state below is the work of this
        // call, which keeps areas open and devices shut.
        view->ExpandRecursively(QModelIndex(), m->rowCount());
        QVERIFY(view->isExpanded(hq));
        QVERIFY(!view->isExpanded(nvr));
    }

    void onlineDeviceListedWithoutChannelsFetchesThem() {
        // The platform lists this device without its channel names.
        for (_DEVICE_NODE& d : deviceRecords)
            if (qstrcmp(d.szDevId, "NVR0002") == 0)
                d.byHasChannelNames = 0;
        DeviceTreeFiller filler(view);
        filler.AddAreas(areaRecords);
        filler.AddDevices(deviceRecords);
        const QModelIndex nvr = view->FindDevIndex(QStringLiteral("NVR0002"));
        QCOMPARE(view->TreeModel()->rowCount(nvr), 0);
        nvr.data(Qt::DecorationRole);  // painted online
        QCOMPARE(host->channelRequests, 1);
        // The answer comes from the library later, so the check keeps the event loop turning until
        // both rows are in.
        QTRY_COMPARE_WITH_TIMEOUT(view->TreeModel()->rowCount(nvr), 2, 20000);
        QCOMPARE(childNames(view->TreeModel(), nvr), (QStringList{"车库", "后门"}));
        QVERIFY(PayloadOf(view->TreeModel()->index(1, 0, nvr).data(RolePayload))->m_bFlag);
        QVERIFY(host->notes.isEmpty());
    }

    void unknownDeviceAnswerChangesNothing() {
        DeviceTreeFiller filler(view);
        filler.AddDevices(deviceRecords);
        CtreeitemData* ghost = new CtreeitemData;
        ghost->m_nNodeType = TreeNodeDevice;
        ghost->m_strID = QStringLiteral("GHOST");
        ghost->m_strName = QStringLiteral("ghost");
        view->AddTreeItem(ghost, true);
        view->UpdateDevChnnlInfo(QStringLiteral("GHOST"));
        // Once the pending mark is gone the request has been answered, so the zero rows below are
        // the outcome and not an answer still on its way.
        QTRY_VERIFY_WITH_TIMEOUT(!view->HasPendingChannelRequest(QStringLiteral("GHOST")), 20000);
        QCOMPARE(view->TreeModel()->rowCount(view->FindDevIndex(QStringLiteral("GHOST"))), 0);
    }

    void alarmHostPushSetsTheArmIcon() {
        DeviceTreeFiller filler(view);
        filler.AddAreas(areaRecords);
        filler.AddDevices(deviceRecords);
        // Held in strings because the login call takes writable char pointers, which literals
        // cannot give.
        std::string account = "admin", password = "123456";
        QCOMPARE(OSTREL_LoginPlatform(OnLogin, OnAlarm, OnHostStatus, OnDevStatus, account.data(),
                                      password.data(), nullptr),
                 1);
        // The host has to be online first: the green checked next is the starting colour that the
        // disarmed step must come back to.
        host->DeviceStatus().SetWord(QStringLiteral("ALH0004"), 1);
        const QModelIndex hostRow = view->FindDevIndex(QStringLiteral("ALH0004"));
        QCOMPARE(centre(hostRow.data(Qt::DecorationRole)), qRgb(0, 180, 0));

        struct Step {
            int state;
            QRgb colour;
        } steps[] = {{ARM_STATE_ARMED_AWAY, qRgb(220, 0, 0)}, {ARM_STATE_ARMED_AT_HOME, qRgb(240, 160, 0)},
                     {ARM_STATE_DISARMED, qRgb(0, 180, 0)}};
        for (const Step& step : steps) {
            {
                std::lock_guard<std::mutex> lock(g_hostMutex);
                // Emptied before the push is sent, so the last entry found later cannot be left
                // from the step before.
                g_hostPushes.clear();
            }
            std::string error;
            // Login may still be on its way; the push is refused until it is done. The wait reads
            // its condition more than once: once taken, the push is not sent again, so the push
            // that arrives next is this step's own.
            bool pushed = false;
            QTRY_VERIFY_WITH_TIMEOUT(pushed || (pushed = pembrook::PushAlarmHostStatus("ALH0004", step.state, 0, 0, 0, &error)),
                                     20000);
            _ALARMHOST_STATUS_INFO push{};
            // The lambda runs anew at each poll and copies the record out under the lock, which is
            // free again between polls so that the callback can store its push.
            QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                         std::lock_guard<std::mutex> lock(g_hostMutex);
                                         if (g_hostPushes.isEmpty())
                                             return false;
                                         push = g_hostPushes.last();
                                         return true;
                                     }()),
                                     20000);
            QCOMPARE(QString::fromLatin1(push.szDevId), QStringLiteral("ALH0004"));
            view->SetAlarmHostStatus(hostRow, ArmBits(push));
            QCOMPARE(centre(hostRow.data(Qt::DecorationRole)), step.colour);
        }
        // Three rounds of arm bits have been written, and the online bit must have survived them.
        QCOMPARE(host->DeviceStatus().Word(QStringLiteral("ALH0004")) & 1, quint64(1));
    }

private:
    TestTreeHost* host = nullptr;
    QDevTreeView* view = nullptr;
    QAbstractItemModelTester* tester = nullptr;
    std::vector<_AREA_NODE> areaRecords;
    std::vector<_DEVICE_NODE> deviceRecords;
};

QTEST_MAIN(SimulatorFillTest)
#include "SimulatorFillTest.moc"
