// The day time ruler: its queries, labels, zoom and moves, and what it paints, with the zone pinned
// to UTC+8 as the ruler's labels assume.
#include "QRecordScales.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QDateTime Local(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }
uint32_t Seconds(const QDateTime& t) { return uint32_t(t.toSecsSinceEpoch()); }

} // namespace

class RecordScalesTest : public QObject
{
    Q_OBJECT
private slots:
    void aFreshRulerShowsAMinuteAroundMidnightWithLabelsEveryTenSeconds()
    {
        QRecordScales ruler(600, 58, nullptr);
        QCOMPARE(ruler.m_nSpan, 60);
        QCOMPARE(ruler.m_dtCentre, QDateTime(QDate::currentDate(), QTime(0, 0)));
        QCOMPARE(ruler.TimeAt(0), ruler.m_dtCentre);
        QCOMPARE(QRecordScales::TickStep(60), 1);
        QCOMPARE(QRecordScales::LabelInterval(60), 10);
        const qint64 midnight = ruler.m_dtCentre.toSecsSinceEpoch();
        QCOMPARE(QRecordScales::TickLabel(60, midnight + 10), QString::fromUtf8("00分:10秒"));
    }

    void labelsShowTheHourOfUtcPlusEight_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("labelled");
        // 2024-01-01 05:07:09 UTC, 13:07:09 at UTC+8.
        QTest::newRow("a day") << 86400 << QString::fromUtf8("13") << 600 << 3600;
        QTest::newRow("half a day") << 43200 << QString::fromUtf8("13时") << 600 << 3600;
        QTest::newRow("an hour") << 3600 << QString::fromUtf8("13时:07分") << 60 << 600;
        QTest::newRow("a minute") << 60 << QString::fromUtf8("07分:09秒") << 1 << 10;
    }
    void labelsShowTheHourOfUtcPlusEight()
    {
        QFETCH(int, span);
        QFETCH(QString, label);
        QFETCH(int, step);
        QFETCH(int, labelled);
        QCOMPARE(QRecordScales::TickLabel(span, 1704067200 + 5 * 3600 + 7 * 60 + 9), label);
        QCOMPARE(QRecordScales::TickStep(span), step);
        QCOMPARE(QRecordScales::LabelInterval(span), labelled);
    }

    void pointAndRangeQueries_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("hit");
        // One section from 1000 up to, not including, 2000.
        QTest::newRow("point at the start") << 1000 << 0 << true;
        QTest::newRow("point at the last second") << 1999 << 0 << true;
        QTest::newRow("point at the end") << 2000 << 0 << false;
        QTest::newRow("point before") << 999 << 0 << false;
        QTest::newRow("range ending at the start") << 900 << 1000 << true;
        QTest::newRow("range beginning at the end") << 2000 << 2010 << true;
        QTest::newRow("range after") << 2001 << 2100 << false;
        QTest::newRow("range before") << 10 << 999 << false;
    }
    void pointAndRangeQueries()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, hit);
        QRecordScales ruler(600, 58, nullptr);
        QVERIFY(!ruler.HasRecordIn(a, b));
        QVERIFY(!ruler.ContainsSecond(uint32_t(a)));
        ruler.AddSegment({1000, 2000});
        QCOMPARE(ruler.HasRecordIn(a, b), hit);
        if (b == 0)
            QCOMPARE(ruler.ContainsSecond(uint32_t(a)), hit);
        ruler.ClearSegments();
        QVERIFY(!ruler.HasRecordIn(a, b));
    }

    void zoomStepsThroughFourSpansAndKeepsTheCentreTime_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("to");
        QTest::newRow("in at a minute") << 60 << 120 << 60;
        QTest::newRow("out at a minute") << 60 << -120 << 3600;
        QTest::newRow("in at an hour") << 3600 << 120 << 60;
        QTest::newRow("out at an hour") << 3600 << -120 << 43200;
        QTest::newRow("in at half a day") << 43200 << 120 << 3600;
        QTest::newRow("out at half a day") << 43200 << 0 << 86400;
        QTest::newRow("in at a day") << 86400 << 120 << 43200;
        QTest::newRow("out at a day") << 86400 << -120 << 86400;
    }
    void zoomStepsThroughFourSpansAndKeepsTheCentreTime()
    {
        QFETCH(int, from);
        QFETCH(int, delta);
        QFETCH(int, to);
        QRecordScales ruler(720, 58, nullptr);
        ruler.m_nSpan = from;
        const QDateTime centre = ruler.m_dtBase.addSecs(-3 * 86400 + 13 * 3600 + 17 * 60 + 41);
        ruler.SetCurrentTime(centre);
        ruler.Zoom(delta);
        QCOMPARE(ruler.m_nSpan, to);
        // Up to the rounding of the offset to whole pixels at the wider of the two spans.
        const qint64 slack = std::max(from, to) / 720 + 1;
        QVERIFY2(qAbs(ruler.TimeAt(0).secsTo(centre)) <= slack, qPrintable(ruler.TimeAt(0).toString()));
    }

    void movesByTimeAndByDate()
    {
        QRecordScales ruler(600, 58, nullptr);
        const QDateTime t = Local(2026, 12, 17, 9, 30, 15);
        ruler.SetCurrentTime(t);
        QCOMPARE(ruler.TimeAt(0), t);
        QCOMPARE(ruler.m_dtCentre, t);
        ruler.SetDate(QDate(2026, 12, 20));
        QCOMPARE(ruler.m_dtCentre, Local(2026, 12, 20, 9, 30, 15));
        QCOMPARE(ruler.TimeAt(0), Local(2026, 12, 20, 9, 30, 15));
        ruler.SetDate(QDate(2026, 11, 30));
        QCOMPARE(ruler.TimeAt(0), Local(2026, 11, 30, 9, 30, 15));
    }

    // A drag moves the time under the centre by the distance dragged, and the release leaves the
    // centre there, whether or not a paint came in between.
    void aDragMovesTheCentreByItsDistance()
    {
        QGraphicsScene scene;
        auto* ruler = new QRecordScales(600, 58, nullptr);  // 10 pixels a second
        scene.addItem(ruler);
        const QDateTime start = ruler->m_dtCentre;
        const auto send = [&](QEvent::Type type, double x) {
            QGraphicsSceneMouseEvent event(type);
            event.setPos(QPointF(x, 0));
            event.setScenePos(QPointF(x, 0));
            event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            scene.sendEvent(ruler, &event);
        };
        send(QEvent::GraphicsSceneMousePress, 100);
        QVERIFY(ruler->m_bDragging);
        send(QEvent::GraphicsSceneMouseMove, 50);
        send(QEvent::GraphicsSceneMouseMove, -100);  // 200 pixels to the left: 20 s later
        send(QEvent::GraphicsSceneMouseRelease, -100);
        QVERIFY(!ruler->m_bDragging);
        QCOMPARE(ruler->m_dtCentre, start.addSecs(20));
        QCOMPARE(ruler->m_ptLastDragDelta, QPointF(0, 0));
    }

    // The ruler painted into a picture: the recorded second in magenta, the played seconds in
    // green, under the base line, and nothing there elsewhere.
    void paintsRecordedAndPlayedBands()
    {
        QRecordScales ruler(600, 58, nullptr);  // 10 pixels a second at the minute span
        const QDateTime centre = Local(2026, 12, 17, 9, 30, 0);
        ruler.SetCurrentTime(centre);
        ruler.AddSegment({Seconds(centre) - 20, Seconds(centre) - 10});
        ruler.m_dtPlayedFrom = centre.addSecs(10);
        ruler.m_dtPlayedTo = centre.addSecs(20);
        QImage image(600, 58, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.translate(300, 29);
            ruler.paint(&painter, nullptr, nullptr);
        }
        const auto at = [&](int second) { return image.pixelColor(300 + second * 10 + 5, 29 + 2); };
        const QColor recorded = at(-15);
        QVERIFY2(recorded.red() > 200 && recorded.green() < 160 && recorded.blue() > 200, qPrintable(recorded.name()));
        const QColor played = at(15);
        QVERIFY2(played.green() > 200 && played.red() < 60 && played.blue() < 60, qPrintable(played.name()));
        QCOMPARE(at(0), QColor(Qt::white));
        QCOMPARE(at(25), QColor(Qt::white));
        QCOMPARE(at(-25), QColor(Qt::white));
        QCOMPARE(ruler.m_dtCentre, centre);
    }
};

QTEST_MAIN(RecordScalesTest)
#include "RecordScalesTest.moc"
