/*
 * Tests the map page with fake browsers in place of the web engine. Navigate() plays a command
 * coming from a page and returns whether the navigation was cancelled; what the widget sends the
 * other way is read from the fake's loads, scripts and times. Calls to the rest of the program go
 * through mapLinks(), which init() resets and tests fill with recording lambdas. Several scripts
 * are sent by timers, so the tests check both that they come and that they do not come early.
 */
#include "CAlarmMsgData.h"
#include "MapScript.h"
#include "MapsTestSupport.h"
#include "QDevMapWidget.h"
#include "RequestTable.h"
#include "Ui_QDevMapWidget.h"

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

#include <QFile>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Builds an alarm by writing into the record at fixed byte offsets, which must agree with the
// layout of _ALARM_INFO. The record is zeroed first, so what is not written stays empty. The id
// has to be shorter than 32 characters, or the device copied to offset 32 would overwrite its end.
std::unique_ptr<CAlarmMsgData> Alarm(const char* id, const char* device, float longitude, float latitude) {
    _ALARM_INFO record{};
    std::strcpy(reinterpret_cast<char*>(&record), id);
    std::strcpy(reinterpret_cast<char*>(&record) + 32, device);
    std::strcpy(reinterpret_cast<char*>(&record) + 160, "大门");
    // The apostrophe is there to show that texts are escaped when they become script arguments.
    std::strcpy(reinterpret_cast<char*>(&record) + 256, "入侵'报警");
    std::strcpy(reinterpret_cast<char*>(&record) + 640, "2026-12-17 10:00:00");
    // Copied as four raw bytes each, as the record keeps these positions as float and not as
    // double.
    std::memcpy(reinterpret_cast<char*>(&record) + 740, &longitude, 4);
    std::memcpy(reinterpret_cast<char*>(&record) + 744, &latitude, 4);
    return std::make_unique<CAlarmMsgData>(&record);
}

// A world of count devices D0001.. with positions; device 0 sits at 113.947612, 22.5332.
std::string WorldWithDevices(int count) {
    std::string devices;
    // Ids are padded to four digits, and the longitude grows by 0.001 a device, so device 11 is
    // D0011 at 113.958612. A count of 0 gives an empty device array.
    for (int i = 0; i < count; ++i) {
        char device[200];
        std::snprintf(device, sizeof device,
                      "%s{\"id\":\"D%04d\",\"name\":\"门'%d\",\"type\":\"0x02000001\",\"longitude\":%.6f,"
                      "\"latitude\":%.4f}",
                      i ? "," : "", i, i, 113.947612 + i * 0.001, 22.5332);
        devices += device;
    }
    return "{\"accounts\":[{\"name\":\"admin\",\"password\":\"1\",\"userType\":1}],\"devices\":[" + devices + "]}";
}

// Waits until a timer of ms started now has fired: a timer the program started before it with the
// same delay has fired by then (due first, or in the same pass, before it).
bool TimerPassed(int ms) {
    bool passed = false;
    QTimer::singleShot(ms, [&passed] { passed = true; });
    // The 20 seconds on top leave room for a slow machine; the wait ends as soon as the timer has
    // fired.
    return QTest::qWaitFor([&passed] { return passed; }, 20000 + ms);
}

} // namespace

class MapPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Must come before the first QDevMapWidget is made, as the tests cast its maps to
        // FakeMapBrowser.
        FakeMapBrowser::Install();
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(WorldWithDevices(3), "three devices", &error), error.c_str());
        QCOMPARE(OSTREL_Init(), 1);
    }
    void cleanupTestCase() { OSTREL_UnInit(); }
    void init() {
        folder = std::make_unique<ScratchProgramFolder>();
        ResetMapLinks();
        mapLinks().isClosing = [] { return false; };
        // Captures this and reads the member at each call, so a test can switch viewMode on after
        // init() has run. The member is cleared below because one object serves all tests.
        mapLinks().viewMode = [this] { return viewMode; };
        viewMode = false;
    }
    void cleanup() {
        // The tests' lambdas refer to local variables that are gone by now, so the links must not
        // outlive the test.
        ResetMapLinks();
        folder.reset();
    }

    void commandTable_data();
    void commandTable();
    void rememberedAddressCentresEachPageAfterLoad();
    void showingThePageInitialisesItsInfoWindows();
    void markersReachThePageOneEvery50ms();
    void viewModeMakesNoMapCalls();
    void positionsFileIsWrittenForPartsOfAList_data();
    void positionsFileIsWrittenForPartsOfAList();
    void locatingFindsWholeIdsInTheList();
    void locateButtonAndFilters();

private:
    std::unique_ptr<ScratchProgramFolder> folder;
    bool viewMode = false;
};

// Each row gives an address, whether its navigation is cancelled, and the calls expected in order.
// Commands have a name and one argument part separated by a colon; names match in any case.
void MapPageTest::commandTable_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("pick-up") << "PopupAlarmPickup:A7" << true << QStringList{"popup A7"};
    QTest::newRow("pick-up, any case") << "popupalarmpickup:A7" << true << QStringList{"popup A7"};
    // Action 0 tries the id as an alarm first. The test's popupAlarmById accepts ids starting with
    // "A", so A1 ends there, while D9 goes on to the device call.
    QTest::newRow("device action 0, live alarm") << "DevAction:0,A1" << true << QStringList{"popup A1"};
    QTest::newRow("device action 0, device") << "DevAction:0,D9" << true << QStringList{"popup D9", "device D9"};
    // An action code that is not a number counts as 0.
    QTest::newRow("device action, code no number") << "DevAction:x,D9" << true
                                                  << QStringList{"popup D9", "device D9"};
    // The name arrives percent-encoded and is handed on decoded. Latitude comes before longitude.
    QTest::newRow("device action 1, preview") << "devaction:1,D9,%E9%97%A8,22.5,113.9" << true
                                              << QStringList{"preview D9|门|22.5|113.9"};
    // The command is recognised, so the navigation is cancelled although this action calls none of
    // the links.
    QTest::newRow("device action 2") << "DevAction:2,D9" << true << QStringList{};
    // With a second colon the address is no command, even though its name is a known one.
    QTest::newRow("three parts go ahead") << "LoadOk:1:2" << false << QStringList{};
    QTest::newRow("web address goes ahead") << "http://example.org/x.html" << false << QStringList{};
    QTest::newRow("file address goes ahead") << "file:///opt/a.html" << false << QStringList{};
    QTest::newRow("unknown name goes ahead") << "Other:1" << false << QStringList{};
}

void MapPageTest::commandTable() {
    QFETCH(QString, address);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, calls);
    QStringList made;
    // The result decides whether a device action stops at the popup or goes on to
    // devActionFromMap.
    mapLinks().popupAlarmById = [&made](const QString& id) {
        made << "popup " + id;
        return id.startsWith('A');
    };
    mapLinks().devActionFromMap = [&made](const QString& id) { made << "device " + id; };
    mapLinks().previewDevice = [&made](QWidget*, const QString& id, const QString& name, const QString& lat,
                                       const QString& lon) {
        made << "preview " + QStringList{id, name, lat, lon}.join('|');
        return true;
    };
    QDevMapWidget page;
    auto* alarmMap = static_cast<FakeMapBrowser*>(page.AlarmMap());
    QCOMPARE(alarmMap->Navigate(address), cancelled);
    QCOMPARE(made, calls);
}

void MapPageTest::rememberedAddressCentresEachPageAfterLoad() {
    QDevMapWidget page;
    auto* alarmMap = static_cast<FakeMapBrowser*>(page.AlarmMap());
    auto* deviceMap = static_cast<FakeMapBrowser*>(page.DeviceMap());
    // RmbLastAddr stores the three fields as the page reported them.
    QVERIFY(alarmMap->Navigate("RmbLastAddr:%E6%B7%B1%E5%9C%B3@114.0579@22.5431"));
    QCOMPARE(folder->Option("LastMapPos/addr").toString(), QString("深圳"));
    QCOMPARE(folder->Option("LastMapPos/lo").toString(), QString("114.0579"));
    QCOMPARE(folder->Option("LastMapPos/la").toString(), QString("22.5431"));

    page.LoadDevMap();  // the device map takes commands once it is loaded
    // The second load is the one LoadDevMap leads to; the first was made before.
    QTRY_COMPARE_WITH_TIMEOUT(deviceMap->loads.size(), 2, 10000);
    QElapsedTimer waited;
    waited.start();
    // The argument 1 names the device map, and the command's name may be in capitals.
    QVERIFY(deviceMap->Navigate("LOADOK:1"));
    // The script is not run at once but about a second after the page reports itself loaded. The
    // lower limit of 900 ms leaves room for a timer that fires slightly early.
    QVERIFY(deviceMap->scripts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(deviceMap->scripts, QStringList{"posByAddr('深圳')"}, 20000);
    QVERIFY(waited.elapsed() >= 900);
    // The report from one map must not centre the other.
    QVERIFY(alarmMap->scripts.isEmpty());

    // Any other first field means the alarm map.
    QVERIFY(alarmMap->Navigate("LoadOk:0"));
    QTRY_COMPARE_WITH_TIMEOUT(alarmMap->scripts, QStringList{"posByAddr('深圳')"}, 20000);

    // Without a remembered address nothing is run, also once the second has passed.
    folder->SetOption("LastMapPos/addr", QString());
    alarmMap->scripts.clear();
    QVERIFY(alarmMap->Navigate("LoadOk:0"));
    // This timer starts after the command, so a script delayed by a second would have been run by
    // the time it fires.
    QVERIFY(TimerPassed(1000));
    QVERIFY(alarmMap->scripts.isEmpty());
}

void MapPageTest::showingThePageInitialisesItsInfoWindows() {
    QDevMapWidget page;
    // Selects the device map before the page is shown, as the script goes to the map that is
    // current.
    page.SetCurrentMap(1);
    auto* deviceMap = static_cast<FakeMapBrowser*>(page.DeviceMap());
    QElapsedTimer waited;
    waited.start();
    page.show();
    QTRY_COMPARE_WITH_TIMEOUT(deviceMap->scripts, QStringList{"InitInfowinSize()"}, 20000);
    // Bounds the delay from below only; how late the script comes depends on the machine.
    QVERIFY(waited.elapsed() >= 1400);
    QVERIFY(static_cast<FakeMapBrowser*>(page.AlarmMap())->scripts.isEmpty());
}

void MapPageTest::markersReachThePageOneEvery50ms() {
    folder->SetOption("LocalBase/autoPosMap", true);
    QDevMapWidget page;
    auto* alarmMap = static_cast<FakeMapBrowser*>(page.AlarmMap());
    // Each alarm is a temporary that dies at the end of its statement, while its marker is sent
    // later. The page therefore cannot rely on the pointer after the call.
    page.AddAlarmMarker(Alarm("A1", "D1", 113.947612f, 22.5f).get());
    page.AddAlarmMarker(Alarm("A2", "D2", 114.0f, 22.6f).get());
    page.AddAlarmMarker(Alarm("A3", "D3", 114.0f, 22.6f).get());
    page.AddAlarmMarker(Alarm("A4", "D4", 114.0f, 22.6f).get());
    // Adding only queues the marker; the timer sends it.
    QVERIFY(alarmMap->scripts.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(alarmMap->scripts.size(), 4, 20000);
    // Positions are written with six significant digits, so 113.947612 becomes 113.948, and the
    // apostrophe gets a backslash within its quoted argument.
    QCOMPARE(alarmMap->scripts[0],
             QString("InsertMarker('D1','大门','A1','2026-12-17 10:00:00','入侵\\'报警',113.948,22.5,1)"));
    for (int i = 1; i < 4; ++i)
        QVERIFY(alarmMap->scripts[i].startsWith(QString("InsertMarker('D%1','大门','A%1',").arg(i + 1)));
    // One a tick: a late tick may come close to the next, but three ticks take at least two periods.
    QVERIFY2(alarmMap->times[3] - alarmMap->times[0] >= 90, "markers came faster than one a timer period");

    // Removing and centring name the marker by device and alarm id, so the position of 0,0 in the
    // record plays no part.
    page.RemoveAlarmMarker("D1", Alarm("A1", "D1", 0, 0)->Record());
    page.SetMapCenter("D1", Alarm("A1", "D1", 0, 0)->Record(), 113.947612, 22.5, 15);
    page.RemoveOverlay();
    // These three scripts bypass the queue and are there without waiting. The first four entries
    // are the markers from above.
    QCOMPARE(alarmMap->scripts.mid(4), (QStringList{"RemoveOneoverlay('D1','A1')",
                                                    "SetMapCenterPos('D1','A1',113.948,22.5,15)", "RemoveOverlay()"}));
}

void MapPageTest::viewModeMakesNoMapCalls() {
    folder->SetOption("ViewModel/mode", true);
    folder->SetOption("LocalBase/OAPath", "http://oa.example/portal");
    // Both the stored option and the link are set before the page is constructed, because the page
    // chooses its address and hides its panels early.
    viewMode = true;
    QDevMapWidget page;
    page.show();
    auto* alarmMap = static_cast<FakeMapBrowser*>(page.AlarmMap());
    // In view mode the alarm map loads the configured portal address and nothing else.
    QCOMPARE(alarmMap->loads, QStringList{"http://oa.example/portal"});
    QVERIFY(page.ui->widget->isHidden());
    QVERIFY(page.ui->widget_2->isHidden());
    page.AddAlarmMarker(Alarm("A1", "D1", 1, 2).get());
    page.RemoveAlarmMarker("D1", Alarm("A1", "D1", 0, 0)->Record());
    page.SetMapCenter("D1", Alarm("A1", "D1", 0, 0)->Record(), 1, 2, 15);
    page.RemoveOverlay();
    QVERIFY(TimerPassed(200));  // four periods of the marker queue
    // Showing the page starts the delayed InitInfowinSize() script. It may or may not have come by
    // now, so it is allowed but not required.
    for (const QString& script : alarmMap->scripts)
        QVERIFY2(script == "InitInfowinSize()", qPrintable(script));
}

void MapPageTest::positionsFileIsWrittenForPartsOfAList_data() {
    QTest::addColumn<int>("devices");
    // Devices arrive in parts of up to 100, so 237 take three parts with a short last one. The
    // file must hold them all, in order.
    QTest::newRow("100+100+37") << 237;
    // With no devices the file is still written and the map still loads.
    QTest::newRow("empty") << 0;
}

void MapPageTest::positionsFileIsWrittenForPartsOfAList() {
    QFETCH(int, devices);
    std::string error;
    QVERIFY2(pembrook::LoadWorldText(WorldWithDevices(devices), "world", &error), error.c_str());
    QString expected;
    // Repeats the ids, names and positions of WorldWithDevices, so a change to one has to be made
    // in the other.
    for (int i = 0; i < devices; ++i)
        expected += MapScript::DevPosEntry(113.947612 + i * 0.001, 22.5332, QString("D%1").arg(i, 4, 10, QChar('0')),
                                           QString("门'%1").arg(i));
    const QByteArray expectedFile = MapScript::DevPosDataFile(expected, devices);

    // The folder is created up front, as the positions file is written into it.
    QDir().mkpath(folder->path() + "/js");
    QDevMapWidget page;
    auto* deviceMap = static_cast<FakeMapBrowser*>(page.DeviceMap());
    page.LoadDevMap();
    // The refresh button is locked while the list is fetched and is free again once the map has
    // loaded, so two fetches cannot be started with it at once.
    QVERIFY(!page.ui->pushButton_4->isEnabled());
    // The file is read only after this load, at which point it must be complete, as the map page
    // is loaded on top of it.
    QTRY_COMPARE_WITH_TIMEOUT(deviceMap->loads.size(), 2, 10000);
    QVERIFY(deviceMap->loads[1].startsWith("file:///"));
    QVERIFY(deviceMap->loads[1].endsWith("/position.html"));
    QFile file(folder->path() + "/js/dev-data.js");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expectedFile);
    QVERIFY(page.ui->pushButton_4->isEnabled());
    QCOMPARE(RequestTable::Instance().Count(), 0);
    if (devices)
        QVERIFY(expectedFile.contains("[113.948,22.5332,1,'D0000','门\\\\'0']"));
}

void MapPageTest::locatingFindsWholeIdsInTheList() {
    std::string error;
    // Twelve devices make D0011 the last one, and "D000" the beginning of ten ids, D0000 to D0009.
    QVERIFY2(pembrook::LoadWorldText(WorldWithDevices(12), "world", &error), error.c_str());
    QDir().mkpath(folder->path() + "/js");
    QDevMapWidget page;
    auto* deviceMap = static_cast<FakeMapBrowser*>(page.DeviceMap());
    page.LoadDevMap();
    QTRY_COMPARE_WITH_TIMEOUT(deviceMap->loads.size(), 2, 10000);
    page.LocateDevice("D0000");
    page.LocateDevice("D000");  // a part of an id
    // An empty id would be found in any text, so it must be turned away and run no script.
    page.LocateDevice(QString());
    page.LocateDevice("D0011");
    // Exactly two of the four calls lead to a script. Device 11 sits at 113.958612, written as
    // 113.959.
    QCOMPARE(deviceMap->scripts, (QStringList{"posDev('D0000','门\\'0',113.948,22.5332)",
                                              "posDev('D0011','门\\'11',113.959,22.5332)"}));
}

void MapPageTest::locateButtonAndFilters() {
    QDevMapWidget page;
    auto* alarmMap = static_cast<FakeMapBrowser*>(page.AlarmMap());
    // The device-id filter on the alarm map sends the fixed stand-in position, even for no id.
    QTest::mouseClick(page.ui->pushButton, Qt::LeftButton);
    QCOMPARE(alarmMap->scripts, QStringList{"posDev('','teset',123123,123123)"});
    // The two radio buttons choose between searching by address and by device id, and only the
    // chosen field can be edited.
    page.ui->radioButton->setChecked(true);
    QVERIFY(page.ui->m_pLeAddr->isEnabled());
    QVERIFY(!page.ui->m_pLeDevID->isEnabled());
    page.ui->m_pLeAddr->clear();
    QTest::mouseClick(page.ui->pushButton, Qt::LeftButton);
    // An empty address sends nothing, so the count stays at the one script from before.
    QCOMPARE(alarmMap->scripts.size(), 1);
    page.ui->m_pLeAddr->setText("北京");
    QTest::mouseClick(page.ui->pushButton, Qt::LeftButton);
    QCOMPARE(alarmMap->scripts.last(), QString("posByAddr('北京')"));
    page.ui->radioButton_2->setChecked(true);
    QVERIFY(!page.ui->m_pLeAddr->isEnabled());
    QVERIFY(page.ui->m_pLeDevID->isEnabled());
    // Switching maps: the refresh button shows only with the device map.
    page.show();
    QTest::mouseClick(page.ui->pushButton_3, Qt::LeftButton);
    QCOMPARE(page.ui->stackedWidget->currentIndex(), 1);
    QVERIFY(page.ui->pushButton_4->isVisible());
    QTest::mouseClick(page.ui->pushButton_2, Qt::LeftButton);
    QCOMPARE(page.ui->stackedWidget->currentIndex(), 0);
    QVERIFY(!page.ui->pushButton_4->isVisible());
}

// QTEST_MAIN supplies the application object that the widgets need, and the moc output follows
// because the test class is defined in this .cpp.
QTEST_MAIN(MapPageTest)
#include "MapPageTest.moc"
