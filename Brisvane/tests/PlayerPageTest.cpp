// The player's page, ruler and pane on recording stand-ins of the display and record-file
// libraries: what it calls in which order, the states it goes through, the reports it takes and
// drops, and what the ruler and the pane draw and accept.
#include "RecordingLibraries.h"

#include "ClippedTexts.h"

#include "PlayBackPage.h"
#include "PlayerClock.h"
#include "QRecordScales.h"
#include "QVideoWidget.h"
#include "QView.h"
#include "Ui_PlayBackPage.h"

#include "Dorvalis/DorvalisRecordFormat.h"
#include "testing/ScopedTimeZone.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QtTest>

#include <chrono>
#include <fstream>
#include <thread>

using namespace player_test;

namespace {

// How long a wait for something that must come may take; a wait ends as soon as it is there.
constexpr int kWaitMs = 30000;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Gives the page's current replay number in the form the report slot takes as its third argument.
// Call it after the play button has started a replay: the number tells that replay's reports from
// those of an earlier one.
void* Generation(PlayBackPage& page) { return reinterpret_cast<void*>(uintptr_t(page.ReplayGeneration())); }

// The casts are needed because brace initialisation refuses to narrow an int to these field types.
DVL_TIME TimeOf(int h, int m, int s) { return {uint16_t(h), uint8_t(m), uint8_t(s)}; }

// Today with two sections, the first holding the ruler's start at 00:00:00.
void TodayWithSections()
{
    const QDate today = QDate::currentDate();
    Recorder& rec = Rec();
    rec.days = RecordDayList{};
    // The count covers the entry without a year too, so of the two days listed one can be marked.
    rec.days.nCount = 2;
    rec.days.days[0] = {0, 1, 1};  // an entry without a year is skipped
    rec.days.days[1] = {uint16_t(today.year()), uint8_t(today.month()), uint8_t(today.day())};
    rec.sections = RecordSectionList{};
    rec.sections.nCount = 2;
    rec.sections.sections[0] = {TimeOf(0, 0, 0), TimeOf(0, 10, 0)};
    // The single digits in 8:30:05 let the list text show its zero padding.
    rec.sections.sections[1] = {TimeOf(8, 30, 5), TimeOf(9, 0, 0)};
}

// Builds one packet for a record file: a 32-byte header, then 40 bytes of payload. The time of day
// and the stamp both go into the header, so a caller must keep them in step itself.
std::vector<uint8_t> VideoPacket(bool key, int second, uint64_t stampMs)
{
    // The whole packet is filled with 0x11 first and the header zeroed after, so header bytes that
    // are not set below stay 0 while the payload stays non-zero.
    std::vector<uint8_t> p(32 + 40, 0x11);
    std::memset(p.data(), 0, 32);
    // Copies three characters without the closing zero; byte 0 keeps its 0.
    std::memcpy(&p[1], key ? "0dc" : "1dc", 3);
    // The same 40 as in the size of the vector above; the two must change together.
    p[4] = 40;
    // Hour, minute and second each get a byte: 28809 gives 28809 / 3600 = 8, 480 % 60 = 0 and
    // 28809 % 60 = 9, so 8:00:09.
    p[8] = uint8_t(second / 3600);
    p[9] = uint8_t(second / 60 % 60);
    p[10] = uint8_t(second % 60);
    // The stamp is stored lowest byte first in bytes 16 to 23: 1000 is 0x3E8, so byte 16 gets 0xE8
    // and byte 17 gets 0x03.
    for (int i = 0; i < 8; ++i)
        p[16 + i] = uint8_t(stampMs >> (8 * i));
    return p;
}

} // namespace

// The tests share one recorder, Rec(), and two global flags, which init() puts back. Most tests
// build a page on Recording(), act on it through its widgets or slots, then compare what
// Rec().Take() returns with the exact library calls expected. No test here creates the segment
// named in the constructor, so requests are handed straight to RecvIPCMsgSlot.
class PlayerPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so a row never
    // sees the answers or flags another one left.
    void init()
    {
        // Take() hands over the calls noted so far and starts afresh, so calls left from the test
        // before do not count in this one.
        Rec().Take();
        // 0 lets a replay start; lateAndFailedReports sets -1 to make it fail.
        Rec().addPlayWndResult = 0;
        // The answer to a frame step, in per cent of the played stretch: 40 of a stretch of 100 s
        // lands 40 s after its start.
        Rec().oneFrameResult = 40;
        Rec().posOneFrameResult = 0;
        Rec().windows.clear();
        Rec().timeCallback = nullptr;
        // These two are globals and outlive a page: a pause or step left from one test would
        // change which calls the next one's play button makes.
        PausedByButton = false;
        FrameStepped = false;
        // Tests change the counts in these lists, so they are filled again each time.
        TodayWithSections();
    }

    void thePageAsBuilt()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        // The speed is set while the channel still reads "_0"; by the end of construction the
        // channel is 2. Nothing is asked about recorded days yet.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SetSpeed(_0,2)", "PLAYAPI_Initialize", "PLAYAPI_OpenPlayHandle",
                                            "DVL_InitDiskRecordInfo"}));
        Ui_PlayBackPage* ui = page.Form();
        QCOMPARE(page.size(), QSize(894, 631));
        QCOMPARE(page.windowTitle(), Utf8("本地录像回放"));
        QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(page.styleSheet(),
                 QStringLiteral("QWidget#PlayBackPage{\nbackground-color: rgb(238, 238, 238);\n\n\tborder-left: 1px "
                                "outset #161618;\n\tborder-right: 1px outset #161618;\n\tborder-bottom: 1px outset "
                                "#161618;\n\tborder-top: 0px outset #161618;\n\n}"));
        QCOMPARE(PlayButtonStyle.size(), 313);
        QCOMPARE(ui->m_pBtnPlay->styleSheet(), PlayButtonStyle);
        QVERIFY(!ui->m_pBtnPlay->styleSheet().contains(QStringLiteral("pause")));
        // The pause look is the play style with each "play" in it turned into "pause", so the
        // image names must differ in that word alone, and a "play" elsewhere in the style would
        // change as well.
        QCOMPARE(PlayBackPage::PauseButtonStyle(), QString(PlayButtonStyle).replace("play", "pause"));
        QVERIFY(PlayBackPage::PauseButtonStyle().contains(QStringLiteral(":/Resources/pause-hover.png")));
        QVERIFY(ui->m_pBtnPlayBackCtrl->isHidden());
        QVERIFY(ui->m_pBtnPlay->isEnabled());
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QCOMPARE(ui->m_pCbxSpeed->currentText(), Utf8("正常"));
        // A device and a channel are set before any request comes, so the play button works at
        // once; the calls then name 00000000_2.
        QCOMPARE(page.Channel(), 2);
        QVERIFY(!page.DeviceId().isEmpty());
        // The recorder already has two sections to give, so an empty list shows that the page
        // loads none until it is asked.
        QCOMPARE(ui->m_pListWidgetTimeSection->count(), 0);
        QVERIFY(page.Ruler()->m_listSections.isEmpty());
        // Orange marks today; a day with recordings turns magenta instead, today included.
        QCOMPARE(ui->m_pCalendarWidget->dateTextFormat(QDate::currentDate()).foreground().color(),
                 QColor(255, 153, 0));
        QCOMPARE(ui->m_pBtnPlay->toolTip(), Utf8("播放|暂停"));
        QCOMPARE(ui->pushButton->text(), Utf8("重新扫描录像文件"));
    }

    // The player loads no style sheet: with the plain style and its own form, every text is whole,
    // also with a day's sections listed.
    void noTextIsCutShort()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QString found = ClippedTexts::Describe(ClippedTexts::Find(&page), QStringLiteral("player"));
        // Lists the two sections init() prepared, which are the longest texts the list gets here.
        page.RecvIPCMsgSlot(QStringLiteral("abc_1"));
        // Lets pending layout work finish, so that the texts are measured at their final sizes.
        QCoreApplication::processEvents();
        // Findings of both states are gathered before the check, so one failure names them all.
        found += ClippedTexts::Describe(ClippedTexts::Find(&page), QStringLiteral("player with a day"));
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void playRequests_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("channel");
        QTest::newRow("abc_1") << "abc_1" << true << "abc" << 1;
        // An empty number is taken as channel 0, and so is one that is not a number, as in abc_x.
        QTest::newRow("abc_") << "abc_" << true << "abc" << 0;
        // The device part may be empty.
        QTest::newRow("_12") << "_12" << true << "" << 12;
        QTest::newRow("abc_x") << "abc_x" << true << "abc" << 0;
        // A second underscore makes the split ambiguous, so the request is refused.
        QTest::newRow("a_b_1") << "a_b_1" << false << "" << 0;
        // Refused although abc_ is taken: the difference is its length of two characters. The
        // three characters of _12 are enough.
        QTest::newRow("a_") << "a_" << false << "" << 0;
        QTest::newRow("abc") << "abc" << false << "" << 0;
    }
    void playRequests()
    {
        QFETCH(QString, request);
        QFETCH(bool, taken);
        QFETCH(QString, device);
        QFETCH(int, channel);
        QString deviceId;
        // Starts at -1 so that a channel of 0 must have been written by the parser.
        int number = -1;
        QCOMPARE(PlayBackPage::ParsePlayRequest(request, &deviceId, &number), taken);
        // After a refusal the outputs are not looked at; callers should go by the returned value.
        if (taken) {
            QCOMPARE(deviceId, device);
            QCOMPARE(number, channel);
        }
    }

    // A request stops what plays, switches the channel, clears and marks the days, loads today's
    // sections and decides the play button by the ruler's centre.
    void aRequestSwitchesTheChannelAndLoadsToday()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        Ui_PlayBackPage* ui = page.Form();
        // Drops the calls made by the constructor, so that the list below holds the request's own.
        Rec().Take();
        page.RecvIPCMsgSlot(QStringLiteral("abc_1"));
        const QDate today = QDate::currentDate();
        // Month and day without leading zeros, as the recorder writes them.
        const QString day = QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day());
        // The stop still names the old channel, 00000000_2; the queries name the new one. Were the
        // channel switched first, the old replay would not be the one stopped.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_StopRePlay(00000000_2)", "PLAYAPI_RemovePlayWnd",
                                            "DVL_GetRecordDateInfo(abc_1)", "DVL_GetRecordDateTimeInfo(abc_1," + day + ")"}));
        QCOMPARE(page.DeviceId(), QStringLiteral("abc"));
        QCOMPARE(page.Channel(), 1);
        QCOMPARE(ui->m_pCalendarWidget->dateTextFormat(today).foreground().color(), QColor(255, 0, 255));
        QCOMPARE(ui->m_pLeTimeCount->text(), QStringLiteral("2"));
        QCOMPARE(ui->m_pListWidgetTimeSection->count(), 2);
        const QString yy = today.toString(QStringLiteral("yy-MM-dd"));
        QCOMPARE(ui->m_pListWidgetTimeSection->item(1)->text(), yy + " 08:30:05 -> " + yy + " 09:00:00");
        QCOMPARE(page.Ruler()->m_listSections.size(), 2);
        QVERIFY(ui->m_pBtnPlay->isEnabled());  // 00:00:00 lies in the first section

        // The month changes: the same channel is marked again, earlier marks stay.
        page.Ruler()->SetCurrentTime(QDateTime(today, QTime(12, 0, 0)));
        // Leaves the section from 00:00 to 00:10, which does not hold noon. The list going from
        // two rows to one also shows that a reload replaces the rows instead of adding to them.
        Rec().sections.nCount = 1;
        ui->m_pCalendarWidget->showNextMonth();
        // Looks for this one call and leaves open what else a change of month asks for.
        QVERIFY(Rec().Take().contains("DVL_GetRecordDateInfo(abc_1)"));
        QVERIFY(!ui->m_pBtnPlay->isEnabled());  // 12:00 lies in no section
        QCOMPARE(ui->m_pListWidgetTimeSection->count(), 1);

        // "重新扫描录像文件" clears everything first, today's orange too.
        Rec().days.nCount = 0;
        // The recorder would still give one section, so the empty ruler below shows that none is
        // put back when no day has recordings.
        ui->pushButton->click();
        // A format without a foreground returns a default brush, whose colour can be a valid
        // black, so the missing brush style counts as cleared too.
        QVERIFY(!ui->m_pCalendarWidget->dateTextFormat(today).foreground().color().isValid() ||
                ui->m_pCalendarWidget->dateTextFormat(today).foreground().style() == Qt::NoBrush);
        QVERIFY(page.Ruler()->m_listSections.isEmpty());
        QVERIFY(!ui->m_pBtnPlay->isEnabled());
    }

    // Counts the record-file library leaves are kept within its lists.
    void countsAreClampedToTheLists_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("left as prepared") << -1 << "0";
        QTest::newRow("negative") << -500 << "0";
        // 150 is the upper bound of the list; 100000 is cut down to it, while -1 and -500 become
        // 0.
        QTest::newRow("full") << 150 << "150";
        QTest::newRow("past the list") << 100000 << "150";
    }
    void countsAreClampedToTheLists()
    {
        QFETCH(int, count);
        QFETCH(QString, shown);
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        // Just the first two sections are filled in; at a count of 150 the others are as the empty
        // list left them, and they are counted and put on the ruler all the same.
        Rec().days.nCount = count;
        Rec().sections.nCount = count;
        page.LoadDaySections("abc", 1, 2026, 12, 17);
        QCOMPARE(page.Form()->m_pLeTimeCount->text(), shown);
        QCOMPARE(page.Ruler()->m_listSections.size(), shown.toInt());
        page.MarkRecordDays("abc", 1);  // reads no entry past the list
        // The same limit checked on its own, without a page: -500 gives 0 and 100000 gives 150.
        QCOMPARE(PlayBackPage::ClampedCount(count), shown.toInt());
    }

    // idle → starting → playing → paused → playing → idle, with the calls each step makes.
    void replayStatesAndCallOrder()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        Ui_PlayBackPage* ui = page.Form();
        // Makes the later calls name abc_1, and enables the play button: click() does nothing on a
        // disabled one.
        page.RecvIPCMsgSlot(QStringLiteral("abc_1"));
        const QDateTime at(QDate(2026, 12, 17), QTime(8, 30, 7));
        // The replay starts at the ruler's centre, date included, so the start call below carries
        // 2026-12-17 and 8:30:7, not today.
        page.Ruler()->SetCurrentTime(at);
        Rec().Take();
        // An idle tile paints itself dark; while the library draws into it, it paints nothing.
        QVideoWidget* tile = ui->m_pView->Tile();
        QVERIFY(!tile->IsDrawnByPlayer());
        QCOMPARE(tile->grab().toImage().pixelColor(2, 2), QColor(37, 42, 51));

        ui->m_pBtnPlay->click();  // idle → starting
        // A start first stops and removes whatever may be left, then sets up the window and the
        // stream, and asks for the recording last, so that pictures have somewhere to go when they
        // arrive.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_StopRePlay(abc_1)", "PLAYAPI_RemovePlayWnd", "PLAYAPI_AddPlayWnd",
                                            "PLAYAPI_OpenStream", "PLAYAPI_SetReplayMark(1)",
                                            "DVL_StartRePlay(abc_1,2026-12-17,8:30:7)"}));
        // Between the click and the first report the replay counts as active, but the buttons keep
        // their idle look.
        QVERIFY(page.ReplayActive());
        QVERIFY(tile->IsDrawnByPlayer());
        QVERIFY(!page.IsPauseLook());
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QCOMPARE(Rec().windows.count(page.Form()->m_pView->m_hVideoWnd), size_t(1));

        // The arguments are the result, the second of the day and the replay's number. Second 0
        // confirms the start and is not taken as a position: the played stretch begins at the next
        // report.
        page.StartRePlayCallbackSlot(0, 0, Generation(page));  // starting → playing
        QVERIFY(page.IsPauseLook());
        QVERIFY(ui->m_pBtnStop->isEnabled());
        // 8 * 3600 + 30 * 60 + 8 = 30608, read as 8:30:08 on the ruler's date. The first such
        // report sets the start of the played stretch, later ones move its end and the centre.
        page.StartRePlayCallbackSlot(0, 8 * 3600 + 30 * 60 + 8, Generation(page));
        page.StartRePlayCallbackSlot(0, 8 * 3600 + 30 * 60 + 9, Generation(page));
        QCOMPARE(page.Ruler()->m_dtPlayedFrom, QDateTime(at.date(), QTime(8, 30, 8)));
        QCOMPARE(page.Ruler()->m_dtPlayedTo, QDateTime(at.date(), QTime(8, 30, 9)));
        QCOMPARE(page.Ruler()->m_dtCentre, QDateTime(at.date(), QTime(8, 30, 9)));

        // Pausing sends -1 and resuming sends 0 through the same call; the replay itself stays
        // open, so stop remains enabled.
        ui->m_pBtnPlay->click();  // playing → paused
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SingleFrame(abc_1,-1)"}));
        QVERIFY(!page.IsPauseLook());
        QVERIFY(PausedByButton);
        QVERIFY(ui->m_pBtnStop->isEnabled());

        ui->m_pBtnPlay->click();  // paused → playing: nothing was stepped, so no leave call
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SingleFrame(abc_1,0)"}));
        QVERIFY(page.IsPauseLook());
        QVERIFY(!PausedByButton);

        // The index in the box is passed on as the speed: 4 here.
        ui->m_pCbxSpeed->setCurrentIndex(4);
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SetSpeed(abc_1,4)"}));
        ui->m_pBtnStop->click();  // → idle
        // The recording is stopped before its window and stream are taken away, so nothing is
        // delivered into a closed stream. The speed then goes back to 2, undoing the 4 chosen
        // above.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_StopRePlay(abc_1)", "PLAYAPI_RemovePlayWnd", "PLAYAPI_CloseStream",
                                            "DVL_SetSpeed(abc_1,2)"}));
        QVERIFY(!page.ReplayActive());
        QVERIFY(!tile->IsDrawnByPlayer());
        QVERIFY(!ui->m_pBtnStop->isEnabled());
        QVERIFY(!page.Ruler()->m_dtPlayedFrom.isValid());
        QVERIFY(Rec().windows.empty());
    }

    // A report of a replay that ended (it waited while the stop ran) never flips the idle page to
    // the pause look; a failure report ends the replay.
    void lateAndFailedReports()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        page.Form()->m_pBtnPlay->click();
        // Taken while the replay runs, as its reports would carry it; after the stop it stands for
        // a replay that is over.
        void* ended = Generation(page);
        page.OnStopSlot();
        page.StartRePlayCallbackSlot(0, 0, ended);
        QVERIFY(!page.IsPauseLook());
        QVERIFY(!page.Form()->m_pBtnStop->isEnabled());

        page.Form()->m_pBtnPlay->click();
        QVERIFY(page.ReplayActive());
        // Now a replay is active, so being active is not enough for a report to count: its number
        // must match as well.
        page.StartRePlayCallbackSlot(0, 0, ended);
        QVERIFY2(!page.IsPauseLook(), "a report of the earlier replay");
        // A negative result with the current number ends the replay that is starting.
        page.StartRePlayCallbackSlot(-1, 0, Generation(page));
        QVERIFY(!page.ReplayActive());

        Rec().addPlayWndResult = -1;
        Rec().Take();
        page.Form()->m_pBtnPlay->click();
        // When the window cannot be added the start ends there: no stream is opened, no recording
        // is asked for, and the page stays idle.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_StopRePlay(00000000_2)", "PLAYAPI_RemovePlayWnd", "PLAYAPI_AddPlayWnd"}));
        QVERIFY(!page.ReplayActive());
    }

    // Frame steps: forward only within the played stretch, back up to a second after its end; the
    // ruler goes to the per cent the display library answers.
    void singleFrames()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        QRecordScales* ruler = page.Ruler();
        const QDateTime from(QDate(2026, 12, 17), QTime(8, 0, 0));
        // Frame steps go by the played stretch and the ruler's centre, so the test sets these by
        // hand and needs no running replay.
        ruler->m_dtPlayedFrom = from;
        ruler->m_dtPlayedTo = from.addSecs(100);
        // The centre is 100.9 s in, 0.9 s past the end of the stretch: too late for a step
        // forward, but still within the second allowed for a step back.
        ruler->SetCurrentTime(from.addSecs(100).addMSecs(900));
        Rec().Take();
        page.OnPlayNextFrameSlot();
        QVERIFY(Rec().Take().isEmpty());
        page.OnPlayPreFrameSlot();
        QCOMPARE(Rec().Take(), (QStringList{"PLAYAPI_OneFrameReplay(2)"}));
        // The centre follows the library's answer, 40 % of 100 s, and not the distance of one
        // frame from where it was.
        QCOMPARE(ruler->m_dtCentre, from.addSecs(40));
        QVERIFY(FrameStepped);
        // A negative answer means no frame was shown, so the ruler must stay where it is.
        Rec().oneFrameResult = -1;
        page.OnPlayNextFrameSlot();
        QCOMPARE(ruler->m_dtCentre, from.addSecs(40));
        // After a step, the resume also leaves single frames.
        page.Form()->m_pBtnPlay->click();
        Rec().Take();
        page.StartRePlayCallbackSlot(0, 0, Generation(page));
        page.Form()->m_pBtnPlay->click();  // pause
        // Set by hand as a step would do, since the start above is followed by no real step.
        FrameStepped = true;
        page.Form()->m_pBtnPlay->click();  // resume
        // The last call leaves single frames and is made because FrameStepped was set;
        // replayStatesAndCallOrder resumes without a step and does not get it. The flag is cleared
        // so that the next resume does not repeat it.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SingleFrame(00000000_2,-1)", "DVL_SingleFrame(00000000_2,0)",
                                            "PLAYAPI_PosOneFrameReplay(-1)"}));
        QVERIFY(!FrameStepped);
    }

    // Dragging the ruler within the played stretch pauses and shows the frame there.
    void scrubPreview()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        const QDateTime from(QDate(2026, 12, 17), QTime(8, 0, 0));
        page.ScrubPreview(from);
        // The four calls are those of the constructor, seen here because nothing has taken them
        // yet.
        QVERIFY(Rec().Take().size() == 4);  // only construction: no replay, nothing
        page.Form()->m_pBtnPlay->click();
        page.StartRePlayCallbackSlot(0, 0, Generation(page));
        page.Ruler()->m_dtPlayedFrom = from;
        page.Ruler()->m_dtPlayedTo = from.addSecs(100);
        Rec().Take();
        // The end of the stretch is excluded: 100 s of 100 s shows nothing and does not pause.
        page.ScrubPreview(from.addSecs(100));
        QVERIFY(Rec().Take().isEmpty());
        page.ScrubPreview(from.addSecs(25));
        // The replay is paused before the frame is chosen, so that it does not draw over it. 25 s
        // of 100 s is asked for as 25 per cent.
        QCOMPARE(Rec().Take(), (QStringList{"DVL_SingleFrame(00000000_2,-1)", "PLAYAPI_PosOneFrameReplay(25)"}));
        QVERIFY(!page.IsPauseLook());
        // Makes the next resume leave single frames, as after a frame step.
        QVERIFY(FrameStepped);
    }

    // Full screen gives the tile a new native window: the replay is drawn into the one it has.
    void fullScreenKeepsThePicture()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.Form()->m_pBtnPlay->click();
        QVERIFY(page.ReplayActive());
        QVideoWidget* tile = page.Form()->m_pView->Tile();
        tile->FullScreenChanged();
        QVERIFY(page.Form()->m_pView->m_bFullScreen);
        // The set holds exactly the new window: the old one must have been removed, or the library
        // would go on drawing into a window that is gone.
        QCOMPARE(Rec().windows, (std::set<quintptr>{quintptr(tile->winId())}));
        tile->FullScreenChanged();
        QVERIFY(!page.Form()->m_pView->m_bFullScreen);
        QCOMPARE(Rec().windows, (std::set<quintptr>{quintptr(tile->winId())}));
        QCOMPARE(page.Form()->m_pView->m_hVideoWnd, quintptr(tile->winId()));
        // A new size sets the drawing up again for the same window.
        Rec().Take();
        page.resize(page.width() + 40, page.height());
        QStringList calls;
        // The new size may be handled later from the event loop, so this polls. Take() empties the
        // list at each look, hence the calls are added up.
        QTRY_VERIFY_WITH_TIMEOUT((calls += Rec().Take()).contains(QStringLiteral("PLAYAPI_AddPlayWnd")), kWaitMs);
        QCOMPARE(Rec().windows, (std::set<quintptr>{quintptr(tile->winId())}));
        page.OnStopSlot();
    }

    // Escape closes like the close button; other keys do nothing.
    void escapeCloses()
    {
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Return comes first because Escape hides the page and ends what can be tested on it.
        QTest::keyClick(&page, Qt::Key_Return);
        QVERIFY(page.isVisible());
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(!page.isVisible());
    }

    // The time report waits on the replay thread for the GUI thread while the GUI thread stops the
    // replay: the stop returns, and the report, once taken, changes nothing.
    void aStopWhileTheReplayWaitsInATimeReport()
    {
        QTemporaryDir root;
        // Set before the page is built, so that the record files are looked for in the temporary
        // folder from the start.
        qputenv("TARSEL_RECORD_ROOT", root.path().toUtf8());
        qputenv("TARSEL_DORVALIS_HOME", (root.path() + "/home").toUtf8());
        const QDate day(2026, 12, 17);
        const QString folder = root.path() + "/D/cam_0/2026-12-17";
        QVERIFY(QDir().mkpath(folder));
        {
            // The inner block closes the file before the page is made, so that the whole recording
            // is on disk when it is read.
            std::ofstream out((folder + "/080000.trec").toStdString(), std::ios::binary);
            uint8_t header[dorvalis::kRecordHeaderSize];
            dorvalis::FillRecordHeader(header);
            out.write(reinterpret_cast<const char*>(header), sizeof header);
            // Five packets a second for ten seconds, with a key packet opening each second: i = 49
            // gets 8:00:09 and the stamp 9800 ms.
            for (int i = 0; i < 50; ++i) {
                const auto p = VideoPacket(i % 5 == 0, 8 * 3600 + i / 5, 200u * i);
                out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
            }
        }
        // With true the file written above is really read: one section is found below, where the
        // recorder's prepared list would give two.
        PlayBackPage page(nullptr, Recording(true), QStringLiteral("BrisvaneTestNoSegment"));
        // init() does not clear these two, and they must be down before the click, since the
        // replay thread raises them.
        Rec().inReport = false;
        Rec().reportReturned = false;
        page.RecvIPCMsgSlot(QStringLiteral("cam_0"));
        // The ruler is moved before the sections are loaded, because loading decides the play
        // button by the ruler's centre.
        page.Ruler()->SetCurrentTime(QDateTime(day, QTime(8, 0, 0)));
        // The request has loaded today's sections; the file belongs to this day, so it is loaded
        // by hand.
        page.LoadDaySections(QStringLiteral("cam"), 0, 2026, 12, 17);
        QCOMPARE(page.Form()->m_pLeTimeCount->text(), QStringLiteral("1"));
        QVERIFY(page.Form()->m_pBtnPlay->isEnabled());
        page.Form()->m_pBtnPlay->click();
        QVERIFY(page.ReplayActive());
        // Without running the event loop: the replay thread now waits in its first report.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        // A plain sleep and not qWait: running the event loop here would take the report, and the
        // stop would no longer meet a waiting thread.
        while (!Rec().inReport && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(Rec().inReport);
        QVERIFY(!Rec().reportReturned);
        // The replay thread waits for this thread, so a stop that simply waited for the replay
        // thread would never return.
        page.OnStopSlot();
        QVERIFY(!page.ReplayActive());
        // This wait runs the event loop, which lets the report through and the replay thread go
        // on.
        QVERIFY(QTest::qWaitFor([] { return Rec().reportReturned.load(); }, kWaitMs));
        QCoreApplication::processEvents();
        QVERIFY2(!page.IsPauseLook(), "the ended replay's report changes nothing");
        QVERIFY(!page.Form()->m_pBtnStop->isEnabled());
        qunsetenv("TARSEL_RECORD_ROOT");
        qunsetenv("TARSEL_DORVALIS_HOME");
    }

    void rulerQueries()
    {
        QRecordScales ruler(600, 58, nullptr);
        QVERIFY(!ruler.ContainsSecond(1000));
        // The start belongs to a segment and the end does not: 1000 and 1999 are inside, 2000 is
        // outside, so adjoining segments share no second.
        ruler.AddSegment({1000, 2000});
        QVERIFY(ruler.ContainsSecond(1000));
        QVERIFY(ruler.ContainsSecond(1999));
        QVERIFY(!ruler.ContainsSecond(2000));
        QVERIFY(!ruler.ContainsSecond(999));
    }

    // The player's tick labels read the machine's wall clock, as its centre label does.
    void rulerLabelsReadTheWallClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<QString>("hour");
        const qint64 winter = 1704085629;  // 2024-01-01 05:07:09 UTC
        const qint64 summer = 1719810429;  // 2024-07-01 05:07:09 UTC
        // The zones here are whole hours from UTC, so minute and second stay 07 and 09 and the
        // hour alone differs: 5 + 8 = 13 in Shanghai, 5 - 5 = 0 in New York, 5 - 4 = 1 there in
        // summer.
        QTest::newRow("UTC") << QByteArray("UTC") << winter << QStringLiteral("05");
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << winter << QStringLiteral("13");
        QTest::newRow("New York") << QByteArray("America/New_York") << winter << QStringLiteral("00");
        QTest::newRow("New York, daylight saving") << QByteArray("America/New_York") << summer << QStringLiteral("01");
    }
    void rulerLabelsReadTheWallClock()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, second);
        QFETCH(QString, hour);
        testing_support::ScopedTimeZone inZone(zone);
        // The first argument is the span across the ruler in seconds and chooses the form of the
        // label: minute and second for a minute, hour and minute for an hour, the hour with its
        // unit for half a day, the bare hour for a day.
        QCOMPARE(QRecordScales::TickLabel(60, second), Utf8("07分:09秒"));
        QCOMPARE(QRecordScales::TickLabel(3600, second), hour + Utf8("时:07分"));
        QCOMPARE(QRecordScales::TickLabel(43200, second), hour + Utf8("时"));
        QCOMPARE(QRecordScales::TickLabel(86400, second), hour);
    }

    // A whole day painted in Kolkata (UTC+5:30): the long, labelled ticks stand on its whole hours
    // (every 60 pixels from the centre at noon), not on the half hours where UTC's fall.
    void rulerLabelledTicksStandOnTheZonesWholeHours()
    {
        testing_support::ScopedTimeZone inZone("Asia/Kolkata");
        QRecordScales ruler(1440, 58, nullptr);
        // 86400 s over 1440 pixels makes 60 pixels an hour, so an hour's tick falls on a whole
        // pixel.
        ruler.m_nSpan = 86400;
        ruler.SetCurrentTime(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
        QImage image(1440, 58, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The ruler paints around its own centre, so the origin is moved to the middle of the
            // 1440 x 58 image.
            painter.translate(720, 29);
            ruler.paint(&painter, nullptr, nullptr);
        }
        // Looks 6 pixels above the middle line, where a long tick reaches and a shorter one does
        // not. One pixel to either side allows for rounding.
        const auto longTickNear = [&](int x) {
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(720 + x + dx, 29 - 6) != QColor(Qt::white))
                    return true;
            return false;
        };
        // Stops at 11 because 12 hours are 720 pixels, the very edge of the image. UTC's whole
        // hours would stand 30 pixels further on, which is the second check.
        for (int hours = -11; hours <= 11; ++hours) {
            QVERIFY2(longTickNear(hours * 60), qPrintable(QString("no tick at %1 h").arg(hours)));
            QVERIFY2(!longTickNear(hours * 60 + 30), qPrintable(QString("a tick at %1 h 30").arg(hours)));
        }
    }

    // A frame step lands at the per cent the display library answers, read in the machine's zone
    // whatever it is.
    void aFrameStepLandsOnItsPerCent_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("landing");  // 40 % of 100 s on
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2026, 12, 17) << QTime(8, 0) << QTime(8, 0, 40);
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << QDate(2026, 12, 17) << QTime(8, 0)
                                  << QTime(8, 0, 40);
        QTest::newRow("New York") << QByteArray("America/New_York") << QDate(2026, 12, 17) << QTime(8, 0)
                                  << QTime(8, 0, 40);
        // 01:59:30 and 40 s would be 02:00:10, an hour the clock skips that night, so the landing
        // reads 03:00:10. Adding to the wall-clock time instead of to elapsed seconds would miss
        // it.
        QTest::newRow("New York, into daylight saving")
            << QByteArray("America/New_York") << QDate(2026, 3, 8) << QTime(1, 59, 30) << QTime(3, 0, 10);
    }
    void aFrameStepLandsOnItsPerCent()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, from);
        QFETCH(QTime, landing);
        testing_support::ScopedTimeZone inZone(zone);
        PlayBackPage page(nullptr, Recording(), QStringLiteral("BrisvaneTestNoSegment"));
        QRecordScales* ruler = page.Ruler();
        // Made after the zone is set, because a local date and time is turned into an instant by
        // the zone in force.
        const QDateTime start(day, from);
        ruler->m_dtPlayedFrom = start;
        ruler->m_dtPlayedTo = start.addSecs(100);
        // 50 s in, so a step forward is allowed. The landing at 40 s lies behind it, which shows
        // that the library's answer decides and not the direction of the step.
        ruler->SetCurrentTime(start.addSecs(50));
        page.OnPlayNextFrameSlot();
        QCOMPARE(ruler->m_dtCentre, QDateTime(day, landing));
    }

    // The player's ruler painted: the recorded second in magenta, the played one in green.
    void rulerPaintsSectionAndPlayedBands()
    {
        QRecordScales ruler(600, 58, nullptr);
        const QDateTime centre(QDate(2026, 12, 17), QTime(9, 30, 0));
        ruler.SetCurrentTime(centre);
        const auto c = uint32_t(centre.toSecsSinceEpoch());
        // From 20 to 10 s before the centre. The ruler spans a minute unless told otherwise, so
        // 600 pixels give 10 a second and the band covers x 100 to 200.
        ruler.AddSegment({c - 20, c - 10});
        ruler.m_dtPlayedFrom = centre.addSecs(10);
        ruler.m_dtPlayedTo = centre.addSecs(20);
        QImage image(600, 58, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.translate(300, 29);
            ruler.paint(&painter, nullptr, nullptr);
        }
        // Samples the middle of a second, just below the middle line: -15 gives 300 - 150 + 5 =
        // 155, inside the recorded band, and 15 gives 455, inside the played one.
        const auto at = [&](int second) { return image.pixelColor(300 + second * 10 + 5, 29 + 2); };
        const QColor recorded = at(-15);
        // Ranges and not exact values, since the band may be blended with the white beneath it.
        QVERIFY2(recorded.red() > 200 && recorded.green() < 160 && recorded.blue() > 200, qPrintable(recorded.name()));
        const QColor played = at(15);
        QVERIFY2(played.green() > 200 && played.red() < 60 && played.blue() < 60, qPrintable(played.name()));
        QCOMPARE(at(0), QColor(Qt::white));
        QCOMPARE(at(-25), QColor(Qt::white));
        QCOMPARE(at(25), QColor(Qt::white));
    }

    // Double clicks at 0, 200 and 1200 ms: the second is too soon, the third is taken.
    void doubleClicksTooSoonAreRefused()
    {
        uint64_t now = 10000;
        // The clock reads the local variable by reference, so the test moves time by assigning to
        // it and must take the source out again before it ends.
        PlayerClock::SetTickSourceForTesting([&now] { return now; });
        QView pane;
        pane.resize(200, 150);
        const auto doubleClick = [&](Qt::MouseButton button) {
            QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(50, 50), pane.mapToGlobal(QPointF(50, 50)), button,
                              button, Qt::NoModifier);
            QCoreApplication::sendEvent(&pane, &event);
        };
        // The right button does not choose the pane, and leaves no tick that would make the next
        // click too soon.
        doubleClick(Qt::RightButton);
        QVERIFY(g_pFocusView != &pane);
        doubleClick(Qt::LeftButton);
        QCOMPARE(g_pFocusView, &pane);
        QCOMPARE(pane.LastDoubleClickTick(), uint64_t(10000));
        QVERIFY(pane.DoubleClickTimer()->isActive());
        QCOMPARE(pane.DoubleClickTimer()->interval(), 500);
        // Cleared so that a second accepted click can be seen.
        g_pFocusView = nullptr;
        now = 10200;
        doubleClick(Qt::LeftButton);
        QVERIFY2(g_pFocusView == nullptr, "200 ms after: too soon");
        now = 10500;
        // The timer runs on real time and not on the test's clock, so its timeout is raised by
        // hand. It moves the last tick to 10500, and the click at 11200 is then 700 ms later.
        QMetaObject::invokeMethod(pane.DoubleClickTimer(), "timeout");
        QCOMPARE(pane.LastDoubleClickTick(), uint64_t(10500));
        now = 11200;
        doubleClick(Qt::LeftButton);
        QCOMPARE(g_pFocusView, &pane);
        QCOMPARE(pane.LastDoubleClickTick(), uint64_t(11200));
        // An empty source replaces the one that refers to a local of this test, which later tests
        // must not reach.
        PlayerClock::SetTickSourceForTesting({});
    }

    // A pane dragged names itself; over itself it shows no highlight, over another pane it does.
    void paneDragsNameTheirPaneAndRefuseThemselves()
    {
        QView first, second;
        first.resize(200, 150);
        second.resize(200, 150);
        // The caller owns the data PaneMime makes.
        std::unique_ptr<QMimeData> mime(QView::PaneMime(&first));
        bool ok = false;
        // A pane is named by its address, so the value means something within this process alone
        // and must not outlive the pane.
        QCOMPARE(QView::PaneIdentity(mime.get(), &ok), qlonglong(quintptr(&first)));
        QVERIFY(ok);
        const auto enter = [](QView& pane, const QMimeData* data) {
            QDragEnterEvent event(QPoint(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            // Starts refused, so that an accepted event has been accepted by the pane itself.
            event.setAccepted(false);
            QCoreApplication::sendEvent(&pane, &event);
            return event.isAccepted();
        };
        QVERIFY(!enter(first, mime.get()));
        QVERIFY(!first.DropHighlight().isValid());
        QVERIFY(enter(second, mime.get()));
        // One pixel less than the 200 x 150 pane each way, so that an outline drawn along it stays
        // inside.
        QCOMPARE(second.DropHighlight(), QRect(0, 0, 199, 149));
        QMimeData camera;
        camera.setData(QView::kCameraFormat, QByteArray("x"));
        // A camera has no pane of its own to refuse, so the first pane takes it.
        QVERIFY(enter(first, &camera));
        QMimeData other;
        other.setText(QStringLiteral("text"));
        QVERIFY(!enter(second, &other));
        // The second pane still had its highlight from the earlier drag; a refused drag must clear
        // it.
        QVERIFY(!second.DropHighlight().isValid());
        QMimeData broken;
        broken.setData(QView::kViewFormat, QByteArray("not a stream"));
        // Data of the right format that cannot be read gives 0 and sets ok to false, so callers
        // should check ok before using the number.
        QVERIFY(!QView::PaneIdentity(&broken, &ok));
        QVERIFY(!ok);
    }

    void fullScreenAnimationFromTheSettings()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Option.ini"));
        int style = -1, duration = -1;
        // The file does not exist yet: both values must still be written, as 0, over the -1 they
        // start with.
        QVideoWidget::FullScreenAnimation(path, &style, &duration);
        QCOMPARE(style, 0);
        QCOMPARE(duration, 0);
        {
            // The block matters: QSettings writes its changes to disk when it is destroyed, before
            // the next read opens the file.
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue("Fullscreen/style", 3);
            // A number kept as text is read as a number; text that is not one, such as "fast"
            // below, gives 0.
            ini.setValue("Fullscreen/duration", "300");
        }
        QVideoWidget::FullScreenAnimation(path, &style, &duration);
        QCOMPARE(style, 3);
        QCOMPARE(duration, 300);
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue("Fullscreen/duration", "fast");
        }
        QVideoWidget::FullScreenAnimation(path, &style, &duration);
        QCOMPARE(duration, 0);
    }
};

QTEST_MAIN(PlayerPageTest)
#include "PlayerPageTest.moc"
