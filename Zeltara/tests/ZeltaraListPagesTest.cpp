// The alarm-host list pages over the simulated alarm host, on both roads: the paged reads on
// opening with the host's own lists and with scripted replies (failures, offsets that do not move,
// counts beyond the lines a reply holds), the writes and what the page shows after them.
#include "ZeltaraTestSupport.h"

#include "pages/CGroupZoneDlg.h"
#include "pages/CHomeAutoDlg.h"
#include "pages/CWireLessDevDlg.h"
#include "pages/CZoneBypassDlg.h"
#include "pages/CZoneSettingDlg.h"

#include "platform/TextCodec.h"

#include <QElapsedTimer>

#include <array>

using namespace zeltara_test;

namespace {

// Set once in initTestCase and handed to UseTransport by each test that opens a page. It is 0 only
// until the server is up, and initTestCase fails if it stays so.
int g_alarmServerPort = 0;

// Gives the bytes a name has in GBK, for comparing with the hex a write sends. A Chinese character
// takes two bytes there, so each one becomes four hex digits.
QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(platform::Utf8ToGbk(text.toStdString())); }

// Wraps a body in the envelope that the scripted replies share, with Err as the last element of
// the command. Reply("SetByWay", "", "ERR|02") is a refused write with nothing else in it.
std::string Reply(const std::string& command, const std::string& body, const char* err = "ERR|00") {
    return "<Root><Host><" + command + ">" + body + "<Err>" + err + "</Err></" + command + "></Host></Root>";
}

// Writes the number as given, with no check against the lines that follow. That is how the rows
// below can announce -4 or 2147483647 lines.
std::string Count(const char* name, long long n) {
    return std::string("<") + name + ">S32,0,0|" + std::to_string(n) + "</" + name + ">";
}

// A GetByWay reply: Total, Ln and flat lines of state values.
std::string ByWay(int total, long long ln, const std::vector<int>& values, int first = 0, const char* err = "ERR|00") {
    // Ln comes from the caller and not from values.size(), so a reply can claim more lines than it
    // holds, or fewer.
    std::string body = Count("Total", total) + Count("Ln", ln);
    for (size_t i = 0; i < values.size(); ++i) {
        // A line's name is its place within the page, counted from 0. With first = 3 the values
        // become L3, L4 and so on, and L0 to L2 are missing from the reply.
        const std::string name = "L" + std::to_string(first + int(i));
        body += "<" + name + ">S32,0,255|" + std::to_string(values[i]) + "</" + name + ">";
    }
    return Reply("GetByWay", body, err);
}

// A GetSwitchInfo reply of lines with a name (hex of "100", "101"...), times and status 0; short
// lines hold only their on time (the rest reads as empty, the status as 0), so that twenty fit.
std::string SwitchInfo(int total, long long ln, int lines, bool shortLines = false) {
    // Total and Ln are independent of the number of lines written, as in ByWay, so SwitchInfo(4,
    // 4, 1) announces four lines and holds one.
    std::string body = Count("Total", total) + Count("Ln", ln);
    for (int i = 0; i < lines; ++i) {
        const std::string name = "L" + std::to_string(i);
        body += "<" + name + ">";
        if (!shortLines) body += "<Name>GBA,16|" + QByteArray::number(100 + i).toHex().toStdString() + "</Name>";
        body += "<Open>HMA,5|08:00</Open>";
        if (!shortLines) body += "<Close>HMA,5|09:00</Close><Status>S32,0,3|0</Status>";
        body += "</" + name + ">";
    }
    return Reply("GetSwitchInfo", body);
}

// Flattens the list to one "number,zone,state" text per row, so that a whole list is compared at
// once and a mismatch prints readable rows.
QStringList Rows(CZoneBypassDlg* page) {
    QStringList rows;
    zvListCtrl& list = page->List();
    for (int r = 0; r < list.GetItemCount(); ++r)
        rows << QString::fromStdWString(
            (list.GetItemText(r, 0) + L"," + list.GetItemText(r, 1) + L"," + list.GetItemText(r, 2)).str());
    return rows;
}

// Builds the expected rows in the form Rows returns. The first of each pair is the running number
// in the list and the second the zone, so {2, 12} means that zone 12 stands in the second row.
QStringList Listed(std::initializer_list<std::pair<int, int>> rows) {
    QStringList out;
    for (const auto& [n, zone] : rows) out << QString("%1,%2,%3").arg(n).arg(zone).arg(Lang(CZoneBypassDlg::kBypassedText));
    return out;
}

// Joins the offsets of the logged requests of one command in the order they were sent, type prefix
// included, such as "S32,0,0|0 S32,0,0|32". One string thus checks the number of requests, their
// order and any repeat. The 8 is the length of the opening tag, so each request of that command
// must carry an Offset.
QString Offsets(const std::string& command) {
    QStringList offsets;
    for (const std::string& r : Requests(command)) {
        const QString text = QString::fromStdString(r);
        const int start = text.indexOf("<Offset>") + 8;
        offsets << text.mid(start, text.indexOf("</Offset>") - start);
    }
    return offsets.join(' ');
}

// A GetZone reply of lines with type, voice and a name in hex; held lines may be fewer than Ln.
std::string Zones(long long ln, std::vector<std::array<std::string, 3>> lines, const char* err = "ERR|00") {
    // This reply has no Total, unlike the other lists. The fields are texts so that a row can also
    // give a type the box has no entry for.
    std::string body = Count("Ln", ln);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string name = "L" + std::to_string(i);
        body += "<" + name + "><Type>TYP,NONE|" + lines[i][0] + "</Type><Voice>TYP,NONE|" + lines[i][1] +
                "</Voice><Name>GBA,30|" + lines[i][2] + "</Name></" + name + ">";
    }
    return Reply("GetZone", body, err);
}

// A GetOverlapZone reply: Total, Ln and lines of two zones and a time.
std::string Overlaps(int total, long long ln, std::vector<std::array<int, 3>> lines, const char* err = "ERR|00") {
    // As in the other builders, Total and Ln need not agree with the lines, so one line can stand
    // under an Ln of 2147483647.
    std::string body = Count("Total", total) + Count("Ln", ln);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string name = "L" + std::to_string(i);
        body += "<" + name + "><Zone1>S32,1,64|" + std::to_string(lines[i][0]) + "</Zone1><Zone2>S32,1,64|" +
                std::to_string(lines[i][1]) + "</Zone2><Time>S32,0,255|" + std::to_string(lines[i][2]) + "</Time></" +
                name + ">";
    }
    return Reply("GetOverlapZone", body, err);
}

// A wireless read reply: Total, Offset, Ln and flat code lines.
std::string Codes(const char* command, int total, int offset, long long ln, const std::vector<std::string>& codes,
                  const char* err = "ERR|00") {
    // The codes are passed on as they are. Short marks such as "a" and "b" are enough for a test
    // to tell which line ended up at which number.
    std::string body = Count("Total", total) + "<Offset>S32,0,0|" + std::to_string(offset) + "</Offset>" + Count("Ln", ln);
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string name = "L" + std::to_string(i);
        body += "<" + name + ">STR,9|" + codes[i] + "</" + name + ">";
    }
    return Reply(command, body, err);
}

// Like Offsets, but over all commands in the order the host logged them, which shows that one kind
// of device is read after another. It takes an Offset from each logged request, so use it while
// the log holds nothing but reads.
QString Chain() {
    QStringList chain;
    for (const pembrook::AlarmHostRequest& r : pembrook::AlarmHostRequests()) {
        const QString text = QString::fromStdString(r.text);
        const int start = text.indexOf("<Offset>") + 8;
        chain << QString::fromStdString(r.command) + " " + text.mid(start, text.indexOf("</Offset>") - start);
    }
    return chain.join(", ");
}

// Gives a test one row per transport. Data functions with further columns loop over {0, 1}
// themselves, because each of their cases must run on both.
void AddTransports() {
    QTest::addColumn<int>("transport");
    QTest::newRow("transport 0") << 0;
    QTest::newRow("transport 1") << 1;
}

}  // namespace

// One server runs for the whole class, and each test opens a page, which starts that page's reads
// by itself. The tests then compare three things: the requests the host logged, what the page
// shows, and the message boxes collected in Boxes(). Since replies arrive later, a result is first
// polled with QTRY_COMPARE and then checked again after AnswersRead(), which would expose a
// request too many.
class ZeltaraListPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A failure in initTestCase makes Qt Test leave out all test functions, so none of them
        // runs against port 0.
        g_alarmServerPort = StartWorld();
        QVERIFY(g_alarmServerPort > 0);
    }
    void cleanupTestCase() {
        pembrook::StopAlarmServer();
        OSTREL_UnInit();
    }
    // Qt Test calls this before each data row too, not just before each function. Boxes, scripted
    // replies, page size and request log are global, so anything left by one row would otherwise
    // show up in the next.
    void init() {
        Boxes().clear();
        pembrook::ScriptAlarmHostReplyTexts({});
        // Undoes the page size of 1 that zoneSettingsNumberZonesByTheLinesStored sets.
        pembrook::SetAlarmHostListPageSize(0);
        pembrook::ClearAlarmHostRequests();
        std::string error;
        // Loads the world afresh because the tests write to it: zone 40 bypassed by one row would
        // otherwise already be listed when the next row begins.
        QVERIFY2(pembrook::LoadWorldText(kWorld, "zeltara.json", &error), error.c_str());
    }

    // --- Zone bypass --------------------------------------------------------------------------

    void bypassListsTheHostsBypassedZonesAndBypassesZone40_data() { AddTransports(); }
    void bypassListsTheHostsBypassedZonesAndBypassesZone40() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CZoneBypassDlg);
        auto* page = open.As<CZoneBypassDlg>();
        QCOMPARE(open.Selection(CZoneBypassDlg::kZoneBox), 0);
        QCOMPARE(page->List().GetRowHeightSetting(), 24);
        // The second offset is the first one plus the 32 lines already received. The requests are
        // polled before the rows, since a request is logged before its answer has reached the
        // page.
        QTRY_COMPARE_WITH_TIMEOUT(Offsets("GetByWay"), QString("S32,0,0|0 S32,0,0|32"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Rows(page), Listed({{1, 3}, {2, 12}, {3, 27}}), 10000);
        // At once, as an operator may: the list's last page can still be on its way.
        pembrook::ClearAlarmHostRequests();
        // The box counts from 0, so entry 39 is zone 40, and the same 39 goes out as Pos.
        open.Pick(CZoneBypassDlg::kZoneBox, 39);
        open.Command(CZoneBypassDlg::kBypass);
        // The comparison is with a vector of exactly one text, so a second box would fail it as
        // well.
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CZoneBypassDlg::kDoneText)}, 10000);
        QVERIFY(QString::fromStdString(Requests("SetByWay")[0]).contains("<Pos>S32,1,1|39</Pos><En>BOL|T</En><Err/>"));
        QTRY_COMPARE_WITH_TIMEOUT(Rows(page), Listed({{1, 3}, {2, 12}, {3, 27}, {4, 40}}), 10000);
        QCOMPARE(Offsets("GetByWay"), QString("S32,0,0|0 S32,0,0|32"));  // read again from the start
        // Entry 2 is zone 3, the first of the rows listed.
        open.Pick(CZoneBypassDlg::kZoneBox, 2);
        open.Command(CZoneBypassDlg::kRestore);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 2, 10000);
        QVERIFY(QString::fromStdString(Requests("SetByWay")[1]).contains("<Pos>S32,1,1|2</Pos><En>BOL|F</En>"));
        // The running numbers are given anew on each read: with zone 3 gone, zone 12 moves from
        // row 2 to row 1.
        QTRY_COMPARE_WITH_TIMEOUT(Rows(page), Listed({{1, 12}, {2, 27}, {3, 40}}), 10000);
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "ByWay", 2, "")), QString("S32,0,255|1"));
    }

    // Each row gives the host's replies in order, the offsets the page must ask for, and the rows
    // it must end up with. An empty row list means that nothing is listed.
    void bypassReadsScriptedPages_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<std::vector<std::string>>("replies");
        QTest::addColumn<QString>("offsets");
        QTest::addColumn<QStringList>("rows");
        for (int t : {0, 1}) {
            // Zone numbers are line numbers plus one. The values 5, 5, 7 and 13 stand in L1, L4,
            // L5 and L7, which lists zones 2, 5, 6 and 8; the values 0, 1 and 4 do not list a
            // zone.
            QTest::addRow("transport %d: values 0,5,1,4,5,7,0,13", t)
                << t << std::vector<std::string>{ByWay(8, 8, {0, 5, 1, 4, 5, 7, 0, 13})} << "S32,0,0|0"
                << Listed({{1, 2}, {2, 5}, {3, 6}, {4, 8}});
            QTest::addRow("transport %d: negative, 1 and 4 are not listed", t)
                << t << std::vector<std::string>{ByWay(3, 3, {-3, 1, 4})} << "S32,0,0|0" << QStringList();
            // L0 of the second page is zone 32 + 0 + 1 = 33, so the page's offset must be added to
            // the line number. After it 32 + 28 = 60 reaches Total, and no third request follows.
            QTest::addRow("transport %d: Total 60, Ln 32 then 28", t)
                << t << std::vector<std::string>{ByWay(60, 32, {5}), ByWay(60, 28, {7})} << "S32,0,0|0 S32,0,0|32"
                << Listed({{1, 1}, {2, 33}});
            // The refused reply carries a line with value 5 all the same. It must not be listed,
            // so Err has to be looked at before the lines.
            QTest::addRow("transport %d: Err 01 first sends nothing more", t)
                << t << std::vector<std::string>{ByWay(60, 32, {5}, 0, "ERR|01")} << "S32,0,0|0" << QStringList();
            // The failed reply leaves the offset at 32 and its line is dropped, so the third reply
            // lists zone 33 once. A failure is only asked again when an earlier page has
            // succeeded.
            QTest::addRow("transport %d: one failure in the middle is asked again", t)
                << t << std::vector<std::string>{ByWay(60, 32, {5}), ByWay(60, 28, {5}, 0, "ERR|01"), ByWay(60, 28, {5})}
                << "S32,0,0|0 S32,0,0|32 S32,0,0|32" << Listed({{1, 1}, {2, 33}});
            // Counts of 0, 0 and -4 all leave the offset where it is. The limit of three keeps
            // such a host from being asked forever; the fourth reply would list zone 1 and must
            // stay unused.
            QTest::addRow("transport %d: three replies without a line end the read", t)
                << t << std::vector<std::string>{ByWay(60, 0, {}), ByWay(60, 0, {}), ByWay(60, -4, {}), ByWay(60, 8, {5})}
                << "S32,0,0|0 S32,0,0|0 S32,0,0|0" << QStringList();
            // The two lines are L3 and L4 although Ln says nine. Lines are looked up by name, so
            // they are zones 4 and 5 and not 1 and 2.
            QTest::addRow("transport %d: Ln beyond the lines held lists only those", t)
                << t << std::vector<std::string>{ByWay(9, 9, {5, 5}, 3)} << "S32,0,0|0" << Listed({{1, 4}, {2, 5}});
            // The count passes Total 60 at once, so the read ends after one request. Only the line
            // that is really there is listed, and the offset must not wrap round to a negative
            // number.
            QTest::addRow("transport %d: Ln 2^31-1", t)
                << t << std::vector<std::string>{ByWay(60, 2147483647, {13})} << "S32,0,0|0" << Listed({{1, 1}});
        }
    }
    void bypassReadsScriptedPages() {
        QFETCH(int, transport);
        QFETCH(std::vector<std::string>, replies);
        QFETCH(QString, offsets);
        QFETCH(QStringList, rows);
        UseTransport(transport, g_alarmServerPort);
        // Must come before the page is made, because opening it already sends the first read.
        pembrook::ScriptAlarmHostReplyTexts(replies);
        QElapsedTimer timer;
        timer.start();
        OpenPage open(new CZoneBypassDlg);
        QTRY_COMPARE_WITH_TIMEOUT(Offsets("GetByWay"), offsets, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Rows(open.As<CZoneBypassDlg>()), rows, 10000);
        QVERIFY(open.AnswersRead());
        // By now the page has had its chance to send more, so an extra request would make the
        // joined offsets longer.
        QCOMPARE(Offsets("GetByWay"), offsets);  // and nothing after
        QCOMPARE(Rows(open.As<CZoneBypassDlg>()), rows);
    }

    void bypassFailureShowsNothingAndKeepsTheList_data() { AddTransports(); }
    void bypassFailureShowsNothingAndKeepsTheList() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CZoneBypassDlg);
        QTRY_COMPARE_WITH_TIMEOUT(Rows(open.As<CZoneBypassDlg>()).size(), 3, 10000);
        QVERIFY(open.AnswersRead());  // the read's last page may still be on its way: the scripted reply is the bypass's
        pembrook::ClearAlarmHostRequests();
        // A scripted reply goes to whichever request comes next, so it is set only when the reads
        // are over.
        pembrook::ScriptAlarmHostReplyTexts({Reply("SetByWay", "", "ERR|02")});
        // No zone was picked, so the box still stands on entry 0, and Pos 0 is expected below.
        open.Command(CZoneBypassDlg::kBypass);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetByWay").size()), 1, 10000);
        QVERIFY(QString::fromStdString(Requests("SetByWay")[0]).contains("<Pos>S32,1,1|0</Pos><En>BOL|T</En>"));
        QVERIFY(open.AnswersRead());
        // On failure the texts of the boxes are printed, which tells more than the bare condition.
        QVERIFY2(Boxes().empty(), qPrintable(QStringList(Boxes().begin(), Boxes().end()).join(" | ")));
        // Only a successful write reads the list again. The log was cleared before the command, so
        // any GetByWay in it would come from the failure.
        QVERIFY(Requests("GetByWay").empty());
        QCOMPARE(Rows(open.As<CZoneBypassDlg>()).size(), 3);
    }

    // --- Home automation ----------------------------------------------------------------------

    void homeAutomationShowsTheHostsSwitches_data() { AddTransports(); }
    void homeAutomationShowsTheHostsSwitches() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CHomeAutoDlg);
        auto* page = open.As<CHomeAutoDlg>();
        // The reply cannot have been handled yet, as the event loop has not run since the page was
        // opened by this test.
        QCOMPARE(page->ShownIcon(0), CHomeAutoDlg::kUnknownIcon);  // before any reply
        QTRY_COMPARE_WITH_TIMEOUT(Offsets("GetSwitchInfo"), QString("S32,0,0|0 S32,0,0|5 S32,0,0|10 S32,0,0|15"), 10000);
        // The offsets above only prove that the last request went out. Row 15 is filled by its
        // reply, so its icon shows that the whole read has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(page->ShownIcon(15), CHomeAutoDlg::kOffIcon, 10000);
        // The edits come in threes per row: name at 1001 + 3 * row, on time at 1002 + 3 * row and
        // off time at 1003 + 3 * row. The 1001 + 3 * 3 below is the name in the fourth row.
        QCOMPARE(open.Text(1001), QString("客厅灯"));
        QCOMPARE(open.Text(1002), QString("18:30"));
        QCOMPARE(open.Text(1003), QString("23:00"));
        QCOMPARE(open.Text(1001 + 3 * 3), QString("fan"));
        const int icons[] = {CHomeAutoDlg::kOnIcon, CHomeAutoDlg::kOffIcon, CHomeAutoDlg::kUnknownIcon,
                             CHomeAutoDlg::kUnknownIcon, CHomeAutoDlg::kOffIcon};
        for (int row = 0; row < 5; ++row) QCOMPARE(page->ShownIcon(row), icons[row]);
        // The box of row k has the id 1049 + k. It stays on its empty entry after the read, since
        // the state is shown by the icon and the box only says what a save shall switch.
        for (int k = 0; k < CHomeAutoDlg::kRows; ++k) QCOMPARE(open.Selection(1049 + k), 0);
    }

    void homeAutomationSavesARowAndSwitchesIt_data() { AddTransports(); }
    void homeAutomationSavesARowAndSwitchesIt() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CHomeAutoDlg);
        auto* page = open.As<CHomeAutoDlg>();
        // The whole read must be in before the log is cleared, or a late page request would look
        // like a result of the save.
        QTRY_COMPARE_WITH_TIMEOUT(page->ShownIcon(15), CHomeAutoDlg::kOffIcon, 10000);
        pembrook::ClearAlarmHostRequests();
        // Row 2: a name, a time without a colon: 302519, "00:00", nothing sent.
        open.SetText(1004, " abc ");
        open.SetText(1005, "0800");
        // The Save button of row k has the id 1030 + k, so this one belongs to the second row,
        // whose edits are 1004 to 1006.
        open.Command(1031);
        // Compared without waiting: the time is checked in the page before anything is sent, so
        // the box is there when Command returns.
        QCOMPARE(Boxes(), std::vector<QString>{Lang(CHomeAutoDlg::kWrongTimeText)});
        QCOMPARE(open.Text(1005), QString("00:00"));
        // The on time is "00:00" by now and passes, so this save gets as far as the off time and
        // resets that one.
        open.SetText(1006, "9");
        open.Command(1031);
        QCOMPARE(open.Text(1006), QString("00:00"));
        QVERIFY(open.AnswersRead());
        QVERIFY(pembrook::AlarmHostRequests().empty());
        Boxes().clear();
        // Entry 2 (on): SetSwitchInfo, then OpSwitch "BOL|T", then 30130.
        ::SendMessage(open.Control(1050), CB_SETCURSEL, 2, 0);
        open.Command(1031);
        // One box for two writes: the saved text appears after the OpSwitch reply and not after
        // the SetSwitchInfo reply as well.
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        QCOMPARE(int(Requests("SetSwitchInfo").size()), 1);
        // Pos counts from 0, so the second row is 1. The name " abc " is trimmed and goes out as
        // hex, 616263.
        QVERIFY(QString::fromStdString(Requests("SetSwitchInfo")[0])
                    .contains("<Pos>S32,0,0|1</Pos><Name>GBA,16|616263</Name><Open>HMA,5|00:00</Open><Close>HMA,5|00:00</Close><Err/>"));
        QCOMPARE(int(Requests("OpSwitch").size()), 1);
        QVERIFY(QString::fromStdString(Requests("OpSwitch")[0]).contains("<Pos>S32,0,255|1</Pos><En>BOL|T</En><Err/>"));
        // The icon changed without another read of the list; it follows from the reply to
        // OpSwitch.
        QCOMPARE(page->ShownIcon(1), CHomeAutoDlg::kOnIcon);
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "SwitchInfo", 1, "Name")), QString("GBA,16|616263"));
        QCOMPARE(open.Selection(1050), 2);  // kept after the operation
        // The empty entry: SetSwitchInfo alone, 30130 on its reply; a blank name goes out empty.
        Boxes().clear();
        // Row 16 has the edits 1046 to 1048 and the Save button 1045. Its box was never touched,
        // so it stands on the empty entry.
        open.SetText(1001 + 3 * 15, "   ");
        open.SetText(1002 + 3 * 15, ":");
        // Both times go out as typed, since they contain a colon. The texts turned back above,
        // "0800" and "9", have none.
        open.SetText(1003 + 3 * 15, "25:61");
        open.Command(1045);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        QVERIFY(QString::fromStdString(Requests("SetSwitchInfo")[1])
                    .contains("<Pos>S32,0,0|15</Pos><Name>GBA,16|</Name><Open>HMA,5|:</Open><Close>HMA,5|25:61</Close>"));
        QVERIFY(open.AnswersRead());
        // The log was not cleared, so the count of 1 is still the operation of the second row.
        QCOMPARE(int(Requests("OpSwitch").size()), 1);
        // Entry 1 (off) with a failed write: nothing shown, no OpSwitch, and the next save replaces it.
        Boxes().clear();
        ::SendMessage(open.Control(1049), CB_SETCURSEL, 1, 0);
        // Only the next reply fails, so the second save below gets a normal answer from the host.
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
        open.Command(1030);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetSwitchInfo").size()), 3, 10000);
        QVERIFY(open.AnswersRead());
        QVERIFY(Boxes().empty());
        QCOMPARE(int(Requests("OpSwitch").size()), 1);
        // The same command with nothing entered anew: the failed save must leave no state behind
        // that blocks or alters this one.
        open.Command(1030);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QVERIFY(QString::fromStdString(Requests("OpSwitch")[1]).contains("<Pos>S32,0,255|0</Pos><En>BOL|F</En>"));
        // The host's list had this row switched on, so the off icon proves that the operation took
        // effect on the page.
        QCOMPARE(page->ShownIcon(0), CHomeAutoDlg::kOffIcon);
    }

    // Two counts are needed because a line that Ln announces but the reply lacks still reaches its
    // row: it leaves the text empty and sets the off icon. A row that no line reached keeps the
    // unknown icon.
    void homeAutomationReadsScriptedPages_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<std::vector<std::string>>("replies");
        QTest::addColumn<QString>("offsets");
        QTest::addColumn<int>("filledRows");   // rows showing a line's on time
        QTest::addColumn<int>("touchedRows");  // rows a line reached (missing ones empty, status 0)
        for (int t : {0, 1}) {
            QTest::addRow("transport %d: Total 12, Ln 8 then 4", t)
                << t << std::vector<std::string>{SwitchInfo(12, 8, 8), SwitchInfo(12, 4, 4)} << "S32,0,0|0 S32,0,0|8" << 12 << 12;
            QTest::addRow("transport %d: Err 01 first sends nothing more", t)
                << t << std::vector<std::string>{Reply("GetSwitchInfo", Count("Total", 12) + Count("Ln", 0), "ERR|01")}
                << "S32,0,0|0" << 0 << 0;
            // Twenty lines arrive for sixteen rows. L16 to L19 must be dropped and not written to
            // controls beyond the last row.
            QTest::addRow("transport %d: lines past the sixteenth row are ignored", t)
                << t << std::vector<std::string>{SwitchInfo(20, 20, 20, true)} << "S32,0,0|0" << 16 << 16;
            // Two lines are held, so two rows show a time. The announced rest fills the other
            // fourteen with empty text and status 0 and stops at the sixteenth row.
            QTest::addRow("transport %d: Ln 2^31-1", t)
                << t << std::vector<std::string>{SwitchInfo(16, 2147483647, 2)} << "S32,0,0|0" << 2 << 16;
            // The fourth reply would fill four rows, so the expected 0 also shows that it was not
            // asked for.
            QTest::addRow("transport %d: three replies without a line end the read", t)
                << t << std::vector<std::string>{SwitchInfo(12, 0, 0), SwitchInfo(12, 0, 0), SwitchInfo(12, 0, 0), SwitchInfo(12, 4, 4)}
                << "S32,0,0|0 S32,0,0|0 S32,0,0|0" << 0 << 0;
            // The repeated request keeps offset 8, so the last four lines land in rows 9 to 12,
            // and no row is skipped.
            QTest::addRow("transport %d: one failure in the middle is asked again", t)
                << t
                << std::vector<std::string>{SwitchInfo(12, 8, 8), Reply("GetSwitchInfo", Count("Total", 12), "ERR|01"),
                                            SwitchInfo(12, 4, 4)}
                << "S32,0,0|0 S32,0,0|8 S32,0,0|8" << 12 << 12;
            // Rows 2 to 4 have no line in the reply and come out empty with the off icon, while
            // row 5 and those after it are untouched.
            QTest::addRow("transport %d: Ln beyond the lines held empties their rows", t)
                << t << std::vector<std::string>{SwitchInfo(4, 4, 1)} << "S32,0,0|0" << 1 << 4;
        }
    }
    void homeAutomationReadsScriptedPages() {
        QFETCH(int, transport);
        QFETCH(std::vector<std::string>, replies);
        QFETCH(QString, offsets);
        QFETCH(int, filledRows);
        QFETCH(int, touchedRows);
        UseTransport(transport, g_alarmServerPort);
        pembrook::ScriptAlarmHostReplyTexts(replies);
        OpenPage open(new CHomeAutoDlg);
        QTRY_COMPARE_WITH_TIMEOUT(Offsets("GetSwitchInfo"), offsets, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(Offsets("GetSwitchInfo"), offsets);
        auto* page = open.As<CHomeAutoDlg>();
        for (int k = 0; k < CHomeAutoDlg::kRows; ++k) {
            // The on time is compared because the short lines hold nothing else. An empty text
            // alone cannot tell a missing line from a row never reached; the icon in the next
            // check does.
            QCOMPARE(open.Text(1002 + 3 * k), k < filledRows ? QString("08:00") : QString());
            QCOMPARE(page->ShownIcon(k), k < touchedRows ? CHomeAutoDlg::kOffIcon : CHomeAutoDlg::kUnknownIcon);
        }
    }

    // The row column is the row expected to change, counted from 0, or -1 for none; with -1 the
    // icon column is not used.
    void homeAutomationOpSwitchReplies_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("icon");
        for (int t : {0, 1}) {
            // The reply's Pos counts from 0, so Pos 3 is the fourth row.
            QTest::addRow("transport %d: Pos 3, Status 0: icon 1046 in row 4", t) << t << 3 << 0 << 3 << int(CHomeAutoDlg::kOffIcon);
            QTest::addRow("transport %d: Status 3: icon 1048", t) << t << 3 << 3 << 3 << int(CHomeAutoDlg::kUnknownIcon);
            // Row 1 shows the on icon from the host's list. A status outside the known ones must
            // leave it so, hence the on icon is what is expected.
            QTest::addRow("transport %d: Status 7 changes nothing", t) << t << 0 << 7 << 0 << int(CHomeAutoDlg::kOnIcon);
            // 16 is the first number past the last row, 15, and the -1 below is the first before
            // row 0. Neither may be used as an index.
            QTest::addRow("transport %d: Pos 16 changes no row", t) << t << 16 << 0 << -1 << 0;
            QTest::addRow("transport %d: Pos -1 changes no row", t) << t << -1 << 0 << -1 << 0;
        }
    }
    void homeAutomationOpSwitchReplies() {
        QFETCH(int, transport);
        QFETCH(int, pos);
        QFETCH(int, status);
        QFETCH(int, row);
        QFETCH(int, icon);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CHomeAutoDlg);
        auto* page = open.As<CHomeAutoDlg>();
        QTRY_COMPARE_WITH_TIMEOUT(page->ShownIcon(15), CHomeAutoDlg::kOffIcon, 10000);
        // The icons differ from row to row after the read, so each one is noted to prove that the
        // others stay as they were.
        int before[CHomeAutoDlg::kRows];
        for (int k = 0; k < CHomeAutoDlg::kRows; ++k) before[k] = page->ShownIcon(k);
        // A save with an entry chosen makes two requests, so there are two replies in that order.
        // They are set after the read has finished, or the read would use them up.
        pembrook::ScriptAlarmHostReplyTexts({Reply("SetSwitchInfo", ""),
                                             Reply("OpSwitch", "<Pos>S32,0,255|" + std::to_string(pos) +
                                                                   "</Pos><Status>S32,0,3|" + std::to_string(status) + "</Status>")});
        ::SendMessage(open.Control(1049), CB_SETCURSEL, 1, 0);
        open.Command(1030);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        // The row saved is the first, but the one that changes is the one named in the reply. With
        // Pos 3, row 0 therefore keeps its on icon although it was told to switch off.
        for (int k = 0; k < CHomeAutoDlg::kRows; ++k) QCOMPARE(page->ShownIcon(k), k == row ? icon : before[k]);
    }
    // --- Zone settings ------------------------------------------------------------------------

    void zoneSettingsReadTwentyTimesAndWriteAZone_data() { AddTransports(); }
    void zoneSettingsReadTwentyTimesAndWriteAZone() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CZoneSettingDlg);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("GetZone").size()), 20, 30000);  // twenty requests in turn
        QStringList expected;
        // Two zones come with each reply, so the offsets run 0, 2, 4 up to 38 and cover 40 zones.
        for (int n = 0; n < 20; ++n) expected << QString("S32,0,0|%1").arg(2 * n);
        QCOMPARE(Offsets("GetZone"), expected.join(' '));
        QVERIFY(open.AnswersRead());
        QCOMPARE(int(Requests("GetZone").size()), 20);
        // Entry 0 of this box is the empty one, so here the index equals the zone number, unlike
        // in the bypass page.
        open.Pick(CZoneSettingDlg::kZoneBox, 5);
        QCOMPARE(open.Text(CZoneSettingDlg::kNameEdit), QString("客厅"));
        QCOMPARE(open.Selection(CZoneSettingDlg::kTypeBox), 3);
        QCOMPARE(open.Selection(CZoneSettingDlg::kVoiceBox), 2);
        open.Pick(CZoneSettingDlg::kZoneBox, 0);  // the empty entry clears the name only
        QCOMPARE(open.Text(CZoneSettingDlg::kNameEdit), QString());
        QCOMPARE(open.Selection(CZoneSettingDlg::kTypeBox), 3);
        // Checked only later: SetZone is counted once after the next save, so a request from this
        // one would make it two.
        open.Command(CZoneSettingDlg::kSave);  // no zone: nothing
        open.Pick(CZoneSettingDlg::kZoneBox, 5);
        // 200 characters make 400 bytes in GBK and 800 hex digits. The name has to go out whole,
        // whatever the 30 in its type prefix says.
        const QString longName(200, QChar(u'区'));
        open.SetText(CZoneSettingDlg::kNameEdit, " " + longName + " ");
        ::SendMessage(open.Control(CZoneSettingDlg::kVoiceBox), CB_SETCURSEL, WPARAM(-1), 0);
        // The voice box has no selection now, and its index goes out as it is: -1.
        open.Command(CZoneSettingDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        QCOMPARE(int(Requests("SetZone").size()), 1);
        const QString hex = QString::fromLatin1(Gbk(longName).toHex());
        QCOMPARE(hex.size(), 800);
        // Zone 5 is Pos 4, and the blanks around the name are gone while the name itself is
        // complete.
        QVERIFY(QString::fromStdString(Requests("SetZone")[0])
                    .contains("<Pos>S32,0,0|4</Pos><Type>TYP,NONE|3</Type><Voice>TYP,NONE|-1</Voice><Name>GBA,30|" + hex +
                              "</Name><Err/>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Zone", 4, "Name")), "GBA,30|" + hex);
        // Going to another zone and back makes the page fill its controls from the cache; without
        // it the edit would just show what was typed.
        open.Pick(CZoneSettingDlg::kZoneBox, 1);
        open.Pick(CZoneSettingDlg::kZoneBox, 5);  // the cache took what was sent
        QCOMPARE(open.Text(CZoneSettingDlg::kNameEdit), longName);
        QCOMPARE(open.Selection(CZoneSettingDlg::kVoiceBox), -1);
    }

    // GetZone replies are numbered by how many lines were stored before them and not by the offset
    // asked for. These rows show where the names land when replies fail or announce more lines
    // than they hold.
    void zoneSettingsNumberZonesByTheLinesStored_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<std::vector<std::string>>("replies");
        QTest::addColumn<QStringList>("names");  // the cached names of zones 1, 2 ...
        // Each array holds type, voice and name. The names are hex and stay so in the cache, which
        // is why the expected names are "61" and not "a".
        const std::array<std::string, 3> a{"1", "1", "61"}, b{"2", "0", "62"}, c{"9", "2", "63"}, d{"0", "0", "64"};
        for (int t : {0, 1}) {
            // Three lines take zones 1 to 3, so the two of the next reply become zones 4 and 5.
            QTest::addRow("transport %d: Ln 3, then 2", t)
                << t << std::vector<std::string>{Zones(3, {a, b, c}), Zones(2, {d, a})} << QStringList{"61", "62", "63", "64", "61"};
            // The lines of the refused reply are not stored and take up no numbers, so c and d
            // from the third reply become zones 3 and 4.
            QTest::addRow("transport %d: a failed second reply shifts the numbering", t)
                << t << std::vector<std::string>{Zones(2, {a, b}), Zones(2, {c, d}, "ERR|01"), Zones(2, {c, d})}
                << QStringList{"61", "62", "63", "64"};
            // The two missing lines still count: zones 2 and 3 are stored with empty texts, and
            // the next reply begins at zone 4.
            QTest::addRow("transport %d: Ln beyond the lines held stores empty texts", t)
                << t << std::vector<std::string>{Zones(3, {a}), Zones(1, {b})} << QStringList{"61", "", "", "62"};
            // The first reply uses up all 40 numbers, so the line of the second finds no place and
            // zone 2 stays empty.
            QTest::addRow("transport %d: Ln 2^31-1 fills zones 1 to 40 and no more", t)
                << t << std::vector<std::string>{Zones(2147483647, {a}), Zones(1, {b})} << QStringList{"61", "", ""};
        }
    }
    void zoneSettingsNumberZonesByTheLinesStored() {
        QFETCH(int, transport);
        QFETCH(std::vector<std::string>, replies);
        QFETCH(QStringList, names);
        UseTransport(transport, g_alarmServerPort);
        pembrook::SetAlarmHostListPageSize(1);  // later replies: one line each from the host
        pembrook::ScriptAlarmHostReplyTexts(replies);
        QElapsedTimer timer;
        timer.start();
        OpenPage open(new CZoneSettingDlg);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("GetZone").size()), 20, 30000);  // twenty requests in turn
        QVERIFY(open.AnswersRead());
        auto* page = open.As<CZoneSettingDlg>();
        // The first argument of Cached picks the field in the order of the arrays above: 0 is the
        // type and 2 the name.
        for (int z = 1; z <= names.size(); ++z) QCOMPARE(QString::fromStdWString(page->Cached(2, uint32_t(z))), names[z - 1]);
        // Three names are expected in the row with the huge Ln alone; the other rows have four or
        // five, so the length serves to recognise it.
        if (names.size() == 3) {  // the count saturated: zones 2 to 40 empty, nothing past them
            QCOMPARE(QString::fromStdWString(page->Cached(0, 40)), QString());
            QCOMPARE(QString::fromStdWString(page->Cached(0, 2)), QString());
            open.Pick(CZoneSettingDlg::kZoneBox, 40);
            QCOMPARE(open.Selection(CZoneSettingDlg::kTypeBox), 0);  // an empty type shows entry 0
        }
        open.Pick(CZoneSettingDlg::kZoneBox, 3);
        // Five names mark the first case, where zone 3 is c with type 9. The box has no such
        // entry, so nothing is selected, unlike an empty type, which selects entry 0.
        if (names.size() == 5) QCOMPARE(open.Selection(CZoneSettingDlg::kTypeBox), -1);  // cached type 9
    }

    // --- Overlapped zones ---------------------------------------------------------------------

    void overlappedZonesReadPagesAndSaveAnEntry_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<std::vector<std::string>>("replies");
        QTest::addColumn<QString>("offsets");
        QTest::addColumn<int>("stored");
        for (int t : {0, 1}) {
            // With no script the host answers from its own list. Here the offset also appears in
            // the type prefix, as in S32,4,4|4, while the lists above send S32,0,0 each time.
            QTest::addRow("transport %d: the host's eight entries", t) << t << std::vector<std::string>{}
                                                                        << "S32,0,0|0 S32,4,4|4" << 8;
            QTest::addRow("transport %d: Total 3, Ln 2 then Ln 1", t)
                << t << std::vector<std::string>{Overlaps(3, 2, {{1, 2, 30}, {3, 4, 40}}), Overlaps(3, 1, {{5, 6, 50}})}
                << "S32,0,0|0 S32,2,2|2" << 3;
            // With Total 0 a reply without lines is a finished read and is not asked again, in
            // contrast to the next row, where Total is 3.
            QTest::addRow("transport %d: Total 0 completes at once", t)
                << t << std::vector<std::string>{Overlaps(0, 0, {})} << "S32,0,0|0" << 0;
            // A refused reply among the empty ones counts towards the same limit of three, and the
            // fourth reply stays unused.
            QTest::addRow("transport %d: three replies without a line end the read", t)
                << t
                << std::vector<std::string>{Overlaps(3, 0, {}), Overlaps(3, 0, {}, "ERR|01"), Overlaps(3, 0, {}),
                                            Overlaps(3, 1, {{1, 1, 1}})}
                << "S32,0,0|0 S32,0,0|0 S32,0,0|0" << 0;
            // One line is held and eight entries are stored, the other seven empty. Neither Total
            // 9 nor the count may carry the storing past entry 8.
            QTest::addRow("transport %d: Ln 2^31-1 keeps entries 1 to 8", t)
                << t << std::vector<std::string>{Overlaps(9, 2147483647, {{1, 2, 30}})} << "S32,0,0|0" << 8;
        }
    }
    void overlappedZonesReadPagesAndSaveAnEntry() {
        QFETCH(int, transport);
        QFETCH(std::vector<std::string>, replies);
        QFETCH(QString, offsets);
        QFETCH(int, stored);
        UseTransport(transport, g_alarmServerPort);
        pembrook::ScriptAlarmHostReplyTexts(replies);
        OpenPage open(new CGroupZoneDlg);
        QTRY_COMPARE_WITH_TIMEOUT(Offsets("GetOverlapZone"), offsets, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(Offsets("GetOverlapZone"), offsets);
        QCOMPARE(int(open.As<CGroupZoneDlg>()->StoredEntries()), stored);
        // Entry 1 has 1 as its first zone in the host's own list and in the scripted ones, so one
        // expectation serves all rows that store something.
        open.Pick(CGroupZoneDlg::kEntryBox, 1);
        const QString zone1 = stored ? "1" : "";
        QCOMPARE(open.Text(CGroupZoneDlg::kZone1Edit), zone1);
        open.Pick(CGroupZoneDlg::kEntryBox, 0);
        QCOMPARE(open.Text(CGroupZoneDlg::kZone1Edit), QString());
        open.Pick(CGroupZoneDlg::kEntryBox, 3);
        open.SetText(CGroupZoneDlg::kZone1Edit, " 9 ");
        open.SetText(CGroupZoneDlg::kZone2Edit, "");
        open.SetText(CGroupZoneDlg::kTimeEdit, "300");
        // Drops replies that were not used. In the row with three empty replies a fourth is left
        // over, and the save would get it as its answer.
        pembrook::ScriptAlarmHostReplyTexts({});
        open.Command(CGroupZoneDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        // Entry 3 is Pos 2. The first zone is trimmed, the second goes out empty, and the time 300
        // goes out as typed.
        QVERIFY(QString::fromStdString(Requests("SetOverlapZone")[0])
                    .contains("<Pos>S32,0,255|2</Pos><Zone1>S32,1,64|9</Zone1><Zone2>S32,1,64|</Zone2><Time>S32,0,255|300</Time><Err/>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "OverlapZone", 2, "Zone1")), QString("S32,1,64|9"));
        open.Pick(CGroupZoneDlg::kEntryBox, 1);
        open.Pick(CGroupZoneDlg::kEntryBox, 3);  // kept when entry 3 was read, else the edits stay as they are
        // With eight or three entries stored, entry 3 exists, takes the sent "9" and shows it.
        // With none stored, picking changes nothing and the blanks typed around the 9 are still
        // there.
        QCOMPARE(open.Text(CGroupZoneDlg::kZone1Edit), stored >= 3 ? QString("9") : QString(" 9 "));
    }
    // --- Wireless devices ---------------------------------------------------------------------

    void wirelessReadsOneChainAndWritesPaddedCodes_data() { AddTransports(); }
    void wirelessReadsOneChainAndWritesPaddedCodes() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CWireLessDevDlg);
        // The three kinds are read one after the other in a single chain, each starting at offset
        // 0 once the one before is complete.
        const QString chain = "GetRemote S32,0,0|0, GetRemote S32,4,4|4, GetSensor S32,0,0|0, GetSensor S32,16,16|16, "
                              "GetSwitch S32,0,0|0";
        QTRY_COMPARE_WITH_TIMEOUT(Chain(), chain, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(Chain(), chain);
        // Number 17 is the first line of the second sensor page, so it is right only if the page's
        // offset was added.
        open.Pick(1003, 17);
        QCOMPARE(open.Text(1004), QString("100200017"));
        open.Pick(1005, 16);
        // The id 1006 belongs to this edit and also to the Save button of the remotes. The page
        // must therefore look at the notification code and not at the id alone, which the message
        // sent next puts to the test.
        QCOMPARE(open.Text(1006), QString("200100016"));
        ::SendMessage(open.page->m_hWnd, WM_COMMAND, MAKEWPARAM(1006, EN_CHANGE), 0);  // the switch edit: no remote Save
        open.Pick(1001, 1);
        QCOMPARE(open.Text(1002), QString("012034056"));
        pembrook::ClearAlarmHostRequests();
        // The blanks are trimmed and the code is filled up with zeros on the left to nine digits:
        // 1234 becomes 000001234.
        open.SetText(1002, " 1234 ");
        open.Command(1006);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        QVERIFY(QString::fromStdString(Requests("SetRemote")[0]).contains("<Pos>S32,0,255|0</Pos><Code>STR,9|000001234</Code><Err/>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Remote", 0, "")), QString("STR,9|000001234"));
        Boxes().clear();
        // A code is checked as three groups of three digits, each up to 255. The three texts put
        // 256 into the first, the second and the third group in turn.
        for (const char* refused : {"256000000", "000256000", "255255256"}) {
            open.SetText(1002, refused);
            open.Command(1006);
        }
        QCOMPARE(Boxes(), std::vector<QString>(3, Lang(CWireLessDevDlg::kWrongCodeText)));
        Boxes().clear();
        // The largest code accepted, with 255 in all three groups.
        open.SetText(1002, "255255255");
        open.Command(1006);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        // The second write in the log, after 000001234, so the three refused codes sent nothing.
        QCOMPARE(int(Requests("SetRemote").size()), 2);
        QVERIFY(QString::fromStdString(Requests("SetRemote")[1]).contains("<Code>STR,9|255255255</Code>"));
        QCOMPARE(QString::fromStdWString(open.As<CWireLessDevDlg>()->Cached(CWireLessDevDlg::kRemote, 1)), QString("255255255"));
        // An empty code goes out empty; number 3 had an entry (empty), so it keeps what was sent.
        open.Pick(1001, 3);
        open.SetText(1002, "");
        open.Command(1006);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetRemote").size()), 3, 10000);
        // An empty code is not filled up to nine zeros, unlike a short one.
        QVERIFY(QString::fromStdString(Requests("SetRemote")[2]).contains("<Pos>S32,0,255|2</Pos><Code>STR,9|</Code>"));
        // No number picked: checked, then nothing sent.
        open.Pick(1003, 0);
        QCOMPARE(open.Text(1004), QString());
        // Padded to 000000999 it fails in the last group. The box appears although no number is
        // picked, so the check comes before the look at the number.
        open.SetText(1004, "999");
        open.Command(1007);
        QCOMPARE(Boxes().back(), Lang(CWireLessDevDlg::kWrongCodeText));
        open.SetText(1004, "7");
        open.Command(1007);
        QVERIFY(open.AnswersRead());
        QVERIFY(Requests("SetSensor").empty());
    }

    // The sensors stand in the middle of the chain, so their result shows both that the remotes'
    // end led on to them and where their lines were stored.
    void wirelessChainOverScriptedReplies_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<std::vector<std::string>>("replies");
        QTest::addColumn<QString>("chain");
        QTest::addColumn<int>("sensorNumber");
        QTest::addColumn<QString>("sensorCode");
        for (int t : {0, 1}) {
            // "b" is L0 of the reply at offset 16, hence number 17. The switch reply announces 16
            // lines and holds none, which still completes its read.
            QTest::addRow("transport %d: Total 32, Ln 16 twice", t)
                << t
                << std::vector<std::string>{Codes("GetRemote", 8, 0, 8, {"1"}), Codes("GetSensor", 32, 0, 16, {"a"}),
                                            Codes("GetSensor", 32, 16, 16, {"b"}), Codes("GetSwitch", 16, 0, 16, {})}
                << "GetRemote S32,0,0|0, GetSensor S32,0,0|0, GetSensor S32,16,16|16, GetSwitch S32,0,0|0" << 17 << "b";
            // A refusal of the first reply ends the remotes without a second try, though Ln 4 of 8
            // would call for more, and the chain goes on.
            QTest::addRow("transport %d: a failed remote read moves on to the sensors", t)
                << t << std::vector<std::string>{Codes("GetRemote", 8, 0, 4, {"1"}, "ERR|01"), Codes("GetSensor", 1, 0, 1, {"a"}),
                                                 Codes("GetSwitch", 0, 0, 0, {})}
                << "GetRemote S32,0,0|0, GetSensor S32,0,0|0, GetSwitch S32,0,0|0" << 1 << "a";
            // The count of tries begins anew for the sensors. Their first reply moves the offset
            // to 2, the next three do not move it, and "b" at number 2 is kept.
            QTest::addRow("transport %d: three replies without a line move on", t)
                << t
                << std::vector<std::string>{Codes("GetRemote", 8, 0, 0, {}), Codes("GetRemote", 8, 0, 0, {}),
                                            Codes("GetRemote", 8, 0, -1, {}), Codes("GetSensor", 32, 0, 2, {"a", "b"}),
                                            Codes("GetSensor", 32, 2, 0, {}), Codes("GetSensor", 32, 2, 0, {}),
                                            Codes("GetSensor", 32, 2, 0, {}), Codes("GetSwitch", 0, 0, 0, {})}
                << "GetRemote S32,0,0|0, GetRemote S32,0,0|0, GetRemote S32,0,0|0, GetSensor S32,0,0|0, "
                   "GetSensor S32,2,2|2, GetSensor S32,2,2|2, GetSensor S32,2,2|2, GetSwitch S32,0,0|0"
                << 2 << "b";
            // Five numbers are announced and one line is held, so number 5 exists with an empty
            // code.
            QTest::addRow("transport %d: Ln beyond the lines held stores empty codes", t)
                << t << std::vector<std::string>{Codes("GetRemote", 8, 0, 8, {}), Codes("GetSensor", 5, 0, 5, {"a"}),
                                                 Codes("GetSwitch", 0, 0, 0, {})}
                << "GetRemote S32,0,0|0, GetSensor S32,0,0|0, GetSwitch S32,0,0|0" << 5 << "";
            // Total says 40, but the sensors have 32 numbers. The count must not carry the storing
            // to number 33, which the test looks up at its end.
            QTest::addRow("transport %d: Ln 2^31-1 stores numbers 1 to 32 only", t)
                << t << std::vector<std::string>{Codes("GetRemote", 8, 0, 8, {}), Codes("GetSensor", 40, 0, 2147483647, {"a"}),
                                                 Codes("GetSwitch", 0, 0, 0, {})}
                << "GetRemote S32,0,0|0, GetSensor S32,0,0|0, GetSwitch S32,0,0|0" << 1 << "a";
        }
    }
    void wirelessChainOverScriptedReplies() {
        QFETCH(int, transport);
        QFETCH(std::vector<std::string>, replies);
        QFETCH(QString, chain);
        QFETCH(int, sensorNumber);
        QFETCH(QString, sensorCode);
        UseTransport(transport, g_alarmServerPort);
        pembrook::ScriptAlarmHostReplyTexts(replies);
        OpenPage open(new CWireLessDevDlg);
        QTRY_COMPARE_WITH_TIMEOUT(Chain(), chain, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(Chain(), chain);
        auto* page = open.As<CWireLessDevDlg>();
        // A mark in the edit: picking a number that was stored with an empty code clears it, while
        // a number never stored would leave the "x" standing.
        open.SetText(1004, "x");
        open.Pick(1003, sensorNumber);
        QCOMPARE(open.Text(1004), sensorCode);
        QCOMPARE(QString::fromStdWString(page->Cached(CWireLessDevDlg::kSensor, 33)), QString());
    }
};

// Supplies main for the test program. The .moc file must be included after it because the Q_OBJECT
// class is declared in this source file and not in a header; without it the class's meta-object
// code would be missing at link time.
QTEST_MAIN(ZeltaraListPagesTest)
#include "ZeltaraListPagesTest.moc"
