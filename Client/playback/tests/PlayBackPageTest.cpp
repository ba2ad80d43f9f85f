// The remote play-back page against the real platform library over the simulated platform, on a
// private X display: the pane's tile is a native window the display library draws into.
#include "PlaybackFixture.h"

#include "DownloadJob.h"
#include "DownloadWidget.h"
#include "PlayBackPage.h"
#include "QDownloadMng.h"
#include "QRecordScales.h"
#include "Ui_DownloadWidget.h"
#include "Ui_PlayBackPage.h"

#include "CtreeitemData.h"
#include "testing/ScopedTimeZone.h"
#include "testing/XvfbServer.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMovie>
#include <QStandardItemModel>
#include <QTextCharFormat>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

using namespace playback_test;

namespace {

const QString kDevice = QStringLiteral("NVR00001");

CtreeitemData ChannelRow(const QString& devId, int channel)
{
    CtreeitemData row;
    row.m_strID = devId;
    row.m_nNumber = channel;
    row.m_nNodeType = TreeNodeChannel;
    return row;
}

// The tile's window as the X server holds it: how many pixels are not black, and a small
// fingerprint of the picture, to tell the replayed frames apart.
struct WindowPicture {
    int lit = 0;
    std::vector<uint32_t> samples;
};

WindowPicture GrabWindow(quintptr window)
{
    WindowPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return picture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, Window(window), &attributes) && attributes.width > 0) {
        if (XImage* image = XGetImage(display, Window(window), 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap)) {
            for (int y = 0; y < attributes.height; y += 4)
                for (int x = 0; x < attributes.width; x += 4) {
                    const auto pixel = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu;
                    picture.lit += pixel != 0;
                    if (y % 32 == 0 && x % 32 == 0)
                        picture.samples.push_back(pixel);
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

QTextCharFormat FormatOf(QCalendarWidget* calendar, const QDate& date) { return calendar->dateTextFormat(date); }

} // namespace

class PlayBackPageTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // A page shown and opened for a device channel, with its first day query answered.
    static void OpenShown(PlayBackPage& page, int channel = 0)
    {
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, 20000));
        const CtreeitemData row = ChannelRow(kDevice, channel);
        pembrook::ClearCallLog();
        page.OpenForDevice(&row);
        QTRY_VERIFY_WITH_TIMEOUT(CountOf("IPNC_GetRecordDateTimeInfo") >= 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!page.Ruler()->m_listSections.isEmpty(), 20000);
    }

    // Runs the posted reports of the replay until cond holds.
    static bool WaitFor(const std::function<bool()>& cond, int ms = 30000) { return QTest::qWaitFor(cond, ms); }

private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
    }

    void cleanupTestCase()
    {
        StopPlatform();
    }

    void init()
    {
        pembrook::ResetShaping();
        pembrook::HoldDelivery(false);
    }

    void theFormAsBuilt()
    {
        PlayBackPage page;
        Ui_PlayBackPage* ui = page.Form();
        QCOMPARE(page.size(), QSize(894, 631));
        QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(page.windowTitle(), QString::fromUtf8("远程录像回放"));  // named by its caption
        QCOMPARE(ui->m_pLabelTitle->text(), QString::fromUtf8("远程录像回放"));
        QVERIFY(ui->m_pBtnPlayBackCtrl->isHidden());
        QVERIFY(ui->m_pRbtDownloadOnly->isHidden());
        QVERIFY(ui->m_pRbtBoth->isHidden());
        QVERIFY(ui->m_pRbtViewOnly->isChecked());
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QVERIFY(ui->m_pGif->isHidden() && ui->m_pLabelNoteMsg->isHidden());
        QCOMPARE(ui->m_pCbxSpeed->currentText(), QString::fromUtf8("正常"));
        const int speeds[] = {-2, -1, 0, 1, 2};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ui->m_pCbxSpeed->itemData(i, Qt::UserRole).toInt(), speeds[i]);
        QCOMPARE(PlayBackPage::PlayStyle().size(), 313);
        QCOMPARE(ui->m_pBtnPlay->styleSheet(), PlayBackPage::PlayStyle());
        QVERIFY(PlayBackPage::PauseStyle().contains(QStringLiteral(":/Resources/pause-pressed.png")));
        QVERIFY(!PlayBackPage::PauseStyle().contains(QStringLiteral("play")));
        QCOMPARE(ui->graphicsView->maximumHeight(), 60);
        QCOMPARE(ui->graphicsView->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(ui->m_pView->m_bStandalone);
        // Today in orange, two to four days back in magenta with white text.
        QCalendarWidget* calendar = ui->m_pCalendarWidget;
        const QDate today = QDate::currentDate();
        QCOMPARE(FormatOf(calendar, today).background().color(), QColor(255, 153, 0));
        for (int days = 2; days <= 4; ++days) {
            QCOMPARE(FormatOf(calendar, today.addDays(-days)).background().color(), QColor(255, 0, 255));
            QCOMPARE(FormatOf(calendar, today.addDays(-days)).foreground().color(), QColor(255, 255, 255));
        }
        QVERIFY(!FormatOf(calendar, today.addDays(-1)).background().color().isValid() ||
                FormatOf(calendar, today.addDays(-1)).background().style() == Qt::NoBrush);
        page.HideRestrictedControl();
        QVERIFY(ui->m_pWidgetTitle->isHidden());
    }

    // Opening for a device marks the month's record days, loads today's sections without a click
    // and leaves the play button hidden: replay starts from the ruler.
    void openingForADeviceMarksItsDaysAndLoadsToday()
    {
        PlayBackPage page;
        OpenShown(page);
        Ui_PlayBackPage* ui = page.Form();
        QVERIFY(ui->m_pBtnPlay->isHidden());
        // The ruler stands at today 00:00:00, inside today's first section.
        QVERIFY(ui->m_pBtnPlay->isEnabled());
        QCalendarWidget* calendar = ui->m_pCalendarWidget;
        const QDate today = QDate::currentDate();
        QCOMPARE(FormatOf(calendar, today).background().color(), QColor(255, 0, 255));
        for (int days : {1, 2}) {
            const QDate day = today.addDays(-days);
            if (day.month() == today.month())
                QCOMPARE(FormatOf(calendar, day).background().color(), QColor(255, 0, 255));
        }
        QVERIFY2(!FormatOf(calendar, today.addDays(-3)).background().color().isValid() ||
                FormatOf(calendar, today.addDays(-3)).background().style() == Qt::NoBrush, "the opener clears the initial marks");
        QCOMPARE(page.Ruler()->m_listSections.size(), 2);
        const QDateTime midnight(today, QTime(0, 0));
        QCOMPARE(page.Ruler()->m_listSections[1].start, uint32_t(midnight.addSecs(60).toSecsSinceEpoch()));
        // The request named the device, channel and month.
        const auto args = LastArguments("IPNC_GetRecordDateInfo");
        QVERIFY(args.size() >= 5);
        QVERIFY(QString::fromStdString(args[1]).contains(kDevice));
        QCOMPARE(args[2], std::string("0"));
        QCOMPARE(args[3], std::to_string(today.year()));
        QCOMPARE(args[4], std::to_string(today.month()));
    }

    // The day reply as the page reads it: entries of year 0 are skipped, today and the ruler's day
    // ask for their sections, a reply without entries changes nothing.
    void dayRepliesMarkAndAskForTheirDays()
    {
        PlayBackPage page;
        const QDate today = QDate::currentDate();
        const QDate other = today.addDays(today.day() > 15 ? -10 : 10);
        std::vector<uint8_t> bytes(ReplayDateInfoSize(3));
        auto* reply = reinterpret_cast<_REPLAYDATEINFORES*>(bytes.data());
        reply->nCount = 3;
        auto* days = reinterpret_cast<_REPLAYDATE*>(bytes.data() + sizeof(_REPLAYDATEINFORES));
        days[0] = {0, uint8_t(other.month()), uint8_t(other.day())};
        days[1] = {uint16_t(other.year()), uint8_t(other.month()), uint8_t(other.day())};
        days[2] = {uint16_t(today.year()), uint8_t(today.month()), uint8_t(today.day())};
        pembrook::ClearCallLog();
        page.GetRecordDateInfoCallbackSlot(0, reply, &page);
        QCalendarWidget* calendar = page.Form()->m_pCalendarWidget;
        QCOMPARE(FormatOf(calendar, other).background().color(), QColor(255, 0, 255));
        QCOMPARE(FormatOf(calendar, other).foreground().color(), QColor(255, 255, 255));
        // Today is also the ruler's day: one query for its one matching entry.
        QCOMPARE(CountOf("IPNC_GetRecordDateTimeInfo"), 1);

        pembrook::ClearCallLog();
        reply->nCount = 0;
        page.GetRecordDateInfoCallbackSlot(0, reply, &page);
        page.GetRecordDateInfoCallbackSlot(5, nullptr, &page);
        QCOMPARE(CountOf("IPNC_GetRecordDateTimeInfo"), 0);
    }

    // A section reply replaces the ruler's sections and decides the play button from the centre;
    // an empty one clears them and leaves the button as it was.
    void sectionRepliesFillTheRuler()
    {
        PlayBackPage page;
        QPushButton* play = page.Form()->m_pBtnPlay;
        const QDate day(2026, 12, 17);
        std::vector<uint8_t> bytes(ReplayTimelineSize(2));
        auto* reply = reinterpret_cast<_REPLAY_TIMELINE_RES*>(bytes.data());
        reply->nCount = 2;
        reply->date = {2026, 12, 17};
        auto* segments = reinterpret_cast<_REPLAY_SEGMENT*>(bytes.data() + sizeof(_REPLAY_TIMELINE_RES));
        segments[0] = {{8, 0, 0}, {9, 0, 0}};
        segments[1] = {{10, 0, 0}, {10, 30, 0}};
        page.Ruler()->SetCurrentTime(QDateTime(day, QTime(8, 30, 0)));
        play->setEnabled(false);
        page.GetRecordDateTimeInfoCallbackSlot(0, reply, &page);
        QCOMPARE(page.Ruler()->m_listSections.size(), 2);
        QCOMPARE(page.Ruler()->m_listSections[0].start, uint32_t(QDateTime(day, QTime(8, 0)).toSecsSinceEpoch()));
        QCOMPARE(page.Ruler()->m_listSections[1].end, uint32_t(QDateTime(day, QTime(10, 30)).toSecsSinceEpoch()));
        QVERIFY(play->isEnabled());

        page.Ruler()->SetCurrentTime(QDateTime(day, QTime(9, 0, 0)));  // a section's end: outside
        page.GetRecordDateTimeInfoCallbackSlot(0, reply, &page);
        QVERIFY(!play->isEnabled());

        play->setEnabled(true);
        reply->nCount = 0;
        page.GetRecordDateTimeInfoCallbackSlot(0, reply, &page);
        QVERIFY(page.Ruler()->m_listSections.isEmpty());
        QVERIFY(play->isEnabled());
    }

    // The report arithmetic: seconds of the start date's day, past midnight too; an alarm's
    // replay puts a time more than 600 s after its start on the day before.
    void reportedTimes_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<uint>("seconds");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("time");
        const QDateTime start(QDate(2026, 12, 18), QTime(0, 2, 0));
        QTest::newRow("tree") << start << 86280u << 0 << QDateTime(QDate(2026, 12, 18), QTime(23, 58, 0));
        QTest::newRow("alarm, before its start") << start << 86280u << 1
                                                 << QDateTime(QDate(2026, 12, 17), QTime(23, 58, 0));
        QTest::newRow("alarm, 600 s after") << start << 720u << 1 << QDateTime(QDate(2026, 12, 18), QTime(0, 12, 0));
        QTest::newRow("alarm, 601 s after") << start << 721u << 1 << QDateTime(QDate(2026, 12, 17), QTime(0, 12, 1));
        QTest::newRow("past midnight") << QDateTime(QDate(2026, 12, 18), QTime(23, 59, 0)) << 86410u << 0
                                       << QDateTime(QDate(2026, 12, 19), QTime(0, 0, 10));
    }
    void reportedTimes()
    {
        QFETCH(QDateTime, start);
        QFETCH(uint, seconds);
        QFETCH(int, mode);
        QFETCH(QDateTime, time);
        QCOMPARE(PlayBackPage::ReportedTime(start, seconds, mode), time);
    }

    // Frame steps land at r per cent of the played range, read in the machine's zone whatever it
    // is (across a change of daylight saving too); seeks ask for the per cent of a time within it.
    void frameStepAndSeekArithmetic_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("halfway");
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2026, 12, 17) << QTime(8, 0) << QTime(8, 0, 50);
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QDate(2026, 12, 17) << QTime(8, 0)
                                  << QTime(8, 0, 50);
        QTest::newRow("New York") << QByteArray("America/New_York") << QDate(2026, 12, 17) << QTime(8, 0)
                                  << QTime(8, 0, 50);
        // 02:00 is 03:00 that night.
        QTest::newRow("New York, into daylight saving")
            << QByteArray("America/New_York") << QDate(2026, 3, 8) << QTime(1, 59, 30) << QTime(3, 0, 20);
    }
    void frameStepAndSeekArithmetic()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, from);
        QFETCH(QTime, halfway);
        testing_support::ScopedTimeZone inZone(zone);
        const double S = double(QDateTime(day, from).toMSecsSinceEpoch());
        const double E = S + 100000;
        QCOMPARE(PlayBackPage::FrameStepTime(0, S, E), QDateTime(day, from));
        QCOMPARE(PlayBackPage::FrameStepTime(50, S, E), QDateTime(day, halfway));
        QCOMPARE(PlayBackPage::FrameStepTime(-1, S, E).toMSecsSinceEpoch(), qint64(S) - 1000);
        QCOMPARE(PlayBackPage::SeekPercent(S, S, E), 0);
        QCOMPARE(PlayBackPage::SeekPercent(S + 25999, S, E), 25);
        QCOMPARE(PlayBackPage::SeekPercent(E - 1, S, E), 99);
    }

    // Steps act only inside the played range (a step back up to a second after its end); without a
    // replay the platform answers -1, which moves the ruler to 1 % before the range's start.
    void frameStepsActOnlyWithinThePlayedRange_data()
    {
        QTest::addColumn<int>("centreOffsetMs");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("moves");
        QTest::newRow("forward inside") << 5000 << true << true;
        QTest::newRow("forward at the end") << 10000 << true << true;
        QTest::newRow("forward past the end") << 11000 << true << false;
        QTest::newRow("back a second past the end") << 11000 << false << true;
        QTest::newRow("back two seconds past the end") << 12000 << false << false;
        QTest::newRow("back before the start") << -1000 << false << false;
    }
    void frameStepsActOnlyWithinThePlayedRange()
    {
        QFETCH(int, centreOffsetMs);
        QFETCH(bool, forward);
        QFETCH(bool, moves);
        PlayBackPage page;
        QRecordScales* ruler = page.Ruler();
        const QDateTime from(QDate(2026, 12, 17), QTime(8, 0, 0));
        ruler->m_dtPlayedFrom = from;
        ruler->m_dtPlayedTo = from.addSecs(10);
        const QDateTime centre = from.addMSecs(centreOffsetMs);
        ruler->SetCurrentTime(centre);
        forward ? page.OnPlayNextFrameSlot() : page.OnPlayPreFrameSlot();
        QCOMPARE(ruler->m_dtCentre != centre, moves);
        if (moves)
            QCOMPARE(ruler->m_dtCentre, from.addMSecs(-100));
    }

    void holdingAFrameButtonRepeatsEvery200ms()
    {
        PlayBackPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, 20000));
        QPushButtonEx* back = page.Form()->m_pBtnPlayPreFrame;
        QVector<bool> order;
        connect(back, &QPushButtonEx::MousePressEventSignal, this, [&](bool pressed) { order << pressed; });
        connect(back, &QPushButton::clicked, this, [&] { order << true << true; });
        QTest::mousePress(back, Qt::LeftButton);
        QVERIFY(page.RepeatTimer());
        QVERIFY(page.RepeatTimer()->isActive());
        QCOMPARE(page.RepeatTimer()->interval(), 200);
        QTest::mouseRelease(back, Qt::LeftButton);
        QCOMPARE(order, (QVector<bool>{true, false, true, true}));  // the release comes before clicked()
        QVERIFY2(page.RepeatTimer()->isActive(), "restarted, and left running");
    }

    // A release on the ruler starts replay at its centre: (0, s) reports set the played range and
    // move the ruler, the first (0, 0) turns the button to pause, and the picture is drawn into
    // the tile's window; stopping resets speed, look and range.
    void aReleaseOnTheRulerReplaysIntoTheTile()
    {
        PlayBackPage page;
        OpenShown(page);
        Ui_PlayBackPage* ui = page.Form();
        const QDateTime start(QDate::currentDate(), QTime(0, 5, 0));
        page.Ruler()->SetCurrentTime(start);
        QGraphicsView* view = ui->graphicsView;
        const QPoint centre = view->mapFromScene(QPointF(0, 0));
        pembrook::ClearCallLog();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(CountOf("IPNC_StartRePlay"), 1);
        QCOMPARE(CountOf("IPNC_GetRecordDateTimeInfo"), 1);  // the day reached is asked for
        QVERIFY(page.ReplayId() != 0);
        QVERIFY(!ui->graphicsView->isEnabled() || !ui->m_pGif->isHidden());

        QVERIFY(WaitFor([&] { return ui->m_pBtnStop->isEnabled(); }));
        QVERIFY(page.IsPauseLook());
        QVERIFY(ui->m_pGif->isHidden());
        QVERIFY(ui->graphicsView->isEnabled());
        QVERIFY(WaitFor([&] { return page.Ruler()->m_dtPlayedTo.isValid(); }));
        QVERIFY(page.Ruler()->m_dtPlayedFrom >= start);
        QVERIFY2(WaitFor([&] { return page.Ruler()->m_dtCentre > start.addSecs(1); }), "the ruler follows");

        const quintptr window = ui->m_pView->WndID();
        QVERIFY(WaitFor([&] { return GrabWindow(window).lit > 100; }));
        const WindowPicture first = GrabWindow(window);
        QVERIFY2(WaitFor([&] { return GrabWindow(window).samples != first.samples; }), "frames move on");

        ui->m_pCbxSpeed->setCurrentIndex(4);
        pembrook::ReplayState state;
        QVERIFY(pembrook::CurrentReplayState(kDevice.toStdString(), 0, &state));
        QCOMPARE(state.rate, 2);

        ui->m_pBtnStop->click();
        QCOMPARE(page.ReplayId(), 0u);
        QCOMPARE(ui->m_pCbxSpeed->currentIndex(), 2);
        QVERIFY(!page.IsPauseLook());
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QVERIFY(!page.Ruler()->m_dtPlayedFrom.isValid());
        QCOMPARE(pembrook::CurrentStreamCounts().replays, 0);
        // A stop without a replay does nothing at all.
        ui->m_pCbxSpeed->setCurrentIndex(3);
        page.OnStopSlot();
        QCOMPARE(ui->m_pCbxSpeed->currentIndex(), 3);
    }

    // Start results: -2, other negatives and 60 end the replay; another positive result leaves
    // it starting; a replay with no answer at all is stopped after 25 s and says so.
    void startResults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stays");
        QTest::newRow("-2") << -2 << false;
        QTest::newRow("-7") << -7 << false;
        QTest::newRow("60") << 60 << false;
        QTest::newRow("5") << 5 << true;
    }
    void startResults()
    {
        QFETCH(int, result);
        QFETCH(bool, stays);
        PlayBackPage page;
        OpenShown(page);
        page.Ruler()->SetCurrentTime(QDateTime(QDate::currentDate(), QTime(0, 5, 0)));
        pembrook::FailNextAnswer(result);
        page.OnTestPlaySlot();
        QVERIFY(page.ReplayId() != 0);
        Ui_PlayBackPage* ui = page.Form();
        QVERIFY(WaitFor([&] { return ui->m_pGif->isHidden(); }));
        QCOMPARE(page.ReplayId() != 0, stays);
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QVERIFY(!page.IsPauseLook());
        page.OnStopSlot();
    }

    void aReplayOutsideTheRecordingsFailsWithItsCode()
    {
        PlayBackPage page;
        OpenShown(page);
        page.Ruler()->SetCurrentTime(QDateTime(QDate::currentDate(), QTime(0, 0, 40)));  // the gap
        page.OnTestPlaySlot();
        QVERIFY(page.ReplayId() != 0);
        QVERIFY2(WaitFor([&] { return page.ReplayId() == 0; }), "60 from the device ends it");
    }

    void aSilentStartTimesOutWithoutAStop()
    {
        ManualClock clock;
        PlayBackPage page;
        OpenShown(page);
        page.Ruler()->SetCurrentTime(QDateTime(QDate::currentDate(), QTime(0, 5, 0)));
        pembrook::HoldNextAnswer();  // the start's answer, until the start has timed out
        page.OnTestPlaySlot();
        const uint32_t id = page.ReplayId();
        QVERIFY(id != 0);
        Ui_PlayBackPage* ui = page.Form();
        QVERIFY(!ui->m_pGif->isHidden());
        QCOMPARE(ui->m_pLabelNoteMsg->text(), QString::fromUtf8("正在获取视频。。。..."));
        clock.Advance(25000);
        QVERIFY(clock.ReadTwiceMore());  // checked at exactly 25000 ms
        QVERIFY2(page.ReplayId() != 0, "not before 25000 ms have passed");
        pembrook::ClearCallLog();
        clock.Advance(1);
        QVERIFY(WaitFor([&] { return page.ReplayId() == 0; }));
        QVERIFY(!FindRequest(id, false));
        QCOMPARE(ui->m_pLabelNoteMsg->text(), QString::fromUtf8("失败: 执行超时. "));
        QVERIFY(ui->m_pLabelNoteMsg->isVisible());
        QVERIFY(ui->m_pGif->isHidden());
        QVERIFY(ui->graphicsView->isEnabled() && ui->widget_8->isEnabled());
        QCOMPARE(CountOf("IPNC_StopRePlay"), 0);  // the channel's replay may be another owner's
        const QByteArray device = kDevice.toUtf8();
        QCOMPARE(OSTREL_StopRePlay(nullptr, device.constData(), 0, nullptr), 1);
        // Its answer, when it comes at last, changes nothing.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        QCOMPARE(page.ReplayId(), 0u);
        QCOMPARE(ui->m_pLabelNoteMsg->text(), QString::fromUtf8("失败: 执行超时. "));
        QVERIFY(!ui->m_pBtnStop->isEnabled());
    }

    // The library keeps one replay per device channel, whoever opened it; a start of the other
    // owner resumes it and gets no answer. The owner whose start times out sends no stop, so the
    // first owner's replay goes on.
    void twoOwnersOnOneChannel_data()
    {
        QTest::addColumn<bool>("downloadFirst");
        QTest::newRow("the page times out beside a download") << true;
        QTest::newRow("a download times out beside the page") << false;
    }
    void twoOwnersOnOneChannel()
    {
        QFETCH(bool, downloadFirst);
        ManualClock clock;
        pembrook::SetDownloadPace(1);
        DownloadWidget dialog;
        QDownloadMng* manager = dialog.Manager();
        manager->ScheduleTimer()->stop();
        const QDateTime begin(QDate::currentDate().addDays(-1), QTime(8, 0, 0));
        const QString from = begin.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QString to = begin.addSecs(60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        dialog.AddPlanRow(DownloadWidget::PlanFilePath(m_folder.path() + "/plan", kDevice, from, to), kDevice, 1, 0,
                          std::make_shared<DownloadSegments>(DownloadSegments{{from, to}}));
        QStandardItem* row = dialog.PlanModel()->item(0, 0);
        const auto status = [&] { return dialog.PlanModel()->item(0, 6)->data(DownloadRoleStatus).toString(); };
        PlayBackPage page;
        OpenShown(page);
        page.Ruler()->SetCurrentTime(QDateTime(QDate::currentDate(), QTime(0, 5, 0)));
        Ui_PlayBackPage* ui = page.Form();

        if (downloadFirst) {
            manager->ScheduleTick();
            QVERIFY(WaitFor([&] { return status() != QString::fromUtf8("就绪"); }));
            pembrook::ClearCallLog();
            page.OnTestPlaySlot();
            QVERIFY(page.ReplayId() != 0);
            clock.Advance(25001);
            QVERIFY(WaitFor([&] { return page.ReplayId() == 0; }));
            QCOMPARE(ui->m_pLabelNoteMsg->text(), QString::fromUtf8("失败: 执行超时. "));
            const QString reached = status();
            QVERIFY2(WaitFor([&] { return status() != reached; }), "the download goes on");
            QCOMPARE(row->data(DownloadRoleState).toInt(), int(DownloadRunning));
            QCOMPARE(manager->JobCount(), 1);
        } else {
            page.OnTestPlaySlot();
            QVERIFY(WaitFor([&] { return ui->m_pBtnStop->isEnabled(); }));
            pembrook::ClearCallLog();
            manager->ScheduleTick();
            QCOMPARE(manager->JobCount(), 1);
            clock.Advance(25001);
            QVERIFY(WaitFor([&] { return manager->JobCount() == 0; }));
            // The row is not touched: it keeps its state and status until the operator stops it.
            QCOMPARE(row->data(DownloadRoleState).toInt(), int(DownloadRunning));
            QCOMPARE(status(), QString::fromUtf8("就绪"));
            QVERIFY(page.ReplayId() != 0);
            QVERIFY(ui->m_pBtnStop->isEnabled());
            const quintptr window = ui->m_pView->WndID();
            const WindowPicture before = GrabWindow(window);
            QVERIFY2(WaitFor([&] { return GrabWindow(window).samples != before.samples; }), "the replay goes on");
        }
        QCOMPARE(CountOf("IPNC_StopRePlay"), 0);
        QCOMPARE(pembrook::CurrentStreamCounts().replays, 1);

        if (downloadFirst) {
            row->setCheckState(Qt::Checked);
            dialog.Form()->pushButton_4->click();
        } else {
            ui->m_pBtnStop->click();
        }
        QCOMPARE(pembrook::CurrentStreamCounts().replays, 0);
        pembrook::SetDownloadPace(0);
    }

    // An alarm's recording: the alarm id stands for the device, mode 1, started at the alarm time;
    // the calendar stays disabled and the speed and mode groups hidden.
    void openingForAnAlarmReplaysItsRecording()
    {
        PlayBackPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, 20000));
        const QDateTime at = QDateTime::currentDateTime().addSecs(-60);
        pembrook::ClearCallLog();
        page.OpenForAlarm(QStringLiteral("ALARM0001"), 1, 0, at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        Ui_PlayBackPage* ui = page.Form();
        QVERIFY(!ui->m_pCalendarWidget->isEnabled());
        QVERIFY(ui->widget_6->isHidden() && ui->widget_9->isHidden());
        QVERIFY(ui->m_pBtnPlay->isEnabled() && !ui->m_pBtnPlay->isHidden());
        const auto args = LastArguments("IPNC_StartRePlay");
        QVERIFY(args.size() >= 7);
        QVERIFY(QString::fromStdString(args[1]).contains(QStringLiteral("ALARM0001")));
        QCOMPARE(args[6], std::string("1"));
        QCOMPARE(CountOf("IPNC_GetRecordDateInfo"), 0);
        QVERIFY(WaitFor([&] { return ui->m_pBtnStop->isEnabled(); }));
        QVERIFY(WaitFor([&] { return page.Ruler()->m_dtPlayedFrom.isValid(); }));
        // The alarm log's time, a minute before the world was loaded.
        QVERIFY(page.Ruler()->m_dtPlayedFrom <= at);
        QVERIFY(page.Ruler()->m_dtPlayedFrom >= at.addSecs(-120));
        // Play pauses (frame step back), play again resumes.
        ui->m_pBtnPlay->click();
        QVERIFY(!page.IsPauseLook());
        ui->m_pBtnPlay->click();
        QVERIFY(page.IsPauseLook());
        // Escape closes: stopped, hidden.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(page.isHidden());
        QCOMPARE(page.ReplayId(), 0u);
    }
};

int main(int argc, char** argv)
{
    testing_support::XvfbServer xvfb("1280x1024x24");
    if (!xvfb.ok()) {
        fprintf(stderr, "%s\n", xvfb.error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlayBackPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "PlayBackPageTest.moc"
