// The map pages in the real browser, on a private X server: commands reach the program as
// cancelled navigations, scripts reach the page, markers can be read back, and a mouse click on
// the picker's map picks a position that "保存" hands over.
#include "CAlarmMsgData.h"
#include "ClientPaths.h"
#include "MapLinks.h"
#include "MapPages.h"
#include "MapWebEngine.h"
#include "QDevMapWidget.h"
#include "QGetPositionWidget.h"
#include "WebEngineMapBrowser.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {
using map_pages::Evaluate;
using map_pages::kPageTimeoutMs;

// A tile server on 127.0.0.1: every GET is answered with one blue 256-pixel tile; paths are kept.
class LoopbackTileServer : public QObject {
public:
    // Encodes the tile once and answers every request with the same bytes. The server and its
    // sockets live in the test's own thread, so requests are served only while a test runs the
    // event loop, as the QTRY macros do.
    LoopbackTileServer() {
        QImage tile(256, 256, QImage::Format_RGB32);
        // The tile test looks for exactly this colour on the screen; PNG is lossless, so the pixel
        // values survive the trip.
        tile.fill(QColor(30, 90, 200));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        // Without a port number the system picks a free one, so two servers can run side by side;
        // port() tells which it was.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The socket is also the context object of the connection, so the lambda goes when
                // the socket does.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // A first line such as "GET /3/6/2.png HTTP/1.1" splits into three parts, and
                    // the middle one is the path that is noted.
                    const QList<QByteArray> line = request.left(request.indexOf('\r')).split(' ');
                    if (line.size() > 1)
                        paths << QString::fromLatin1(line[1]);
                    // The open CORS header lets a page with another origin use the answer.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nAccess-Control-Allow-Origin: *\r\n"
                                  "Content-Length: " + QByteArray::number(m_png.size()) + "\r\nConnection: close\r\n\r\n");
                    socket->write(m_png);
                    // Closing waits until the written bytes have gone out, so the whole tile
                    // arrives; the disconnected signal then deletes the socket.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList paths;

private:
    QTcpServer m_server;
    QByteArray m_png;
};

} // namespace

// The tests share one folder that holds the pages and also serves as the program folder, so an
// Option.ini written there is what the maps read. Qt Test runs the slots in the order they are
// declared: the tile test removes its settings at its end, and the test without a tile server
// comes after it.
class WebEngineMapsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; if a check fails here, Qt Test skips them. The two links get
    // fixed answers because no main window stands behind the maps.
    void initTestCase() {
        QVERIFY(folder.isValid());
        QVERIFY(map_pages::CopyPages(folder.path()));
        ClientPaths::SetProgramFolderForTesting(folder.path());
        mapLinks().isClosing = [] { return false; };
        mapLinks().viewMode = [] { return false; };
    }

    // The slot gets a pointer to the cancel flag and has to set it before it returns. Every
    // address is noted, but just the two command prefixes are cancelled, so the page's own load
    // goes ahead.
    void commandsAndScriptsCrossTheBridge() {
        WebEngineMapBrowser browser;
        browser.resize(800, 600);
        browser.show();
        QStringList commands;
        connect(&browser, &MapBrowser::CommandSignal, this, [&commands](const QString& address, bool* cancel) {
            commands << address;
            if (address.startsWith("loadok:") || address.startsWith("rmblastaddr:"))
                *cancel = true;
        });
        browser.Load(folder.path() + "/AlarmMarker.html");
        // The scripts below call functions of the page, so they wait until the page has reported
        // itself.
        QTRY_VERIFY2_WITH_TIMEOUT(commands.contains("loadok:0"), qPrintable(commands.join(" ")), kPageTimeoutMs);
        browser.RunScript("InsertMarker('D1','大门','A1','2026-12-17 10:00:00','入侵',113.948,22.53,1)");
        browser.RunScript("InsertMarker('D2','x','A2','t','e',114.05,22.54,0)");
        // The markers differ in their third argument, the alarm id; the removal that follows names
        // D1 and A1 and must leave the other one standing.
        QCOMPARE(Evaluate(&browser, "markerCount()").toInt(), 2);
        browser.RunScript("RemoveOneoverlay('D1','A1')");
        QCOMPARE(Evaluate(&browser, "markerCount()").toInt(), 1);
        // Each callLog entry starts with the name of the function called. The log shows that the
        // scripts ran in the order given, and that markerCount() is not logged.
        QCOMPARE(Evaluate(&browser, "callLog.map(function(c){return c[0];}).join(',')").toString(),
                 QString("InsertMarker,InsertMarker,RemoveOneoverlay"));
        // A command with non-ASCII text arrives percent-encoded, each field once.
        browser.RunScript("posByAddr('深圳')");
        // The UTF-8 bytes of 深圳 are E6 B7 B1 and E5 9C B3. The fields are parted by "@": the text,
        // then longitude, then latitude.
        QTRY_VERIFY_WITH_TIMEOUT(commands.contains("rmblastaddr:%E6%B7%B1%E5%9C%B3@114.0579@22.5431"), kPageTimeoutMs);
    }

    void alarmReachesTheAlarmMapAsAMarker() {
        QDevMapWidget page;
        page.resize(900, 650);
        page.show();
        auto* alarmMap = dynamic_cast<WebEngineMapBrowser*>(page.AlarmMap());
        QVERIFY(alarmMap);
        // typeof yields "undefined" for a name that does not exist yet instead of throwing, so it
        // can be polled while the page loads.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(alarmMap, "typeof markerCount").toString(), QString("function"),
                                  kPageTimeoutMs);
        // The record is filled by byte offset: alarm id at 0, device id at 32, longitude at 740
        // and latitude four bytes on at 744. The offsets must agree with what CAlarmMsgData reads.
        _ALARM_INFO record{};
        std::strcpy(reinterpret_cast<char*>(&record), "A9");
        std::strcpy(reinterpret_cast<char*>(&record) + 32, "NVR260001");
        const float longitude = 113.93f, latitude = 22.54f;
        std::memcpy(reinterpret_cast<char*>(&record) + 740, &longitude, 4);
        std::memcpy(reinterpret_cast<char*>(&record) + 744, &latitude, 4);
        CAlarmMsgData alarm(&record);
        page.AddAlarmMarker(&alarm);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(alarmMap, "markerCount()").toInt(), 1, kPageTimeoutMs);
        // The page keeps its markers in a table keyed by alarm id, so the lookup proves that both
        // texts were read from the right offsets.
        QCOMPARE(Evaluate(alarmMap, "alarmMarkers['A9'].devId").toString(), QString("NVR260001"));
    }

    // The engine starts with the first map shown; alarms pushed before are all on the map then,
    // in the order they came.
    void alarmsBeforeTheFirstShowAreOnTheMapWhenItShows() {
        // The page is deliberately not shown yet: the alarms have to wait until a map engine
        // exists to take them.
        QDevMapWidget page;
        page.resize(900, 650);
        auto* alarmMap = dynamic_cast<WebEngineMapBrowser*>(page.AlarmMap());
        QVERIFY(alarmMap);
        const QStringList ids{"B1", "B2", "B3", "B4", "B5"};
        for (const QString& id : ids) {
            _ALARM_INFO record{};
            std::strcpy(reinterpret_cast<char*>(&record), qPrintable(id));
            std::strcpy(reinterpret_cast<char*>(&record) + 32, "NVR260001");
            // The five alarms lie 0.01 degrees apart, from 113.90 for B1 to 113.94 for B5.
            const float longitude = 113.9f + 0.01f * float(ids.indexOf(id)), latitude = 22.54f;
            std::memcpy(reinterpret_cast<char*>(&record) + 740, &longitude, 4);
            std::memcpy(reinterpret_cast<char*>(&record) + 744, &latitude, 4);
            CAlarmMsgData alarm(&record);
            page.AddAlarmMarker(&alarm);
        }
        // The page's marker queue hands the map one script a tick: every one has been handed on.
        QTimer* queue = nullptr;
        // The queue's timer is known by its 50 ms interval; looking at direct children only leaves
        // out the timers of nested widgets.
        for (QTimer* timer : page.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (timer->isActive() && timer->interval() == 50)
                queue = timer;
        QVERIFY(queue);
        QSignalSpy ticks(queue, &QTimer::timeout);
        // With one script a tick, five ticks are enough for five alarms. The spy starts counting
        // after the alarms were added, so no earlier tick is counted.
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= ids.size(), kPageTimeoutMs);
        // The queue has handed its scripts on, yet the engine is still off; the markers found
        // later must therefore have been kept for the start.
        QVERIFY(!alarmMap->IsStarted());
        QVERIFY(!page.DeviceMap() || !dynamic_cast<WebEngineMapBrowser*>(page.DeviceMap())->IsStarted());
        page.show();
        QTRY_VERIFY(alarmMap->IsStarted());
        // The -1 stands for a page that is not ready, so the poll goes on instead of failing on an
        // unknown function.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(alarmMap, "typeof markerCount === 'function' ? markerCount() : -1").toInt(),
                                  ids.size(), kPageTimeoutMs);
        // Entry 0 is the function name, so entry 3 is the third argument, the alarm id. The
        // expected text is "B1,B2,B3,B4,B5"; a lost, doubled or swapped alarm would change it.
        QCOMPARE(Evaluate(alarmMap, "callLog.filter(function(c){return c[0]==='InsertMarker';})"
                                    ".map(function(c){return c[3];}).join(',')")
                     .toString(),
                 ids.join(','));
        // The device map, never shown, has not started.
        QVERIFY(!dynamic_cast<WebEngineMapBrowser*>(page.DeviceMap())->IsStarted());
    }

    // The live view's tiles are native windows that Qt paints; a map browser in the same window must
    // not turn that painting black.
    void nativeWindowBesideTheBrowserKeepsItsPainting() {
        struct RedTile : QWidget {
            void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
        };
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* tile = new RedTile;
        // Gives the tile an X window of its own, the case this test is about.
        tile->setAttribute(Qt::WA_NativeWindow);
        tile->setFixedSize(200, 150);
        auto* browser = new WebEngineMapBrowser;
        layout->addWidget(tile);
        layout->addWidget(browser, 1);
        bool loaded = false;
        connect(browser, &MapBrowser::CommandSignal, this, [&loaded](const QString& address, bool* cancel) {
            if (address.startsWith("loadok:"))
                loaded = *cancel = true;
        });
        window.resize(900, 500);
        window.show();
        browser->Load(folder.path() + "/AlarmMarker.html");
        QTRY_VERIFY_WITH_TIMEOUT(loaded, kPageTimeoutMs);
        // Asks for a fresh paint after the page has loaded, so the painting is checked while the
        // engine is running.
        tile->update();
        const QPoint centre = tile->mapToGlobal(tile->rect().center());
        // Reads the pixel from the screen. Grabbing the widget itself would have it paint again
        // and could not show that the screen stayed black.
        QTRY_COMPARE_WITH_TIMEOUT(
            QGuiApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0),
            QColor(Qt::red), kPageTimeoutMs);
    }

    void clickOnThePickerMapIsSavedToTheOpener() {
        QStringList saved;
        // Takes the place of the opener's handler. arg() writes a double with six significant
        // digits, so 114.0579 becomes "114.058"; the expected text below is built the same way.
        mapLinks().setPositionData = [&saved](QWidget*, double lon, double lat, const QString& where) {
            saved << QString("%1,%2,%3").arg(lon).arg(lat).arg(where);
        };
        QGetPositionWidget picker(folder.path() + "/GetPosition.html");
        picker.show();
        auto* map = dynamic_cast<WebEngineMapBrowser*>(picker.m_pAxWidget);
        QVERIFY(map);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(map, "typeof SetDatas").toString(), QString("function"), kPageTimeoutMs);
        QWidget opener;
        picker.SetDatas("D1", 114.0579, 22.5431, "深圳", &opener);
        // Waits until the page has taken the start position, so that it cannot arrive after the
        // click and replace the picked one.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(map, "callLog.length").toInt(), 1, kPageTimeoutMs);
        // A real click on the map surface.
        QWidget* surface = map->View()->focusProxy();
        QVERIFY(surface);
        // The point lies 40 pixels right of the centre and 25 below it, so the pick must be east
        // and south of the start: a greater longitude and a smaller latitude, as checked below.
        const QPoint at = surface->rect().center() + QPoint(40, 25);
        QTest::mouseMove(surface, at);
        QTest::mousePress(surface, Qt::LeftButton, {}, at);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, at, 50);
        // The pick comes back from the page asynchronously; a longitude other than 0 shows that it
        // has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(picker.m_dbLongitude != 0, kPageTimeoutMs);
        QVERIFY(picker.m_dbLongitude > 114.0579 && picker.m_dbLongitude < 114.2);
        QVERIFY(picker.m_dbLatitude < 22.5431 && picker.m_dbLatitude > 22.3);
        QVERIFY(!picker.m_strLocation.isEmpty());
        // For a look at the window: TARSEL_SHOT_DIR names a folder for a picture of the screen.
        if (qEnvironmentVariableIsSet("TARSEL_SHOT_DIR")) {
            QTest::qWait(500);
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TARSEL_SHOT_DIR") +
                                                                 "/19-picker-click.png");
        }
        // The button works synchronously: the position is handed over and the window hidden by the
        // time the click returns.
        QTest::mouseClick(picker.pushButton_2, Qt::LeftButton);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0], QString("%1,%2,%3").arg(picker.m_dbLongitude).arg(picker.m_dbLatitude).arg(picker.m_strLocation));
        QVERIFY(picker.isHidden());
    }

    // With a tile server named, the maps draw its tiles under their markers with its attribution,
    // and reach no other host.
    void tileServerDrawsTheBaseLayer() {
        // The first server is the one named in the settings; the second must see no request at
        // all.
        LoopbackTileServer tiles, other;
        {
            // The block ends the QSettings object, which writes the file before the page below is
            // made.
            QSettings ini(folder.path() + "/Option.ini", QSettings::IniFormat);
            ini.setValue("Others/strTileServer", QString("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(tiles.port()));
            ini.setValue("Others/strTileAttribution", "© Loopback tiles");
        }
        QDevMapWidget page;
        page.resize(900, 650);
        page.show();
        auto* alarmMap = dynamic_cast<WebEngineMapBrowser*>(page.AlarmMap());
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(alarmMap, "typeof markerCount").toString(), QString("function"),
                                  kPageTimeoutMs);
        alarmMap->RunScript("InsertMarker('D1','x','T1','t','e',116.4074,39.9042,0)");
        QTRY_VERIFY_WITH_TIMEOUT(tiles.paths.size() >= 4, kPageTimeoutMs);
        // A path such as "/3/6/2.png" passes; one with a placeholder left in it does not.
        const QRegularExpression tilePath("^/\\d+/\\d+/\\d+\\.png$");
        for (const QString& path : tiles.paths)
            QVERIFY2(tilePath.match(path).hasMatch(), qPrintable(path));
        QCOMPARE(Evaluate(alarmMap, "document.querySelector('.leaflet-control-attribution').textContent").toString(),
                 QString("© Loopback tiles"));
        // The tiles' blue covers the map; the marker's icon lies above them.
        QImage shown;
        // Compares every fourth pixel in both directions: an 800 by 600 map gives 200 x 150 =
        // 30000 samples, and more than 15000 must be the tile's blue. Half is enough because the
        // marker and the controls cover some of it.
        auto blue = [&] {
            const QPoint at = alarmMap->mapToGlobal(QPoint(0, 0));
            shown = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), alarmMap->width(), alarmMap->height()).toImage();
            int count = 0;
            for (int y = 0; y < shown.height(); y += 4)
                for (int x = 0; x < shown.width(); x += 4)
                    count += shown.pixelColor(x, y) == QColor(30, 90, 200) ? 1 : 0;
            return count > (shown.width() / 4) * (shown.height() / 4) / 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(blue(), kPageTimeoutMs);
        QCOMPARE(Evaluate(alarmMap, "markerCount()").toInt(), 1);
        if (qEnvironmentVariableIsSet("TARSEL_SHOT_DIR")) {
            QTest::qWait(500);
            QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TARSEL_SHOT_DIR") + "/41-tiles.png");
        }
        // Another host, even on the same machine, is not reached: once both requests have ended,
        // one that got through would have been answered, and so noted, by that host.
        alarmMap->RunScript(QString("var ended = 0; var i = new Image(); i.onload = i.onerror = function() { ++ended; };"
                                    "i.src = 'http://127.0.0.1:%1/x.png';"
                                    "fetch('http://127.0.0.1:%1/y').catch(function(){}).then(function() { ++ended; });")
                                .arg(other.port()));
        // The image counts on load as well as on error, and the fetch counts after its catch, so
        // the sum reaches 2 whether or not the requests were let through.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(alarmMap, "ended").toInt(), 2, kPageTimeoutMs);
        QCOMPARE(other.paths, QStringList());
        // The temporary writes the removal to the file when the statement ends, so later tests
        // find no tile server.
        QSettings(folder.path() + "/Option.ini", QSettings::IniFormat).remove("Others");
    }

    // Without one, the pages reach no network at all.
    void noTileServerReachesNoHost() {
        LoopbackTileServer other;
        WebEngineMapBrowser browser;
        browser.resize(600, 400);
        browser.show();
        browser.Load(folder.path() + "/AlarmMarker.html");
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(&browser, "typeof markerCount").toString(), QString("function"),
                                  kPageTimeoutMs);
        browser.RunScript(QString("var ended = 0; var i = new Image(); i.onload = i.onerror = function() { ++ended; };"
                                  "i.src = 'http://127.0.0.1:%1/x.png';")
                              .arg(other.port()));
        // One ended request is expected, since this page tries just an image.
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(&browser, "ended").toInt(), 1, kPageTimeoutMs);  // the request has ended
        QCOMPARE(other.paths, QStringList());
    }

private:
    // Lives as long as the test object and deletes the folder with its content at the end.
    QTemporaryDir folder;
};

int main(int argc, char** argv) {
    // The 1280 by 1024 screen has room for the largest window, 900 by 650, and its 24-bit depth
    // keeps colours exact for the pixel comparisons.
    return testing_support::RunOnPrivateDisplay<WebEngineMapsTest>(argc, argv, "1280x1024x24", &MapWebEngine::PrepareProcess);
}
#include "WebEngineMapsTest.moc"
