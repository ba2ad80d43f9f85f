// The record download dialog and its job manager against the real platform library over the
// simulated platform: day queries, plans and file names, the schedule, progress, stops and
// clearing, time-outs, and downloaded files that the record-file library reads back.
#include "PlaybackFixture.h"

#include "DownloadWidget.h"
#include "QDownloadMng.h"
#include "TrackDelegate.h"
#include "Ui_DownloadWidget.h"

#include "CtreeitemData.h"
#include "devicetree/TreeItemRole.h"
#include "Dorvalis/Dorvalis.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTimer>

using namespace playback_test;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QDateTime At(const QDate& day, int h, int m, int s) { return QDateTime(day, QTime(h, m, s)); }
// RegisterDownload parses segment times with this same pattern, so a change here has to be made
// there too.
QString Text(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// A device-tree row with its channel rows under it.
struct TreeRows {
    QStandardItemModel model;
    CtreeitemData device;
    // The model's items hold bare pointers into device and these channels, so this object has to
    // outlive any use of its indexes. unique_ptr keeps a channel's address fixed while the vector
    // grows.
    std::vector<std::unique_ptr<CtreeitemData>> channels;

    // A channel row carries the device's id and its zero-based position as number, so the second
    // name gets number 1. An empty list leaves a device row with no children.
    TreeRows(const QString& devId, const QStringList& channelNames)
    {
        device.m_strID = devId;
        device.m_nNodeType = TreeNodeDevice;
        auto* deviceItem = new QStandardItem(devId);
        deviceItem->setData(QVariant::fromValue<CtreeitemData*>(&device), RolePayload);
        for (int i = 0; i < channelNames.size(); ++i) {
            auto channel = std::make_unique<CtreeitemData>();
            channel->m_strID = devId;
            channel->m_nNumber = i;
            channel->m_nNodeType = TreeNodeChannel;
            auto* channelItem = new QStandardItem(channelNames[i]);
            channelItem->setData(QVariant::fromValue<CtreeitemData*>(channel.get()), RolePayload);
            deviceItem->appendRow(channelItem);
            channels.push_back(std::move(channel));
        }
        model.appendRow(deviceItem);
    }
    QModelIndex Device() const { return model.index(0, 0); }
    QModelIndex Channel(int i) const { return model.index(i, 0, Device()); }
};

// State sits in column 0 and status in column 6, under roles of their own. The visible text can
// differ: a new row shows "0" in column 6 while its status role says it is ready.
int State(DownloadWidget& dialog, int row) { return dialog.PlanModel()->item(row, 0)->data(DownloadRoleState).toInt(); }
QString Status(DownloadWidget& dialog, int row)
{
    return dialog.PlanModel()->item(row, 6)->data(DownloadRoleStatus).toString();
}

DownloadSegmentsPtr Segments(std::initializer_list<std::pair<QString, QString>> pairs)
{
    // Shared ownership lets a plan row and a request hold the same list, so the row may go first.
    return std::make_shared<DownloadSegments>(pairs);
}

// A pending download as the manager registers it, without asking the platform.
uint64_t RegisterDownload(QDownloadMng* manager, DownloadWidget& dialog, int row, const QString& devId)
{
    const QModelIndex first = dialog.PlanModel()->index(row, 0);
    const DownloadSegmentsPtr segments = first.data(DownloadRoleSegments).value<DownloadSegmentsPtr>();
    const QDateTime begin = QDateTime::fromString(segments->front().first, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    auto* request = new QPlaybackSendBuffer(manager, &begin);
    const uint64_t id = RegisterRequest(QVariant::fromValue(request));
    request->m_nRequestID = id;
    request->m_index = first;
    request->m_pSegments = segments;
    // Progress is measured against the summed length of the segments, gaps left out: 08:00-08:10
    // and 09:00-09:10 total 1200 s.
    for (const auto& pair : *segments)
        request->m_nTotalSeconds += QDownloadMng::Seconds(pair.second) - QDownloadMng::Seconds(pair.first);
    request->m_strDevID = devId;
    request->m_nChannel = 0;
    dialog.PlanModel()->setData(first, QVariant::fromValue<qulonglong>(id), DownloadRoleRequest);
    return id;
}

} // namespace

// Drives real dialogs through their buttons and models, then checks rows, jobs and the platform's
// call log. Qt Test runs the private slots in declaration order with init before each test, and a
// slot ending in _data feeds its rows to the slot of the same name. Tests that need exact ticks
// stop the schedule timer and call ScheduleTick themselves.
class DownloadTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    const QDate m_yesterday = QDate::currentDate().addDays(-1);

    // Puts a waiting row with one segment straight into the plan, with no query before it. The
    // file path lies under the temporary folder, which is removed with the test object.
    void PlanRow(DownloadWidget& dialog, const QString& devId, const QDateTime& begin, const QDateTime& end)
    {
        dialog.AddPlanRow(DownloadWidget::PlanFilePath(m_folder.path() + "/plan", devId, Text(begin), Text(end)), devId,
                          1, 0, Segments({{Text(begin), Text(end)}}));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(StartInFolder(m_folder));
    }

    void cleanupTestCase()
    {
        pembrook::SetDownloadPace(0);
        StopPlatform();
    }

    void init()
    {
        // Undoes what the previous test set on the simulated platform; the pace returns to 1 even
        // after a test that raised it.
        pembrook::ResetShaping();
        pembrook::SetDownloadPace(1);
    }

    void theFormAsBuilt()
    {
        DownloadWidget dialog;
        Ui_DownloadWidget* ui = dialog.Form();
        QCOMPARE(dialog.size(), QSize(1030, 715));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.windowTitle(), Utf8("远程录像下载"));
        QCOMPARE(ui->m_pLeDownloadPath->text(), m_folder.path() + "/Download/Record/");
        const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(0, 0));
        QCOMPARE(ui->m_pDtBegin->dateTime(), yesterday);
        QCOMPARE(ui->m_pDtEnd->dateTime(), yesterday.addDays(1));
        QCOMPARE(ui->m_pCbxType->count(), 1);
        QCOMPARE(dialog.QueryModel()->columnCount(), 5);
        QCOMPARE(dialog.PlanModel()->columnCount(), 8);
        QVERIFY(ui->m_pTableDownload->isColumnHidden(7));
        QCOMPARE(ui->m_pTableDownload->columnWidth(5), 200);
        QCOMPARE(ui->m_pTableRemote->columnWidth(1), 30);
        QCOMPARE(ui->m_pTableRemote->verticalHeader()->defaultSectionSize(), 40);
        QCOMPARE(ui->m_pTableRemote->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(ui->m_pTableDownload->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(dialog.Manager()->ScheduleTimer()->interval(), 500);
    }

    // A query asks one day per UTC day boundary between begin and end: n = D(end) - D(begin).
    void dayCounts_data()
    {
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("days");
        // Together these rows hold only in a zone where UTC midnight falls after 07:00 and no
        // later than 09:00 local time. In UTC+8 it falls at 08:00: 07:00 is 23:00 UTC of the day
        // before and 09:00 is 01:00 UTC, which makes one boundary although both times share a
        // local date.
        const QDate d(2026, 12, 17);
        QTest::newRow("yesterday to today, local midnights") << At(d, 0, 0, 0) << At(d.addDays(1), 0, 0, 0) << 1;
        QTest::newRow("within one UTC day") << At(d, 9, 0, 0) << At(d, 23, 0, 0) << 0;
        QTest::newRow("over a UTC midnight") << At(d, 7, 0, 0) << At(d, 9, 0, 0) << 1;
        // An end before the begin counts below zero instead of stopping at 0, so a caller has to
        // expect a negative count.
        QTest::newRow("end before begin") << At(d, 9, 0, 0) << At(d.addDays(-2), 9, 0, 0) << -2;
    }
    void dayCounts()
    {
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(int, days);
        QCOMPARE(DownloadWidget::QueryDayCount(begin, end), days);
    }

    // The span stays within begin .. begin + one day, and the tool tip says so after each change.
    void theQuerySpanIsAtMostOneDay()
    {
        DownloadWidget dialog;
        Ui_DownloadWidget* ui = dialog.Form();
        const QDateTime begin(QDate(2026, 12, 17), QTime(8, 0, 0));
        ui->m_pDtBegin->setDateTime(begin);
        struct Case {
            QDateTime set;
            QDateTime kept;
        };
        // An end outside the range lands on the upper limit whichever side it left by: 07:59 on
        // the 17th and 08:00 on the 20th both become 08:00 on the 18th. An end equal to the begin
        // is kept, so an empty span is allowed.
        const Case cases[] = {{begin.addSecs(-60), begin.addDays(1)},
                              {begin.addDays(3), begin.addDays(1)},
                              {begin, begin},
                              {begin.addSecs(3600), begin.addSecs(3600)}};
        for (const Case& c : cases) {
            ui->m_pDtEnd->setDateTime(c.set);
            QCOMPARE(ui->m_pDtEnd->dateTime(), c.kept);
        }
        QCOMPARE(ui->m_pDtEnd->toolTip(), Utf8("当前最大查询时间跨度为2天。"));
        QCOMPARE(ui->m_pDtBegin->toolTip(), Utf8("当前最大查询时间跨度为2天。"));
    }

    // A device row lists its channels; the query names the chosen channel and fills the table
    // with yesterday's sections, once each.
    void aDeviceRowQueriesYesterdaysSections()
    {
        DownloadWidget dialog;
        TreeRows tree(QStringLiteral("NVR00001"), {Utf8("通道1"), Utf8("通道2")});
        // Cleared just before SetDevice, so the single query counted below can only come from that
        // call; no button is pressed.
        pembrook::ClearCallLog();
        dialog.SetDevice(tree.Device());
        Ui_DownloadWidget* ui = dialog.Form();
        QCOMPARE(ui->m_pCbxChnnl->count(), 2);
        QCOMPARE(ui->m_pCbxChnnl->itemText(1), Utf8("通道2"));
        QCOMPARE(ui->m_pCbxChnnl->itemData(1).toInt(), 1);
        QCOMPARE(ui->m_pLeDevId->text(), QStringLiteral("NVR00001"));
        QCOMPARE(CountOf("IPNC_GetRecordDateTimeInfo"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.QueryModel()->rowCount(), 2, 20000);
        QStandardItemModel* rows = dialog.QueryModel();
        QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("NVR00001"));
        // Column 1 shows the channel counted from 1, while DownloadRoleChannel keeps the
        // zero-based number.
        QCOMPARE(rows->item(0, 1)->text(), QStringLiteral("1"));
        QCOMPARE(rows->item(0, 2)->text(), Text(At(m_yesterday, 8, 0, 0)));
        QCOMPARE(rows->item(1, 3)->text(), Text(At(m_yesterday, 9, 1, 0)));
        QCOMPARE(rows->item(0, 4)->text(), Utf8("普通"));
        QVERIFY(rows->item(0, 0)->isCheckable());
        QCOMPARE(rows->item(0, 0)->data(DownloadRoleChannel).toInt(), 0);
        // The same section again is not listed twice.
        dialog.AddQueryRow(QStringLiteral("NVR00001"), 0, Text(At(m_yesterday, 8, 0, 0)), Text(At(m_yesterday, 8, 1, 0)), 0);
        QCOMPARE(rows->rowCount(), 2);

        // Begin and end on one UTC day: no query, and the table is emptied.
        ui->m_pDtBegin->setDateTime(At(m_yesterday, 9, 0, 0));
        // 09:00 and 10:00 lie on the same UTC day in the zone that dayCounts needs, so the day
        // count is 0.
        ui->m_pDtEnd->setDateTime(At(m_yesterday, 10, 0, 0));
        pembrook::ClearCallLog();
        ui->pushButton->click();
        QCOMPARE(CountOf("IPNC_GetRecordDateTimeInfo"), 0);
        QCOMPARE(rows->rowCount(), 0);
    }

    void aChannelRowQueriesItsOwnChannelAndARowWithoutChannelsNone()
    {
        DownloadWidget dialog;
        TreeRows tree(QStringLiteral("NVR00001"), {Utf8("通道1"), Utf8("通道2")});
        pembrook::ClearCallLog();
        dialog.SetDevice(tree.Channel(1));
        // A channel row offers itself alone, so the entry's position is 0 while its channel number
        // is 1. The query has to pass the number, not the position.
        QCOMPARE(dialog.Form()->m_pCbxChnnl->count(), 1);
        QCOMPARE(dialog.Form()->m_pCbxChnnl->itemText(0), Utf8("通道2"));
        auto args = LastArguments("IPNC_GetRecordDateTimeInfo");
        QVERIFY(args.size() > 2);
        QCOMPARE(args[2], std::string("1"));

        TreeRows bare(QStringLiteral("CAM00005"), {});
        pembrook::ClearCallLog();
        dialog.SetDevice(bare.Device());
        args = LastArguments("IPNC_GetRecordDateTimeInfo");
        QVERIFY(args.size() > 2);
        QCOMPARE(args[2], std::string("-1"));
    }

    void planFileNames_data()
    {
        // The name takes the date and time of the begin but only the time of day of the end, with
        // colons turned into underscores: 08:00:00 to 09:30:15 ends in 08_00_00-09_30_15.
        QTest::addColumn<QString>("devId");
        QTest::addColumn<QString>("path");
        QTest::newRow("as given") << "ab12cd34" << "D:/rec/ab12cd34/2024-03-05 08_00_00-09_30_15.264";
        QTest::newRow("separators") << "a/b\\c" << "D:/rec/a_b_c/2024-03-05 08_00_00-09_30_15.264";
        // Dots are replaced as well as separators: the six characters before "etc" become six
        // underscores, so the id stays one folder below the root. An empty id becomes a single
        // underscore, which keeps that folder level.
        QTest::newRow("climbing out") << "../../etc" << "D:/rec/______etc/2024-03-05 08_00_00-09_30_15.264";
        QTest::newRow("empty") << "" << "D:/rec/_/2024-03-05 08_00_00-09_30_15.264";
    }
    void planFileNames()
    {
        QFETCH(QString, devId);
        QFETCH(QString, path);
        QCOMPARE(DownloadWidget::PlanFilePath("D:/rec", devId, "2024-03-05 08:00:00", "2024-03-05 09:30:15"), path);
    }

    // Ticked sections become one plan row each, or one joined row named after the last; joining
    // nothing adds nothing.
    void plansOneFileEachOrJoined()
    {
        DownloadWidget dialog;
        const QString id = QStringLiteral("NVR00001");
        dialog.AddQueryRow(id, 0, Text(At(m_yesterday, 8, 0, 0)), Text(At(m_yesterday, 8, 1, 0)), 0);
        dialog.AddQueryRow(id, 0, Text(At(m_yesterday, 9, 0, 0)), Text(At(m_yesterday, 9, 1, 0)), 0);
        dialog.AddQueryRow(id, 0, Text(At(m_yesterday, 10, 0, 0)), Text(At(m_yesterday, 10, 1, 0)), 0);
        Ui_DownloadWidget* ui = dialog.Form();
        QStandardItemModel* plan = dialog.PlanModel();
        const QString folder = ui->m_pLeDownloadPath->text();

        ui->m_pCbxDownOnOneFile->setChecked(true);
        // With nothing ticked there is no last section to name a joined file after, so no row may
        // appear.
        ui->pushButton_2->click();
        QCOMPARE(plan->rowCount(), 0);  // joining nothing

        // The 09:00 section stays unticked, so a plan that took every listed row would show up as
        // a wrong count.
        dialog.QueryModel()->item(0, 0)->setCheckState(Qt::Checked);
        dialog.QueryModel()->item(2, 0)->setCheckState(Qt::Checked);
        ui->m_pCbxDownOnOneFile->setChecked(false);
        ui->pushButton_2->click();
        QCOMPARE(plan->rowCount(), 2);
        const QString day = m_yesterday.toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(plan->item(0, 5)->text(), folder + "/" + id + "/" + day + " 08_00_00-08_01_00.264");
        QCOMPARE(plan->item(1, 5)->text(), folder + "/" + id + "/" + day + " 10_00_00-10_01_00.264");
        QCOMPARE(plan->item(0, 1)->text(), QStringLiteral("1"));
        // Column 2 lists one begin per line and puts a line break after the last as well, which is
        // why even a single section ends in one.
        QCOMPARE(plan->item(0, 2)->text(), Text(At(m_yesterday, 8, 0, 0)) + "\n");
        QCOMPARE(plan->item(0, 6)->text(), QStringLiteral("0"));
        QCOMPARE(Status(dialog, 0), Utf8("就绪"));
        QCOMPARE(State(dialog, 0), int(DownloadWaiting));
        QCOMPARE(plan->item(0, 0)->checkState(), Qt::Unchecked);

        // The ticks from the first round are still set, so the same two sections are joined and
        // appended as a third row while the first two stay. The name comes from the 10:00 section
        // alone, though the row covers 08:00 as well, which makes its path equal to that of row 1.
        ui->m_pCbxDownOnOneFile->setChecked(true);
        ui->pushButton_2->click();
        QCOMPARE(plan->rowCount(), 3);
        QCOMPARE(plan->item(2, 5)->text(), folder + "/" + id + "/" + day + " 10_00_00-10_01_00.264");
        QCOMPARE(plan->item(2, 2)->text(),
                 Text(At(m_yesterday, 8, 0, 0)) + "\n" + Text(At(m_yesterday, 10, 0, 0)) + "\n");
        const auto joined = plan->item(2, 0)->data(DownloadRoleSegments).value<DownloadSegmentsPtr>();
        QVERIFY(joined);
        QCOMPARE(int(joined->size()), 2);

        // "全选" under each table ticks only its own table.
        ui->m_pCbxCheckAllDownload->click();
        QCOMPARE(plan->item(1, 0)->checkState(), Qt::Checked);
        QCOMPARE(dialog.QueryModel()->item(1, 0)->checkState(), Qt::Unchecked);
        ui->m_pCbxCheckAllRemote->click();
        QCOMPARE(dialog.QueryModel()->item(1, 0)->checkState(), Qt::Checked);
    }

    // Four devices: three downloads start on three successive ticks, the fourth waits for one of
    // them to end; a second row of a busy device waits for that device.
    void atMostThreeAtATimeAndOnePerDevice()
    {
        DownloadWidget dialog;
        QDownloadMng* manager = dialog.Manager();
        // With the timer off, jobs start only through the ScheduleTick calls below, which makes
        // the count after each one exact.
        manager->ScheduleTimer()->stop();
        const QDateTime begin = At(m_yesterday, 8, 0, 0);
        for (const char* id : {"NVR00001", "NVR00002", "NVR00003", "NVR00004", "NVR00002"})
            PlanRow(dialog, QString::fromLatin1(id), begin, begin.addSecs(50));
        pembrook::ClearCallLog();
        // A tick starts at most one row: the first three raise the count to 3, and the fourth and
        // fifth find the limit reached, so rows 3 and 4 stay waiting.
        const int expected[] = {1, 2, 3, 3, 3};
        for (int tick = 0; tick < 5; ++tick) {
            manager->ScheduleTick();
            QCOMPARE(manager->JobCount(), expected[tick]);
        }
        QCOMPARE(CountOf("IPNC_StartRePlay"), 3);
        const int running[] = {DownloadRunning, DownloadRunning, DownloadRunning, DownloadWaiting, DownloadWaiting};
        for (int row = 0; row < 5; ++row)
            QCOMPARE(State(dialog, row), running[row]);
        const auto args = LastArguments("IPNC_StartRePlay");
        QCOMPARE(args[5], std::string("50"));  // the duration
        QCOMPARE(args[6], std::string("2"));  // download mode

        // The first device's download ends (stopped): the next tick takes the fourth device.
        dialog.PlanModel()->item(0, 0)->setCheckState(Qt::Checked);
        // The stop button ends the ticked row's job at once, without waiting for a tick, and that
        // frees a place under the limit.
        dialog.Form()->pushButton_4->click();
        QCOMPARE(State(dialog, 0), int(DownloadStopped));
        QCOMPARE(manager->JobCount(), 2);
        manager->ScheduleTick();
        QCOMPARE(State(dialog, 3), int(DownloadRunning));
        QCOMPARE(State(dialog, 4), int(DownloadWaiting));  // its device still downloads
        QCOMPARE(manager->JobCount(), 3);
        dialog.Form()->m_pCbxCheckAllDownload->click();
        dialog.Form()->pushButton_4->click();
        QCOMPARE(manager->JobCount(), 0);
        // The simulated platform's own count shows that the stops reached it and did not just
        // empty the manager's list.
        QCOMPARE(pembrook::CurrentStreamCounts().replays, 0);
    }

    void progressPercentages_data()
    {
        QTest::addColumn<QStringList>("spans");  // begin, end, begin, end...
        QTest::addColumn<QString>("at");
        QTest::addColumn<qint64>("percent");
        const QStringList one = {"2026-12-17 08:00:00", "2026-12-17 09:00:00"};
        const QStringList two = {"2026-12-17 08:00:00", "2026-12-17 08:10:00", "2026-12-17 09:00:00",
                                 "2026-12-17 09:10:00"};
        const QStringList touching = {"2026-12-17 08:00:00", "2026-12-17 08:10:00", "2026-12-17 08:10:00",
                                      "2026-12-17 08:30:00"};
        // The percentage is the time spent in the segment that contains the moment, over the
        // summed length of all segments. 08:30 is 1800 of 3600 s, or 50; in the next row 09:05 is
        // 300 of 1200 s, or 25.
        QTest::newRow("half of one") << one << "2026-12-17 08:30:00" << qint64(50);
        QTest::newRow("half of the second of two") << two << "2026-12-17 09:05:00" << qint64(25);
        // A time in no segment yields -1, which a caller can tell from a real 0 percent.
        QTest::newRow("in the gap") << two << "2026-12-17 08:30:00" << qint64(-1);
        // 08:10 ends the first segment and begins the second. The first match counts, 600 of 1800
        // s, cut down to 33; the second would give 0.
        QTest::newRow("on a shared end: the earlier one") << touching << "2026-12-17 08:10:00" << qint64(33);
        QTest::newRow("a section of no length") << QStringList{"2026-12-17 08:00:00", "2026-12-17 08:00:00"}
                                                << "2026-12-17 08:00:00" << qint64(0);
    }
    void progressPercentages()
    {
        QFETCH(QStringList, spans);
        QFETCH(QString, at);
        QFETCH(qint64, percent);
        DownloadSegments segments;
        int64_t total = 0;
        for (int i = 0; i + 1 < spans.size(); i += 2) {
            segments.emplace_back(spans[i], spans[i + 1]);
            total += QDownloadMng::Seconds(spans[i + 1]) - QDownloadMng::Seconds(spans[i]);
        }
        const QDateTime start = QDateTime::fromString(spans[0], QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QDateTime t = QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // ProgressPercent takes the time as seconds since midnight of the start's day, not since
        // the start itself: 09:05:00 is 32700.
        const unsigned seconds = unsigned(QDateTime(start.date(), QTime(0, 0)).secsTo(t));
        QCOMPARE(QDownloadMng::ProgressPercent(start, seconds, segments, total), percent);
        // A total of 0 has to give 0 and not a division by zero, while a time outside the segments
        // stays -1 whatever the total.
        QCOMPARE(QDownloadMng::ProgressPercent(start, seconds, segments, 0), percent < 0 ? -1 : 0);
    }

    // Reports of a running download as its row shows them.
    void reportsBecomeStatusesAndStates()
    {
        DownloadWidget dialog;
        QDownloadMng* manager = dialog.Manager();
        manager->ScheduleTimer()->stop();
        const QDate day(2026, 12, 17);
        struct Step {
            int result;
            unsigned seconds;
            const char* status;
            int state;
        };
        // Seconds count from midnight. The segment runs from 28800 to 32400, so 30600 is 1800 of
        // 3600 s, or 50, and 40000 lies past its end. Seconds 0 is before the segment, yet it
        // moves the status from ready to "0". Result 1 with seconds 0 means the download is
        // complete.
        const Step steps[] = {
            {0, 0, "0", DownloadRunning},      {0, 30600, "50", DownloadRunning},
            {0, 40000, "50", DownloadRunning},  // past the segment: no change
            {1, 0, "100", DownloadFinished},
        };
        PlanRow(dialog, QStringLiteral("NVR00009"), At(day, 8, 0, 0), At(day, 9, 0, 0));
        dialog.PlanModel()->item(0, 0)->setData(DownloadRunning, DownloadRoleState);
        const uint64_t id = RegisterDownload(manager, dialog, 0, QStringLiteral("NVR00009"));
        for (const Step& step : steps) {
            // The context pointer is the request id cast to a pointer, not an address, so it must
            // never be dereferenced. The manager has to look the id up, and one that is no longer
            // registered finds nothing.
            manager->StartRePlayCallbackSlot(step.result, step.seconds, reinterpret_cast<void*>(uintptr_t(id)));
            QCOMPARE(Status(dialog, 0), Utf8(step.status));
            QCOMPARE(State(dialog, 0), step.state);
        }
        QVERIFY(!FindRequest(id, false));
        // 32000 lies inside the segment and would show 88, so an unchanged 100 proves that the
        // report was dropped.
        manager->StartRePlayCallbackSlot(0, 32000, reinterpret_cast<void*>(uintptr_t(id)));
        QCOMPARE(Status(dialog, 0), QStringLiteral("100"));  // a late report finds nothing

        // Success needs both result 1 and seconds 0. Result 1 with seconds 5 fails, and so does -1
        // with seconds 0; the status text carries the result, not the seconds.
        for (const auto& failure : {std::pair<int, unsigned>{1, 5}, {-1, 0}}) {
            PlanRow(dialog, QStringLiteral("NVR00009"), At(day, 8, 0, 0), At(day, 9, 0, 0));
            const int row = dialog.PlanModel()->rowCount() - 1;
            const uint64_t failing = RegisterDownload(manager, dialog, row, QStringLiteral("NVR00009"));
            manager->StartRePlayCallbackSlot(failure.first, failure.second, reinterpret_cast<void*>(uintptr_t(failing)));
            QCOMPARE(Status(dialog, row), Utf8("下载失败: errorCode=%1").arg(failure.first));
            QCOMPARE(State(dialog, row), int(DownloadFailed));
            QVERIFY(!FindRequest(failing, false));
        }
    }

    // "停止选中" on each kind of ticked row, then "清除列表": only what was stopped or failed goes.
    void stopAndClear()
    {
        DownloadWidget dialog;
        QDownloadMng* manager = dialog.Manager();
        manager->ScheduleTimer()->stop();
        const QDateTime begin = At(m_yesterday, 8, 0, 0);
        // The values are the plan's row numbers, so the PlanRow calls below have to follow this
        // order; Rows is their count.
        enum Row { Waiting, Running, Refused, RunningNoJob, Stopped, Finished, Failed, Unticked, Rows };
        PlanRow(dialog, "NVR00002", begin, begin.addSecs(60));  // Waiting
        PlanRow(dialog, "NVR00001", begin, begin.addSecs(60));  // Running: a real download
        // These ids end in the row number, NVR00102 to NVR00107, which is how the rows left after
        // clearing are recognised.
        for (int row = Refused; row < Rows; ++row)
            PlanRow(dialog, QStringLiteral("NVR0010%1").arg(row), begin, begin.addSecs(60));
        QStandardItemModel* plan = dialog.PlanModel();
        // Only the download of NVR00001 starts: the others are set by hand below.
        plan->item(Waiting, 0)->setData(DownloadStopped, DownloadRoleState);
        // A stopped row is passed over by the scheduler, so the single tick below has only
        // NVR00001 to pick.
        for (int row = Refused; row < Rows; ++row)
            plan->item(row, 0)->setData(DownloadStopped, DownloadRoleState);
        manager->ScheduleTick();
        QCOMPARE(State(dialog, Running), int(DownloadRunning));
        // The first report turns the status to "0", so from here on the platform really is
        // replaying.
        QVERIFY(QTest::qWaitFor([&] { return Status(dialog, Running) == QLatin1String("0"); }, 20000));
        plan->item(Waiting, 0)->setData(DownloadWaiting, DownloadRoleState);
        // Refused gets a registered request that the scheduler never started, and RunningNoJob
        // gets none at all. Both are marked running, so the stop has to cope with rows that have
        // no replay behind them.
        plan->item(Refused, 0)->setData(DownloadRunning, DownloadRoleState);
        RegisterDownload(manager, dialog, Refused, "NVR00103");  // the platform has no such replay
        plan->item(RunningNoJob, 0)->setData(DownloadRunning, DownloadRoleState);
        plan->item(Finished, 0)->setData(DownloadFinished, DownloadRoleState);
        plan->item(Failed, 0)->setData(DownloadFailed, DownloadRoleState);
        plan->item(Unticked, 0)->setData(DownloadWaiting, DownloadRoleState);
        for (int row = 0; row < Unticked; ++row)
            plan->item(row, 0)->setCheckState(Qt::Checked);

        pembrook::ClearCallLog();
        dialog.Form()->pushButton_4->click();
        // Four rows turn to stopped but a single stop call is logged; the replay count of 0
        // further down shows that it ended the download that really ran.
        QCOMPARE(CountOf("IPNC_StopRePlay"), 1);
        QCOMPARE(manager->JobCount(), 0);
        // Only rows that were waiting or running change. Stopped, Finished and Failed are ticked
        // too but keep their state and the ready status, and Unticked keeps both because it was
        // not chosen.
        const struct {
            Row row;
            int state;
            const char* status;
        } expected[] = {{Waiting, DownloadStopped, "用户已停止"},  {Running, DownloadStopped, "用户已停止"},
                        {Refused, DownloadStopped, "用户已停止"},     {RunningNoJob, DownloadStopped, "用户已停止"},
                        {Stopped, DownloadStopped, "就绪"},        {Finished, DownloadFinished, "就绪"},
                        {Failed, DownloadFailed, "就绪"},          {Unticked, DownloadWaiting, "就绪"}};
        for (const auto& e : expected) {
            QCOMPARE(State(dialog, e.row), e.state);
            QCOMPARE(Status(dialog, e.row), Utf8(e.status));
        }
        QCOMPARE(pembrook::CurrentStreamCounts().replays, 0);

        // The refused row's download still reads its segments after its row is cleared.
        const uint64_t refused = plan->item(Refused, 0)->data(DownloadRoleRequest).toULongLong();
        plan->item(Refused, 0)->setData(DownloadFailed, DownloadRoleState);
        dialog.Form()->pushButton_5->click();
        QStringList left;
        for (int row = 0; row < plan->rowCount(); ++row)
            left << plan->item(row, 0)->text();
        // Six of the eight rows were stopped or failed. Finished stays, and so does Unticked,
        // which is still waiting.
        QCOMPARE(left, (QStringList{"NVR00105", "NVR00107"}));
        // 08:00:30 lies inside the segment, so handling this report needs the segment list after
        // the row that held it is gone. The closing report then ends the request without bringing
        // a row back.
        manager->StartRePlayCallbackSlot(0, 8 * 3600 + 30, reinterpret_cast<void*>(uintptr_t(refused)));
        manager->StartRePlayCallbackSlot(1, 0, reinterpret_cast<void*>(uintptr_t(refused)));
        QVERIFY(!FindRequest(refused, false));
        QCOMPARE(plan->rowCount(), 2);
    }

    // Each dialog schedules and stops only its own rows.
    void twoDialogsKeepToTheirOwnRows()
    {
        DownloadWidget first, second;
        first.Manager()->ScheduleTimer()->stop();
        second.Manager()->ScheduleTimer()->stop();
        const QDateTime begin = At(m_yesterday, 8, 0, 0);
        PlanRow(first, "NVR00002", begin, begin.addSecs(60));
        PlanRow(second, "NVR00003", begin, begin.addSecs(60));
        first.Manager()->ScheduleTick();
        QCOMPARE(first.Manager()->JobCount(), 1);
        QCOMPARE(second.Manager()->JobCount(), 0);
        QCOMPARE(State(second, 0), int(DownloadWaiting));
        second.Form()->m_pCbxCheckAllDownload->click();
        // The second dialog has a ticked waiting row, so its stop does have work to do, and the
        // first dialog's job must still survive it.
        second.Form()->pushButton_4->click();
        QCOMPARE(State(first, 0), int(DownloadRunning));
        QCOMPARE(first.Manager()->JobCount(), 1);
        first.Form()->m_pCbxCheckAllDownload->click();
        first.Form()->pushButton_4->click();
        QCOMPARE(first.Manager()->JobCount(), 0);
    }

    // No first report in 25000 ms: the job and its request are dropped without a stop (the
    // channel's replay may be another owner's) and without touching the row, which stays running
    // until the operator stops it; the channel downloads again once its replay is gone.
    void aSilentDownloadIsDroppedAfter25Seconds()
    {
        // Declared before the dialog and so destroyed after it, which keeps the clock in place for
        // the dialog's whole life.
        ManualClock clock;
        DownloadWidget dialog;
        QDownloadMng* manager = dialog.Manager();
        manager->ScheduleTimer()->stop();
        const QDateTime begin = At(m_yesterday, 8, 0, 0);
        PlanRow(dialog, "NVR00004", begin, begin.addSecs(60));
        pembrook::HoldNextAnswer();  // the start's answer, until the job has been dropped
        manager->ScheduleTick();
        QCOMPARE(manager->JobCount(), 1);
        const uint64_t id = dialog.PlanModel()->item(0, 0)->data(DownloadRoleRequest).toULongLong();
        clock.Advance(25000);
        // Two further reads of the clock are awaited because the check must be known to have run
        // after the advance; a count taken straight away would prove nothing.
        QVERIFY(clock.ReadTwiceMore());  // checked at exactly 25000 ms: still waiting
        QCOMPARE(manager->JobCount(), 1);
        pembrook::ClearCallLog();
        // The limit is exclusive: a wait of 25000 ms is allowed, 25001 ms is not. The schedule
        // timer is stopped, so the drop does not depend on ticks.
        clock.Advance(1);
        QVERIFY(QTest::qWaitFor([&] { return manager->JobCount() == 0; }, 20000));
        QVERIFY(!FindRequest(id, false));
        QCOMPARE(State(dialog, 0), int(DownloadRunning));
        QCOMPARE(Status(dialog, 0), Utf8("就绪"));
        QCOMPARE(CountOf("IPNC_StopRePlay"), 0);
        // A row left running without a job is the RunningNoJob case of stopAndClear: the stop
        // button still turns it to stopped, and only then can it be cleared.
        dialog.PlanModel()->item(0, 0)->setCheckState(Qt::Checked);
        dialog.Form()->pushButton_4->click();
        QCOMPARE(State(dialog, 0), int(DownloadStopped));
        dialog.Form()->pushButton_5->click();
        QCOMPARE(dialog.PlanModel()->rowCount(), 0);
        // Result 1 shows that the platform still held the replay. The call also ends it, which the
        // new download of the same channel below needs.
        QCOMPARE(OSTREL_StopRePlay(nullptr, "NVR00004", 0, nullptr), 1);  // the silent replay was kept
        // Its answer, when it comes at last, finds no job.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        // Without this wait the job count would be checked before the released answer had arrived.
        QVERIFY(AnswersDelivered());
        QCOMPARE(manager->JobCount(), 0);

        PlanRow(dialog, "NVR00004", begin, begin.addSecs(60));
        manager->ScheduleTick();
        QVERIFY(QTest::qWaitFor([&] { return Status(dialog, 0) == QLatin1String("0"); }, 20000));
        dialog.Form()->m_pCbxCheckAllDownload->click();
        dialog.Form()->pushButton_4->click();
    }

    // Two planned sections download to two files that the record-file library lists with their
    // recorded times and replays.
    void twoSectionsDownloadAndReadBack()
    {
        pembrook::SetDownloadPace(60);
        DownloadWidget dialog;
        TreeRows tree(QStringLiteral("NVR00001"), {Utf8("通道1"), Utf8("通道2")});
        dialog.SetDevice(tree.Device());
        QTRY_COMPARE_WITH_TIMEOUT(dialog.QueryModel()->rowCount(), 2, 20000);
        dialog.Form()->m_pCbxCheckAllRemote->click();
        dialog.Form()->pushButton_2->click();
        QCOMPARE(dialog.PlanModel()->rowCount(), 2);
        // The schedule timer is left running here, so the rows start by themselves. Both belong to
        // one device and therefore run one after the other within this single wait.
        QVERIFY(QTest::qWaitFor([&] { return State(dialog, 0) == DownloadFinished && State(dialog, 1) == DownloadFinished; },
                                30000));
        QCOMPARE(Status(dialog, 1), QStringLiteral("100"));

        // Read back: each file placed as a recording of its day where the library looks.
        QTemporaryDir root;
        qputenv("TARSEL_RECORD_ROOT", root.path().toUtf8());
        qputenv("TARSEL_DORVALIS_HOME", (root.path() + "/home").toUtf8());
        // The folder joins the device id and the zero-based channel as NVR00001_0, the same name
        // that the library call below is given, with the day beneath it.
        const QString dayFolder = root.path() + "/D/NVR00001_0/" + m_yesterday.toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY(QDir().mkpath(dayFolder));
        for (int row = 0; row < 2; ++row) {
            const QString path = dialog.PlanModel()->item(row, 5)->text();
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // The copy changes only the name and extension, so the library reads exactly the bytes
            // that the download wrote.
            QVERIFY(QFile::copy(path, dayFolder + QStringLiteral("/%1.trec").arg(row)));
        }
        DVL_DATE day{uint16_t(m_yesterday.year()), uint8_t(m_yesterday.month()), uint8_t(m_yesterday.day())};
        RecordSectionList sections{};
        QCOMPARE(DVL_GetRecordDateTimeInfo(u"NVR00001_0", &day, &sections), 1);
        QCOMPARE(sections.nCount, 2);
        const int starts[] = {8, 9};
        // Sections are expected in time order. Each reads back one second short of the end that
        // was asked for: the one up to 08:01:00 ends at 08:00:59.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(int(sections.sections[i].start.wHour), starts[i]);
            QCOMPARE(int(sections.sections[i].start.byMinute), 0);
            QCOMPARE(int(sections.sections[i].end.byMinute), 0);
            QCOMPARE(int(sections.sections[i].end.bySecond), 59);
        }
        // Environment variables belong to the whole process, so they would otherwise stay set for
        // later tests and point at a folder that is removed along with root.
        qunsetenv("TARSEL_RECORD_ROOT");
        qunsetenv("TARSEL_DORVALIS_HOME");
    }

    // The progress cell: a bar for a percentage, the text for a waiting, stopped or failed row.
    void theProgressCellIsABarOrText_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("text");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("50") << "50" << false;
        QTest::newRow("100") << "100" << false;
        QTest::newRow("waiting") << Utf8("就绪") << true;
        QTest::newRow("stopped") << Utf8("用户已停止") << true;
        // The failure text contains a digit, so finding a digit is not enough to take a status for
        // a percentage.
        QTest::newRow("failed") << Utf8("下载失败: errorCode=1") << true;
    }
    void theProgressCellIsABarOrText()
    {
        QFETCH(QString, status);
        QFETCH(bool, text);
        QCOMPARE(TrackDelegate::DrawsAsText(status), text);
        // Seven columns are needed for column 6, the plan's progress column, to exist. Only the
        // status role is filled, so text found in the image cannot come from the display text.
        QStandardItemModel model(1, 7);
        model.setData(model.index(0, 6), status, DownloadRoleStatus);
        TrackDelegate delegate(6);
        QImage image(300, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        {
            // The painter has to be destroyed before the image is read, hence the inner block.
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 6));
        }
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The condition adds 1 for a pixel with much blue and little red and green. The
                // white background fails on its red of 255.
                ink += c.blue() > 200 && c.red() < 120 && c.green() < 90;
            }
        // Counting blue pixels avoids comparing an exact image, which would vary with the fonts. A
        // bar has to stay at 20 or fewer, so its colour must not come near the text's blue.
        QCOMPARE(ink > 20, text);
    }
};

// Creates the application object that the widgets need and runs the slots. The moc include has to
// follow the class, because Q_OBJECT is used in a source file.
QTEST_MAIN(DownloadTest)
#include "DownloadTest.moc"
