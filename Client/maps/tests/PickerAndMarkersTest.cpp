/*
 * Drives the position picker through a fake browser and the markers through mouse events, then
 * checks what each hands on. The browser factory is installed once before the first test, so the
 * pickers built later hold a FakeMapBrowser, reached by casting m_pAxWidget. Scripts run by the
 * picker are read from the fake's list, and page commands are played with Navigate. Markers answer
 * a drop by signalling a heap copy of their record, which the tests take over and free.
 */
#include "CLogicButton.h"
#include "MapsTestSupport.h"
#include "QGetPositionWidget.h"

#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(QList<QPoint>)

// The position picker's coding of positions, and what a marker reports when it is dropped.
class PickerAndMarkersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FakeMapBrowser::Install(); }
    void init() { ResetMapLinks(); }

    void showsTheDevicePositionEncoded() {
        QGetPositionWidget picker("GetPosition.html");
        // The cast is unchecked and relies on initTestCase having installed the fake factory
        // before the picker was built.
        auto* page = static_cast<FakeMapBrowser*>(picker.m_pAxWidget);
        QCOMPARE(page->loads, QStringList{"GetPosition.html"});
        QWidget opener;
        picker.SetDatas("D'1", 113.947612, 22.5, "深圳 南山", &opener);
        QCOMPARE(page->scripts, QStringList{"SetDatas('D\\'1',113.948,22.5,'%E6%B7%B1%E5%9C%B3%20%E5%8D%97%E5%B1%B1')"});
        QCOMPARE(picker.m_pOpener, &opener);
    }

    void pageCommands_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QString>("location");
        QTest::newRow("chinese location") << "SavePositionData:113.9305@22.5333@%E5%8D%97%E5%B1%B1%20%E5%8C%BA" << true
                                          << 113.9305 << 22.5333 << "南山 区";
        QTest::newRow("any case") << "savepositiondata:1.5@2.5@x" << true << 1.5 << 2.5 << "x";
        // The empty third field still counts, so this is three fields and is accepted. Without the
        // last @, as in "two fields" below, the command is refused as a whole although both
        // numbers are readable.
        QTest::newRow("empty location") << "SavePositionData:1@2@" << true << 1.0 << 2.0 << "";
        // A field that is no number reads as 0 and does not refuse the command.
        QTest::newRow("longitude no number") << "SavePositionData:east@2@x" << true << 0.0 << 2.0 << "x";
        QTest::newRow("two fields") << "SavePositionData:1@2" << false << 9.0 << 9.0 << "old";
        QTest::newRow("four fields") << "SavePositionData:1@2@3@4" << false << 9.0 << 9.0 << "old";
        QTest::newRow("other command") << "LoadOk:1@2@3" << false << 9.0 << 9.0 << "old";
    }
    void pageCommands() {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        QFETCH(QString, location);
        QGetPositionWidget picker("GetPosition.html");
        // These starting values differ from those in the accepted rows, so a refused command that
        // changed even one member would show.
        picker.m_dbLongitude = picker.m_dbLatitude = 9;
        picker.m_strLocation = "old";
        QCOMPARE(static_cast<FakeMapBrowser*>(picker.m_pAxWidget)->Navigate(address), accepted);
        QCOMPARE(picker.m_dbLongitude, longitude);
        QCOMPARE(picker.m_dbLatitude, latitude);
        QCOMPARE(picker.m_strLocation, location);
    }

    void saveHandsTheLastPositionToTheOpener() {
        QList<QString> received;
        // The handler captures a local list by reference, so it must not be called once this test
        // has returned.
        mapLinks().setPositionData = [&received](QWidget* opener, double lon, double lat, const QString& where) {
            received << QString("%1 %2 %3 %4").arg(opener->objectName()).arg(lon).arg(lat).arg(where);
        };
        QGetPositionWidget picker("GetPosition.html");
        QWidget opener;
        opener.setObjectName("devices");
        picker.SetDatas("D1", 0, 0, QString(), &opener);
        picker.show();
        // Saved before the page sent anything: zeros and no location.
        QTest::mouseClick(picker.pushButton_2, Qt::LeftButton);
        QVERIFY(picker.isHidden());
        QVERIFY(static_cast<FakeMapBrowser*>(picker.m_pAxWidget)->Navigate("SavePositionData:114.5@22.25@%E7%A6%8F"));
        // The picker is hidden by now but still remembers its opener, so a later command and save
        // reach the same widget.
        QTest::mouseClick(picker.pushButton_2, Qt::LeftButton);
        // The first text ends in a blank because its location is empty.
        QCOMPARE(received, (QList<QString>{"devices 0 0 ", "devices 114.5 22.25 福"}));
    }

    void presetMarkersStayInsideTheirParent_data() {
        QTest::addColumn<QPoint>("dropped");
        QTest::addColumn<QSize>("marker");
        QTest::addColumn<QPoint>("reported");
        QTest::newRow("inside") << QPoint(10, 20) << QSize(32, 32) << QPoint(10, 20);
        QTest::newRow("above and left") << QPoint(-5, -9) << QSize(32, 32) << QPoint(0, 0);
        // The parent is 200 by 100, so a 32 by 32 marker can lie at most at 200 - 32 = 168 and 100
        // - 32 = 68.
        QTest::newRow("across right and bottom") << QPoint(190, 95) << QSize(32, 32) << QPoint(168, 68);
        // When the marker does not fit, the right and bottom limit wins over zero: 200 - 250 = -50
        // and 100 - 150 = -50. Applying the two limits in the other order would report 0, 0.
        QTest::newRow("larger than parent") << QPoint(3, 3) << QSize(250, 150) << QPoint(-50, -50);
    }
    void presetMarkersStayInsideTheirParent() {
        QFETCH(QPoint, dropped);
        QFETCH(QSize, marker);
        QFETCH(QPoint, reported);
        QWidget parent;
        parent.resize(200, 100);
        PRE_POINT point;
        point.nPosId = 7;
        point.nZone = 3;
        std::strcpy(point.szName, "门口");
        CLogicButton button(&point, &parent);
        button.setGeometry(QRect(dropped, marker));
        PRE_POINT* copy = nullptr;
        connect(&button, &CLogicButton::MovePrePointSignal, this, [&copy](PRE_POINT* moved) {
            copy = moved;
            return true;
        });
        parent.show();
        // A press and release on the same spot is enough for a report; no move is needed in
        // between.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(copy);
        // The receiver owns the reported copy. The unique_ptr frees it even when a comparison
        // below fails and returns early.
        std::unique_ptr<PRE_POINT> owned(copy);
        QCOMPARE(QPoint(copy->x, copy->y), reported);
        // The marker itself is moved to the corrected place too, so screen and record agree.
        QCOMPARE(button.pos(), reported);
        QCOMPARE(copy->nPosId, 7);
        QCOMPARE(QString(copy->szName), QString("门口"));
        QCOMPARE(point.x, 0);  // the marker's own record keeps the old place until the owner saves
    }

    void zoneMarkersReportWhereTheyLie() {
        QWidget parent;
        parent.resize(200, 100);
        RELATEIPC zone{};
        zone.nZone = 4;
        CLogicButton button(QModelIndex(), &zone, &parent);
        button.setGeometry(0, 0, 32, 32);
        parent.show();
        RELATEIPC* copy = nullptr;
        connect(&button, &CLogicButton::OperateLogicZoneInfoSignal, this, [&copy](QModelIndex, RELATEIPC* moved) {
            copy = moved;
            return true;
        });
        // Dragged by hand: press, move out past the left and top edges, release.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(16, 16));
        // Built by hand so that the event carries the left button as held down: a move has no
        // button of its own, and the held ones are a separate argument.
        QMouseEvent move(QEvent::MouseMove, QPointF(-40, -30), button.mapToGlobal(QPointF(-40, -30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &move);
        // The marker has followed the pointer, so 16, 16 inside it is the same parent point, -40,
        // -30, that the move reached.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(16, 16));
        QVERIFY(copy);
        std::unique_ptr<RELATEIPC> owned(copy);
        // The grab point is subtracted from the pointer: -40 - 16 = -56 and -30 - 16 = -46. Unlike
        // preset markers, zone markers are not pulled back inside the parent.
        QCOMPARE(QPoint(copy->nPosX, copy->nPosY), QPoint(-56, -46));
        QCOMPARE(copy->nZone, int16_t(4));
        QCOMPARE(zone.nPosX, 0);

        // A release that follows no left press reports nothing.
        copy = nullptr;
        // The drag's own release has used up the left press, so this second one has nothing to
        // finish.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mousePress(&button, Qt::RightButton, {}, QPoint(2, 2));
        QTest::mouseRelease(&button, Qt::RightButton, {}, QPoint(2, 2));
        QVERIFY(!copy);
    }

    void freshPresetRecordIsZeroed() {
        PRE_POINT point;
        QCOMPARE(point.nPosId, 0);
        QCOMPARE(point.nZone, -1);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&point);
        // Starts after the two ints checked above, because the -1 in nZone has no zero bytes.
        // Going by bytes covers the texts to their full length and any padding as well.
        for (size_t i = 8; i < sizeof point; ++i)
            QCOMPARE(int(bytes[i]), 0);
    }
};

QTEST_MAIN(PickerAndMarkersTest)
#include "PickerAndMarkersTest.moc"
