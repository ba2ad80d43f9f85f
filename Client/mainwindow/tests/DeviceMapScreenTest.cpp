// The map page of the main window in the real browser, against the simulated platform's demo
// world, on a private X server: after login the device distribution map shows its base layer and
// a marker for every placed device, read back from the screen's pixels, also after "刷新位置".
#include "MainWidget.h"

#include "ClientPaths.h"
#include "DemoWorldLogin.h"
#include "MapPages.h"
#include "MapWebEngine.h"
#include "QDevMapWidget.h"
#include "Ui_MainWidget.h"
#include "Ui_QDevMapWidget.h"
#include "WebEngineMapBrowser.h"
#include "testing/XvfbTestMain.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using map_pages::Evaluate;
using map_pages::kPageTimeoutMs;

// What the screen shows of a widget, in device pixels.
QImage Shown(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

struct MapPixels {
    int baseLayer = 0;  // the graticule's two shades and its lines
    int marker = 0;     // the device markers' red
    int total = 0;
};

MapPixels Count(const QImage& image)
{
    MapPixels counted;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            ++counted.total;
            if (g > r && g > b && g >= 200 && r >= 180)  // #eef3ea, #e6eee2, #d5dfd1, #b9c8b4
                ++counted.baseLayer;
            else if (r >= 150 && g <= 110 && b <= 100)  // #c0392b, alone or over the base layer
                ++counted.marker;
        }
    }
    return counted;
}

QString Describe(const MapPixels& pixels)
{
    return QString("base layer %1, markers %2 of %3 pixels").arg(pixels.baseLayer).arg(pixels.marker).arg(pixels.total);
}

}  // namespace

class DeviceMapScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        demo_world::LogInWithMapPages(m_folder);
    }

    void cleanupTestCase()
    {
        OSTREL_UnInit();
        ClientPaths::SetProgramFolderForTesting(QString());
    }

    void deviceMapDrawsItsBaseLayerAndMarkers()
    {
        MainWidget window(demo_world::Session(), MainWindowPlatform::Ostrel());
        demo_world::ShowWithDeviceLists(window, QRect(0, 0, 1680, 1000));
        if (QTest::currentTestFailed())
            return;

        // As the operator goes: the map page, then "设备分布地图".
        QDevMapWidget* maps = window.m_pDevMapWidget;
        window.OnChangePageSlot(2);
        QTRY_VERIFY(maps->isVisible());
        QTest::mouseClick(maps->ui->pushButton_3, Qt::LeftButton);
        auto* deviceMap = dynamic_cast<WebEngineMapBrowser*>(maps->DeviceMap());
        QVERIFY(deviceMap);
        QTRY_VERIFY(deviceMap->isVisible());

        // Every device of the written list is placed on the page.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_folder.path() + "/js/dev-data.js"), kPageTimeoutMs);
        // Devices without a position (0, 0) are listed but not drawn.
        int placed = 0;
        const QRegularExpression entry("\\[([-0-9.e]+),([-0-9.e]+),1,");
        for (auto it = entry.globalMatch(maps->m_strDevPos); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            placed += match.captured(1).toDouble() != 0 || match.captured(2).toDouble() != 0 ? 1 : 0;
        }
        QVERIFY2(placed > 10, qPrintable(maps->m_strDevPos));
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(deviceMap, "typeof markerCount === 'function' ? markerCount() : -1").toInt(),
                                  placed, kPageTimeoutMs);

        MapPixels pixels;
        auto drawn = [&] {
            pixels = Count(Shown(deviceMap));
            return pixels.baseLayer > pixels.total / 2 && pixels.marker > placed * 4;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(), qPrintable(Describe(pixels)), kPageTimeoutMs);
        SaveShot(window, "40-device-map.png");

        // "刷新位置" writes the list anew and reloads the page; it draws again.
        QTRY_VERIFY_WITH_TIMEOUT(maps->ui->pushButton_4->isEnabled(), kPageTimeoutMs);
        QTest::mouseClick(maps->ui->pushButton_4, Qt::LeftButton);
        QVERIFY(!maps->ui->pushButton_4->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(maps->ui->pushButton_4->isEnabled(), kPageTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate(deviceMap, "typeof markerCount === 'function' ? markerCount() : -1").toInt(),
                                  placed, kPageTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(), qPrintable(Describe(pixels)), kPageTimeoutMs);

        // The alarm map and back: the device map shows again as it was.
        QTest::mouseClick(maps->ui->pushButton_2, Qt::LeftButton);
        QTRY_VERIFY(!deviceMap->isVisible());
        QTest::qWait(500);
        QTest::mouseClick(maps->ui->pushButton_3, Qt::LeftButton);
        QTRY_VERIFY(deviceMap->isVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(), qPrintable(Describe(pixels)), kPageTimeoutMs);
    }

private:
    // TARSEL_SHOT_DIR names a folder for a picture of the screen.
    static void SaveShot(QWidget&, const char* name)
    {
        if (!qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
            return;
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TARSEL_SHOT_DIR") + "/" + name);
    }

    QTemporaryDir m_folder;
};

int main(int argc, char** argv)
{
    return testing_support::RunOnPrivateDisplay<DeviceMapScreenTest>(argc, argv, "1680x1050x24",
                                                                 &MapWebEngine::PrepareProcess);
}
#include "DeviceMapScreenTest.moc"
