/*
 * Drives DeviceListLoader against a fake platform that records its list requests, so that a test
 * decides when and how each one is answered. LoadDeviceLists sends one area request per list of
 * the user type; the null record that closes the areas brings on the device request, and the end
 * of the last list raises FinishedSignal. Areas therefore have to be answered before the devices
 * of the same list. LoaderFixture joins the loader to its trees, status table and signal spies.
 * The fake is reached through one static pointer, so two fixtures must not be in use at once.
 */
#include "DeviceListLoader.h"

#include "CtreeitemData.h"
#include "DeviceStatusTable.h"
#include "LibraryThread.h"
#include "QDevTreeView.h"
#include "QTreeViewModel.h"
#include "RequestTable.h"

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

namespace {
// The platform side: records every list request and answers it from a thread of its own, as the
// platform library does.
struct FakeListPlatform {
    // One recorded request. areas tells which of the two callbacks is set, the other being null;
    // user is the loader's own pointer and goes back unchanged with the answers. Area requests
    // carry no filter and record 0.
    struct Call {
        bool areas;
        int listType;
        int filter;
        void* user;
        ResponseCallback<_AREA_NODE> areaCallback;
        ResponseCallback<_DEVICE_NODE> devCallback;
    };

    // The loader takes plain function pointers, so the static functions find their object here.
    // The fixture sets it on construction and clears it on destruction.
    static FakeListPlatform* current;
    QMutex mutex;
    QVector<Call> calls;
    // A refused request is still recorded, but the call returns 0 instead of 1 and no answer
    // follows unless a test sends one.
    bool refuseAreas = false;
    bool refuseDevices = false;

    static int GetAreaList(ResponseCallback<_AREA_NODE> callback, char listType, void* user)
    {
        // The lock is needed because the calls list is shared with the answering side: requests
        // can be recorded while an answer is being delivered.
        QMutexLocker lock(&current->mutex);
        current->calls.append({true, listType, 0, user, callback, nullptr});
        return current->refuseAreas ? 0 : 1;
    }

    static int GetDevList(ResponseCallback<_DEVICE_NODE> callback, char listType, char filter, void* user)
    {
        QMutexLocker lock(&current->mutex);
        current->calls.append({false, listType, filter, user, nullptr, callback});
        return current->refuseDevices ? 0 : 1;
    }

    // The last request for a list, of the given kind.
    Call Last(bool areas, int listType)
    {
        QMutexLocker lock(&mutex);
        // Searched from the newest, because a reload sends a second request for the same list and
        // the answer belongs to that one.
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls[i].areas == areas && calls[i].listType == listType)
                return calls[i];
        }
        // Ends the whole test program: a test that answers a request which was not sent, such as
        // devices before their areas, has its steps in the wrong order.
        qFatal("no request for list %d", listType);
        return {};
    }

    void AnswerAreas(int listType, const QVector<_AREA_NODE>& areas, int result = 0)
    {
        // Last returns a copy and releases the mutex before the callbacks run. The closing record
        // makes the loader call GetDevList, which locks the same non-recursive mutex and would
        // deadlock if it were still held.
        const Call call = Last(true, listType);
        OnLibraryThread([&] {
            // A failure is a single callback with the code and no record; no closing call follows
            // it.
            if (result != 0) {
                call.areaCallback(result, nullptr, call.user);
                return;
            }
            // Iterates by value because the callback takes a pointer to a modifiable record. That
            // pointer is good for the one call, so a receiver has to copy what it keeps.
            for (_AREA_NODE area : areas)
                call.areaCallback(0, &area, call.user);
            // Result 0 with a null record marks the end of the list; an empty list consists of
            // this call alone.
            call.areaCallback(0, nullptr, call.user);
        });
    }

    void AnswerDevices(int listType, const QVector<_DEVICE_NODE>& devices, int result = 0)
    {
        // Works once the areas of this list are answered, since that is when the device request is
        // sent.
        const Call call = Last(false, listType);
        OnLibraryThread([&] {
            if (result != 0) {
                call.devCallback(result, nullptr, call.user);
                return;
            }
            for (_DEVICE_NODE device : devices)
                call.devCallback(0, &device, call.user);
            call.devCallback(0, nullptr, call.user);
        });
    }
};
FakeListPlatform* FakeListPlatform::current = nullptr;

// Builds area records from pairs of id and parent id, parent 0 being the top level. The index is
// the size before appending, so three entries get 0, 1 and 2 with a total of 3, the numbers the
// progress texts depend on.
QVector<_AREA_NODE> Areas(const QVector<QPair<int, int>>& idAndParent)
{
    QVector<_AREA_NODE> areas;
    for (const auto& entry : idAndParent) {
        _AREA_NODE area;
        std::memset(&area, 0, sizeof area);
        area.nAreaId = entry.first;
        area.nParentId = entry.second;
        std::snprintf(area.szAreaName, sizeof area.szAreaName, "area %d", entry.first);
        area.nTotal = idAndParent.size();
        area.nIndex = areas.size();
        areas.append(area);
    }
    return areas;
}

// Short form of a device record for the tables in the tests. A null name makes Devices use the id
// as the name.
struct TestDevice {
    const char* id;
    int area;
    bool online;
    int armState;
    const char* name;
};

QVector<_DEVICE_NODE> Devices(const QVector<TestDevice>& wantedDevices)
{
    QVector<_DEVICE_NODE> devices;
    for (const TestDevice& wanted : wantedDevices) {
        auto device = std::make_unique<_DEVICE_NODE>();
        std::memset(device.get(), 0, sizeof(_DEVICE_NODE));
        std::snprintf(device->szDevId, sizeof device->szDevId, "%s", wanted.id);
        std::snprintf(device->szDevName, sizeof device->szDevName, "%s", wanted.name ? wanted.name : wanted.id);
        device->nAreaId = wanted.area;
        device->byOnline = wanted.online ? 1 : 0;
        device->nArmState = wanted.armState;
        device->nTotal = wantedDevices.size();
        // Taken before the append, so it counts from 0 like the area records.
        device->nIndex = devices.size();
        devices.append(*device);
    }
    return devices;
}

// One loader with the trees of every list type, as the main window holds them.
struct LoaderFixture {
    FakeListPlatform platform;
    DeviceStatusTable status;
    std::map<int, std::unique_ptr<QDevTreeView>> trees;
    std::unique_ptr<DeviceListLoader> loader;
    std::unique_ptr<QSignalSpy> progress;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> areaEnded;

    explicit LoaderFixture(int userType, int filterFlags = 0)
    {
        FakeListPlatform::current = &platform;
        // List type 4 has no tree here; the lookup handed to the loader gives null for a type that
        // is not in the map.
        for (int listType : {0, 1, 2, 3, 5, 6}) {
            trees[listType] = std::make_unique<QDevTreeView>();
            trees[listType]->InitModel(false);
        }
        DeviceListLoader::PlatformCalls calls;
        calls.getAreaList = &FakeListPlatform::GetAreaList;
        calls.getDevList = &FakeListPlatform::GetDevList;
        loader = std::make_unique<DeviceListLoader>(
            calls, [this](int listType) { return trees.count(listType) ? trees[listType].get() : nullptr; },
            &status);
        loader->SetUserType(userType);
        loader->SetFilterFlags(filterFlags);
        // The spies are connected before a test can start loading, so the first "5%" is recorded
        // too.
        progress = std::make_unique<QSignalSpy>(loader.get(), &DeviceListLoader::ProgressSignal);
        finished = std::make_unique<QSignalSpy>(loader.get(), &DeviceListLoader::FinishedSignal);
        areaEnded = std::make_unique<QSignalSpy>(loader.get(), &DeviceListLoader::AreaRequestEndedSignal);
    }

    ~LoaderFixture()
    {
        // The loader goes first, while the trees, the status table and the fake platform it was
        // given still exist.
        loader.reset();
        FakeListPlatform::current = nullptr;
    }

    // The texts of the progress signal so far, in the order they were sent, repeats included.
    QStringList Progress()
    {
        QStringList texts;
        for (const QList<QVariant>& args : *progress)
            texts << args.at(0).toString();
        return texts;
    }

    int TopLevelRows(int listType) { return trees[listType]->TreeModel()->rowCount(); }
};
}  // namespace

class DeviceListLoaderTest : public QObject
{
    Q_OBJECT
private slots:
    // The main list is the first of the lists in each row.
    void listsOfEachUserType_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QVector<int>>("lists");
        QTest::addColumn<int>("mainList");
        QTest::newRow("super") << 1 << QVector<int>{2} << 2;
        QTest::newRow("area") << 2 << QVector<int>{0} << 0;
        QTest::newRow("operations") << 3 << QVector<int>{2} << 2;
        QTest::newRow("alarm receiving") << 4 << QVector<int>{0} << 0;
        QTest::newRow("terminal") << 5 << QVector<int>{2, 5} << 2;
        QTest::newRow("maintainer") << 8 << QVector<int>{0} << 0;
        QTest::newRow("retail") << 9 << QVector<int>{1, 3, 5} << 1;
    }

    void listsOfEachUserType()
    {
        QFETCH(int, userType);
        QFETCH(QVector<int>, lists);
        QFETCH(int, mainList);
        QCOMPARE(DeviceListLoader::ListTypesOfUserType(userType), lists);
        QCOMPARE(DeviceListLoader::MainListType(userType), mainList);

        LoaderFixture f(userType);
        f.loader->LoadDeviceLists();
        QVector<int> requested;
        for (const auto& call : f.platform.calls)
            requested << call.listType;
        QCOMPARE(requested, lists);
        // One "5%" for the whole load, even for the retail user with three requests.
        QCOMPARE(f.Progress(), QStringList{"5%"});
        // Lists the user type does not have count as done from the start. For the terminal user 2
        // and 5 are open and the others done, so finishing needs just those two.
        for (int listType = 0; listType < DeviceListLoader::kListTypeCount; ++listType)
            QCOMPARE(f.loader->IsListDone(listType), !lists.contains(listType));
    }

    void fullLoadShowsTheSplashPercentages()
    {
        LoaderFixture f(1);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, Areas({{10, 0}, {11, 10}, {12, 10}}));
        f.platform.AnswerDevices(2, Devices({{"DEV-A", 11, true, 3, nullptr}, {"DEV-B", 12, false, 3, nullptr}}));

        // The numbers fit whole-number division over the records: areas 5 + 45 * i / 3 give 5, 20,
        // 35; the next pass 10 + 40 * i / 3 gives 10, 23, 36, 50; devices 55 + 45 * i / 2 give 55,
        // 77. The display may go back, here from 35% to 10%.
        QCOMPARE(f.Progress(), (QStringList{"5%",
                                            "5%", "20%", "35%",      // area records 0..2 of 3
                                            "10%", "10%", "23%", "36%", "50%", "55%",
                                            "55%", "77%",            // device records 0..1 of 2
                                            "90%", "95%"}));
        QCOMPARE(f.finished->count(), 1);
        QVERIFY(f.loader->IsFinished());

        // Area 10 at the top, 11 and 12 below it, one device under each.
        QCOMPARE(f.TopLevelRows(2), 1);
        QVERIFY(f.trees[2]->FindDevIndex("DEV-A").isValid());
        QVERIFY(f.trees[2]->FindDevIndex("DEV-B").isValid());
        QCOMPARE(f.trees[2]->FindDevIndex("DEV-A").parent(), f.trees[2]->FindIndexById(11));
        QVERIFY(f.loader->AreaItem(12));
        QCOMPARE(f.loader->AreaItem(12)->m_strName, QString("area 12"));

        // Online and armed away: online and bit 1; offline and armed: 0.
        QCOMPARE(f.status.Word("DEV-A"), quint64(0x3));
        // Checked apart from the word, because a word of 0 does not show whether the device has an
        // entry.
        QVERIFY(f.status.Contains("DEV-B"));
        QCOMPARE(f.status.Word("DEV-B"), quint64(0));
    }

    // Bit 0 is online, bit 1 arm state 3, bit 2 arm state 2. An online record replaces the arm
    // bits and keeps the others: 0x3 with state 2 becomes 0x5, and 0x1FF with the unknown state 7
    // loses bits 1 to 8. An offline record clears the whole word, bit 10 included.
    void statusWordsFromTheList_data()
    {
        QTest::addColumn<quint64>("before");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("armState");
        QTest::addColumn<quint64>("after");
        QTest::newRow("online disarmed keeps preview bits") << quint64(1ull << 10) << true << 1 << quint64((1ull << 10) | 1);
        QTest::newRow("online at home replaces away") << quint64(0x3) << true << 2 << quint64(0x5);
        QTest::newRow("offline clears everything") << quint64((1ull << 10) | 0x3) << false << 3 << quint64(0);
        QTest::newRow("online unknown state clears arm bits") << quint64(0x1FF) << true << 7 << quint64(0x1);
    }

    void statusWordsFromTheList()
    {
        QFETCH(quint64, before);
        QFETCH(bool, online);
        QFETCH(int, armState);
        QFETCH(quint64, after);
        LoaderFixture f(2);
        // Set before loading, so that the record from the list meets an existing word and the
        // merging is what gets tested.
        f.status.SetWord("DEV-S", before);
        f.loader->LoadDeviceLists();
        // An empty area list still leads to the device request; the device then lies in area 0.
        f.platform.AnswerAreas(0, {});
        f.platform.AnswerDevices(0, Devices({{"DEV-S", 0, online, armState, nullptr}}));
        QCOMPARE(f.status.Word("DEV-S"), after);
    }

    void retailAccountFinishesAfterAllThreeLists()
    {
        LoaderFixture f(9);
        f.loader->LoadDeviceLists();
        for (int listType : {1, 3}) {
            f.platform.AnswerAreas(listType, Areas({{1, 0}}));
            // The same device comes in two lists; each list fills its own tree.
            f.platform.AnswerDevices(listType, Devices({{"DEV-9", 1, true, 1, nullptr}}));
            QCOMPARE(f.finished->count(), 0);
        }
        f.platform.AnswerAreas(5, {});
        // With its areas answered, list 5 is still open: an empty device list has to end as well
        // before loading counts as finished.
        QCOMPARE(f.finished->count(), 0);
        f.platform.AnswerDevices(5, {});
        QCOMPARE(f.finished->count(), 1);
        QCOMPARE(f.TopLevelRows(1), 1);
        QCOMPARE(f.TopLevelRows(3), 1);
        QCOMPARE(f.TopLevelRows(2), 0);
    }

    void repeatedDeviceKeepsTheLastRecord()
    {
        LoaderFixture f(1);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        // Both records come in one answer. The second one decides name and status: offline gives
        // 0, where the first alone would have left 1.
        f.platform.AnswerDevices(2, Devices({{"DEV-R", 0, true, 1, "first"}, {"DEV-R", 0, false, 1, "second"}}));
        QCOMPARE(f.loader->DeviceIds(2), QStringList{"DEV-R"});
        _DEVICE_NODE device;
        QVERIFY(f.loader->LookupDevice("DEV-R", &device));
        QCOMPARE(QString(device.szDevName), QString("second"));
        QVERIFY(!f.loader->LookupDevice("DEV-X", &device));
        QCOMPARE(f.status.Word("DEV-R"), quint64(0));
    }

    void filterFlagsPickDevices_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("onlineShown");
        QTest::addColumn<bool>("offlineShown");
        QTest::newRow("all") << 0 << true << true;
        QTest::newRow("online only") << 1 << true << false;
        QTest::newRow("offline only") << 2 << false << true;
        // The flags are compared as a whole: 5 contains the bit of 1 but is not equal to 1, so the
        // loader drops nothing by itself.
        QTest::newRow("online with others' shares: not exact, all") << 5 << true << true;
    }

    void filterFlagsPickDevices()
    {
        QFETCH(int, flags);
        QFETCH(bool, onlineShown);
        QFETCH(bool, offlineShown);
        LoaderFixture f(1, flags);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        // The flags go out unchanged with the device request, which exists from the area answer
        // on.
        QCOMPARE(f.platform.Last(false, 2).filter, flags);
        // The fake answers with both devices whatever the filter was, so a missing one was dropped
        // by the loader. A dropped device gets no status entry either.
        f.platform.AnswerDevices(2, Devices({{"DEV-ON", 0, true, 1, nullptr}, {"DEV-OFF", 0, false, 1, nullptr}}));
        QCOMPARE(f.trees[2]->FindDevIndex("DEV-ON").isValid(), onlineShown);
        QCOMPARE(f.trees[2]->FindDevIndex("DEV-OFF").isValid(), offlineShown);
        QCOMPARE(f.status.Contains("DEV-ON"), onlineShown);
        QCOMPARE(f.status.Contains("DEV-OFF"), offlineShown);
    }

    void failedAnswersEndTheirList_data()
    {
        QTest::addColumn<bool>("areasFail");
        QTest::newRow("area list fails") << true;
        QTest::newRow("device list fails") << false;
    }

    void failedAnswersEndTheirList()
    {
        QFETCH(bool, areasFail);
        // The terminal user has lists 2 and 5. List 5 is completed first, so the failure in list 2
        // is what ends the load.
        LoaderFixture f(5);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(5, {});
        f.platform.AnswerDevices(5, {});
        QCOMPARE(f.finished->count(), 0);
        if (areasFail) {
            f.platform.AnswerAreas(2, {}, 12);
        } else {
            f.platform.AnswerAreas(2, Areas({{3, 0}}));
            f.platform.AnswerDevices(2, {}, 12);
            QCOMPARE(f.TopLevelRows(2), 1);  // the rows it had stay
        }
        QCOMPARE(f.finished->count(), 1);
        // An answer with an error code does not raise this signal; a refused or timed-out area
        // request does, as the next tests show.
        QCOMPARE(f.areaEnded->count(), 0);
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }

    void refusedRequestsEndTheirList()
    {
        {
            LoaderFixture f(1);
            f.platform.refuseAreas = true;
            f.loader->LoadDeviceLists();
            QCOMPARE(f.areaEnded->count(), 1);
            QCOMPARE(f.finished->count(), 1);
        }
        {
            LoaderFixture f(1);
            f.platform.refuseDevices = true;
            f.loader->LoadDeviceLists();
            f.platform.AnswerAreas(2, Areas({{1, 0}}));
            QCOMPARE(f.areaEnded->count(), 0);
            QCOMPARE(f.finished->count(), 1);
            // In a full load "55%" comes before the device records; with the device request
            // refused it must not be shown.
            QVERIFY(!f.Progress().contains("55%"));
        }
        QCOMPARE(RequestTable::Instance().Count(), 0);
    }

    void unansweredAreaRequestTimesOut()
    {
        LoaderFixture f(1);
        // Set before loading, so it holds for the area request from the start.
        f.loader->SetRequestTimeLimit(200);
        f.loader->LoadDeviceLists();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished->count(), 1, 20000);
        QCOMPARE(f.areaEnded->count(), 1);
        QCOMPARE(RequestTable::Instance().Count(), 0);

        // The answer that comes after all is dropped.
        const int shown = f.progress->count();
        // The fake still has the callback and user pointer of the expired request. Its entry has
        // left the request table, so the records must change neither progress, tree nor finished
        // count.
        f.platform.AnswerAreas(2, Areas({{1, 0}}));
        QCOMPARE(f.progress->count(), shown);
        QCOMPARE(f.TopLevelRows(2), 0);
        QCOMPARE(f.finished->count(), 1);
    }

    void unansweredDeviceRequestTimesOut()
    {
        LoaderFixture f(3);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, Areas({{1, 0}}));
        QCOMPARE(f.finished->count(), 0);
        // The device request, sent with the areas' last answer, runs out of time only from here on.
        f.loader->SetRequestTimeLimit(200);
        QTRY_COMPARE_WITH_TIMEOUT(f.finished->count(), 1, 20000);
        QCOMPARE(f.areaEnded->count(), 0);
        f.platform.AnswerDevices(2, Devices({{"DEV-LATE", 1, true, 1, nullptr}}));
        QVERIFY(!f.trees[2]->FindDevIndex("DEV-LATE").isValid());
    }

    void answerAfterTheLoaderIsGoneIsDropped()
    {
        auto f = std::make_unique<LoaderFixture>(1);
        f->loader->LoadDeviceLists();
        // Copied while the loader lives; after the reset the user pointer belongs to no request.
        // There is no value to compare at the end: the callbacks must return without reaching the
        // destroyed loader.
        const FakeListPlatform::Call call = f->platform.Last(true, 2);
        f->loader.reset();
        QCOMPARE(RequestTable::Instance().Count(), 0);
        OnLibraryThread([&] {
            _AREA_NODE area = Areas({{1, 0}}).first();
            call.areaCallback(0, &area, call.user);
            call.areaCallback(0, nullptr, call.user);
        });
        f.reset();
    }

    void reloadKeepsRecordsButForgetsRows()
    {
        LoaderFixture f(1);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, Areas({{1, 0}}));
        f.platform.AnswerDevices(2, Devices({{"DEV-K", 1, true, 1, nullptr}}));
        QVERIFY(f.loader->AreaItem(1));
        // Forgets the tree items and the area ids, but keeps the device records, so DEV-K is still
        // listed without having a row.
        f.loader->ClearForReload();
        QVERIFY(!f.loader->AreaItem(1));
        QVERIFY(f.loader->AreaIds(2).isEmpty());
        QCOMPARE(f.loader->DeviceIds(2), QStringList{"DEV-K"});

        // A device the next answer no longer lists is not attached again.
        f.trees[2]->ResetModel({"x"}, true, false);
        f.loader->LoadDeviceLists();
        f.platform.AnswerAreas(2, {});
        f.platform.AnswerDevices(2, {});
        QVERIFY(!f.trees[2]->FindDevIndex("DEV-K").isValid());
        // The spy counts both loads, so a reload raises the signal again.
        QCOMPARE(f.finished->count(), 2);
    }
};

QTEST_MAIN(DeviceListLoaderTest)
#include "DeviceListLoaderTest.moc"
