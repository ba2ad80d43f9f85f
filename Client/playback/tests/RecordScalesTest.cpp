// The day time ruler: its queries, labels, zoom and moves, and what it paints.
#include "QMyGraphicsView.h"
#include "QRecordScales.h"
#include "testing/ScopedTimeZone.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Builds the time in the machine's local zone, as QDateTime does when given no time spec, so the
// same numbers name another instant under another zone.
QDateTime Local(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }
// Segments are given in unsigned 32-bit epoch seconds; the cast loses nothing for the 2026 dates
// used here.
uint32_t Seconds(const QDateTime& t) { return uint32_t(t.toSecsSinceEpoch()); }

} // namespace

// Each test builds its own ruler and reads its members directly, so no state passes from one test
// to the next. Positions are in the ruler's own coordinates: x = 0 is the centre, later times lie
// to the right, and one pixel stands for the span divided by the width. A slot ending in _data
// fills the rows for the slot of the same name, which then runs once for each row.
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
        // TickLabel takes epoch seconds, not an offset within the day. Ten seconds past local
        // midnight therefore reads minute 00, second 10.
        const qint64 midnight = ruler.m_dtCentre.toSecsSinceEpoch();
        QCOMPARE(QRecordScales::TickLabel(60, midnight + 10), QString::fromUtf8("00分:10秒"));
    }

    // Tick labels read the machine's wall clock, as the centre label does: the hour of the zone,
    // daylight saving included.
    void labelsReadTheWallClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<int>("span");
        QTest::addColumn<QString>("label");
        // Both instants are 05:07:09 in UTC, so the expected hour is that plus the zone's offset:
        // 13 in Shanghai (+8), 00 in New York in winter (-5) and 01 in summer (-4).
        const qint64 winter = 1704085629;  // 2024-01-01 05:07:09 UTC
        const qint64 summer = 1719810429;  // 2024-07-01 05:07:09 UTC
        const struct {
            const char* name;
            QByteArray zone;
            qint64 second;
            const char* hour;
        } rows[] = {
            {"UTC", "UTC", winter, "05"},
            {"Shanghai", "Asia/Shanghai", winter, "13"},
            {"New York", "America/New_York", winter, "00"},
            {"New York, daylight saving", "America/New_York", summer, "01"},
        };
        // Each zone is tried at all four spans, because the span picks the format: the bare hour
        // for a day, the hour with its unit for half a day, hour and minute for an hour, minute
        // and second for a minute.
        for (const auto& row : rows) {
            const QString hour = QString::fromLatin1(row.hour);
            QTest::addRow("%s, a day", row.name) << row.zone << row.second << 86400 << hour;
            QTest::addRow("%s, half a day", row.name) << row.zone << row.second << 43200 << hour + QString::fromUtf8("时");
            QTest::addRow("%s, an hour", row.name)
                << row.zone << row.second << 3600 << hour + QString::fromUtf8("时:07分");
            QTest::addRow("%s, a minute", row.name) << row.zone << row.second << 60 << QString::fromUtf8("07分:09秒");
        }
        // The zones above are whole hours from UTC, so their minutes stay at 07. Kolkata is 5 h 30
        // min ahead, which turns 05:07 into 10:37 and shows that the minutes follow the zone too.
        QTest::addRow("Kolkata, an hour") << QByteArray("Asia/Kolkata") << winter << 3600
                                          << QString::fromUtf8("10时:37分");
    }
    void labelsReadTheWallClock()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, second);
        QFETCH(int, span);
        QFETCH(QString, label);
        testing_support::ScopedTimeZone inZone(zone);
        QCOMPARE(QRecordScales::TickLabel(span, second), label);
    }

    void stepsAndLabelIntervals()
    {
        // Each label interval is a whole multiple of the tick step at the same span, so a label
        // always has a tick to stand on: 3600 / 600 makes every sixth tick of a day labelled, 600
        // / 60 every tenth of an hour.
        QCOMPARE(QRecordScales::TickStep(86400), 600);
        QCOMPARE(QRecordScales::TickStep(43200), 600);
        QCOMPARE(QRecordScales::TickStep(3600), 60);
        QCOMPARE(QRecordScales::TickStep(60), 1);
        QCOMPARE(QRecordScales::LabelInterval(86400), 3600);
        QCOMPARE(QRecordScales::LabelInterval(43200), 3600);
        QCOMPARE(QRecordScales::LabelInterval(3600), 600);
        QCOMPARE(QRecordScales::LabelInterval(60), 10);
    }

    // The ruler of a whole day painted: the long, labelled ticks stand on the zone's whole hours
    // (every 60 pixels from the centre at noon), not on those of UTC, which in Kolkata fall on
    // the half hours between.
    void labelledTicksStandOnTheZonesWholeHours_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2024, 1, 1);
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QDate(2024, 1, 1);
        QTest::newRow("New York") << QByteArray("America/New_York") << QDate(2024, 1, 1);
        // The clocks jump from 02:00 to 03:00 on this day, so the left end of the ruler, 12
        // elapsed hours before noon, is 23:00 of the day before. The shift is a whole hour, so the
        // long ticks keep their places.
        QTest::newRow("New York, daylight saving starts") << QByteArray("America/New_York") << QDate(2024, 3, 10);
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << QDate(2024, 1, 1);
    }
    void labelledTicksStandOnTheZonesWholeHours()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        testing_support::ScopedTimeZone inZone(zone);
        QRecordScales ruler(1440, 58, nullptr);  // a minute a pixel, an hour 60 pixels
        // The span is set before the time, so that SetCurrentTime already runs at the day's scale
        // of 86400 / 1440 = 60 seconds a pixel.
        ruler.m_nSpan = 86400;
        const QDateTime noon(day, QTime(12, 0));
        ruler.SetCurrentTime(noon);
        QImage image(1440, 58, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read. The translation puts the ruler's origin, its centre on the base
            // line, in the middle of the picture.
            QPainter painter(&image);
            painter.translate(720, 29);
            ruler.paint(&painter, nullptr, nullptr);
        }
        QCOMPARE(ruler.m_dtCentre, noon);
        // Only the labelled ticks reach 6 pixels above the base line.
        const auto longTickNear = [&](int x) {
            // One pixel of play on either side allows for rounding where the tick is drawn.
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(720 + x + dx, 29 - 6) != QColor(Qt::white))
                    return true;
            return false;
        };
        // Stops at 11 hours because 12 would be x = 1440, one past the image's last column; the
        // farthest probe here is 720 + 660 + 30 + 1 = 1411. Ticks set on UTC hours would fail both
        // checks in Kolkata.
        for (int hours = -11; hours <= 11; ++hours) {
            QVERIFY2(longTickNear(hours * 60), qPrintable(QString("no tick at %1 h").arg(hours)));
            QVERIFY2(!longTickNear(hours * 60 + 30), qPrintable(QString("a tick at %1 h 30").arg(hours)));
        }
    }

    void pointAndRangeQueries_data()
    {
        // A row with b = 0 asks about the single second a; otherwise a and b are the two ends of a
        // range.
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("hit");
        // One section from 1000 up to, not including, 2000.
        QTest::newRow("point at the start") << 1000 << 0 << true;
        QTest::newRow("point at the last second") << 1999 << 0 << true;
        QTest::newRow("point at the end") << 2000 << 0 << false;
        QTest::newRow("point before") << 999 << 0 << false;
        // Unlike a point, a range counts as a hit when it merely touches either end of the
        // section: 2000 to 2010 hits, though second 2000 alone does not. The misses start one
        // second further out, at 999 and 2001.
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
        // Only point rows can be compared here: for the range 900 to 1000 the answer is a hit, yet
        // second 900 itself lies outside the section.
        if (b == 0)
            QCOMPARE(ruler.ContainsSecond(uint32_t(a)), hit);
        ruler.ClearSegments();
        QVERIFY(!ruler.HasRecordIn(a, b));
    }

    void zoomStepsThroughFourSpansAndKeepsTheCentreTime_data()
    {
        // A positive delta zooms in, and zero or a negative one zooms out, as the row with delta 0
        // shows. At the narrowest and widest spans a further step leaves the span as it is.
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
        // Lies 211339 seconds before the base, which is no whole number of pixels at the wide
        // spans (120 seconds each for a day), so the rounding really comes into play.
        const QDateTime centre = ruler.m_dtBase.addSecs(-3 * 86400 + 13 * 3600 + 17 * 60 + 41);
        ruler.SetCurrentTime(centre);
        ruler.Zoom(delta);
        QCOMPARE(ruler.m_nSpan, to);
        // Up to the rounding of the offset to whole pixels at the wider of the two spans.
        const qint64 slack = std::max(from, to) / 720 + 1;
        // The slack is whole-number division plus one: 121 seconds when a day is involved, 6
        // between an hour and a minute, 1 when the span stays at a minute.
        QVERIFY2(qAbs(ruler.TimeAt(0).secsTo(centre)) <= slack, qPrintable(ruler.TimeAt(0).toString()));
    }

    void movesByTimeAndByDate()
    {
        QRecordScales ruler(600, 58, nullptr);
        const QDateTime t = Local(2026, 12, 17, 9, 30, 15);
        ruler.SetCurrentTime(t);
        QCOMPARE(ruler.TimeAt(0), t);
        QCOMPARE(ruler.m_dtCentre, t);
        // Goes three days ahead, then twenty back over a month's end. The stored centre and
        // TimeAt(0) must agree at once, with no paint in between.
        ruler.SetDate(QDate(2026, 12, 20));
        QCOMPARE(ruler.m_dtCentre, Local(2026, 12, 20, 9, 30, 15));
        QCOMPARE(ruler.TimeAt(0), Local(2026, 12, 20, 9, 30, 15));
        ruler.SetDate(QDate(2026, 11, 30));
        QCOMPARE(ruler.TimeAt(0), Local(2026, 11, 30, 9, 30, 15));
    }

    // A day picked in the calendar brings the ruler to the same time of day on that day, also
    // across a change of daylight saving (a day of 23 or 25 hours).
    void aPickedDayKeepsTheTimeOfDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("to");
        QTest::newRow("UTC, ahead") << QByteArray("UTC") << QDate(2026, 3, 7) << QTime(9, 30, 15) << QDate(2026, 3, 9);
        QTest::newRow("Shanghai, back") << QByteArray("Asia/Shanghai") << QDate(2026, 12, 17) << QTime(9, 30, 15)
                                        << QDate(2026, 11, 30);
        // These two times are only 47 hours apart, so adding two days of 86400 seconds would show
        // 10:30:15 instead of 09:30:15.
        QTest::newRow("New York, into daylight saving")
            << QByteArray("America/New_York") << QDate(2026, 3, 7) << QTime(9, 30, 15) << QDate(2026, 3, 9);
        // Only 23 hours lie between these two; taking off 24 would land on 00:30. 01:30 exists on
        // the 8th because the jump comes at 02:00.
        QTest::newRow("New York, back out of it")
            << QByteArray("America/New_York") << QDate(2026, 3, 9) << QTime(1, 30) << QDate(2026, 3, 8);
        // This day has 25 hours, so 24 hours on from 23:00 would be 22:00.
        QTest::newRow("New York, out of daylight saving")
            << QByteArray("America/New_York") << QDate(2026, 10, 31) << QTime(23, 0) << QDate(2026, 11, 1);
    }
    void aPickedDayKeepsTheTimeOfDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, from);
        QFETCH(QTime, time);
        QFETCH(QDate, to);
        // The zone must be in force before the ruler is made, since a new ruler starts at local
        // midnight.
        testing_support::ScopedTimeZone inZone(zone);
        QRecordScales ruler(600, 58, nullptr);
        ruler.SetCurrentTime(QDateTime(from, time));
        ruler.SetDate(to);
        const QDateTime expected(to, time);
        QCOMPARE(ruler.m_dtCentre, expected);
        QCOMPARE(ruler.TimeAt(0), expected);
    }

    // A drag moves the time under the centre by the distance dragged, and the release leaves the
    // centre there, whether or not a paint came in between.
    void aDragMovesTheCentreByItsDistance()
    {
        QGraphicsScene scene;
        // The scene takes ownership of the ruler in addItem and deletes it, so the test must not.
        auto* ruler = new QRecordScales(600, 58, nullptr);  // 10 pixels a second
        scene.addItem(ruler);
        const QDateTime start = ruler->m_dtCentre;
        // Hands the event straight to the ruler, with no view involved. The buttons are filled in
        // as Qt does it: a move names no button of its own but reports the left one as held, and a
        // release names the left one but reports none held.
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
        // Two moves, 50 and then 150 pixels, check that the distances add up: 5 s and 15 s make
        // the 20 s expected below. The release comes at the last position and adds nothing.
        send(QEvent::GraphicsSceneMouseMove, 50);
        send(QEvent::GraphicsSceneMouseMove, -100);  // 200 pixels to the left: 20 s later
        send(QEvent::GraphicsSceneMouseRelease, -100);
        QVERIFY(!ruler->m_bDragging);
        QCOMPARE(ruler->m_dtCentre, start.addSecs(20));
        // The leftover distance must be cleared on release, or it would count again on top of the
        // new centre.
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
        // Samples the middle of a second's 10 pixels, two below the base line. Second -15 is x =
        // 155, inside the recorded band from 100 to 200; second 15 is x = 455, inside the played
        // band from 400 to 500.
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

    // A view hidden under the mouse (its page closed with Escape) gets no hover leave from the
    // window system: shown again, it draws no stale hover time, and the next move over it draws
    // the time under the mouse again.
    void aHiddenViewLeavesNoHoverMark()
    {
        QGraphicsScene scene;
        auto* ruler = new QRecordScales(600, 58, nullptr);
        scene.addItem(ruler);
        QMyGraphicsView view;
        view.setScene(&scene);
        view.resize(620, 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The ruler stays at the scene's origin, so an offset from this point in the viewport is
        // also the hover x in the ruler's coordinates.
        const QPoint centre = view.mapFromScene(QPointF(0, 0));
        QTest::mouseMove(view.viewport(), centre + QPoint(100, 0));
        QTRY_VERIFY(ruler->m_bHovering);
        QCOMPARE(ruler->m_ptHover.x(), 100.0);

        view.hide();
        // Checked without waiting, so the mark has to be cleared within hide() itself and not by a
        // later event.
        QVERIFY(!ruler->m_bHovering);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!ruler->m_bHovering);

        // Uses another place than the first move, so a leftover x of 100 could not pass for the
        // new one.
        QTest::mouseMove(view.viewport(), centre + QPoint(-50, 0));
        QTRY_VERIFY(ruler->m_bHovering);
        QCOMPARE(ruler->m_ptHover.x(), -50.0);
    }
};

QTEST_MAIN(RecordScalesTest)
#include "RecordScalesTest.moc"
