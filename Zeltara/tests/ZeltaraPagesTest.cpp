// The alarm-host pages over the simulated alarm host, on both roads (transport 1 through Ostrel and
// the platform, transport 0 through Halvik and the loopback alarm server): the read on opening,
// the filled controls, the write chain with its 30130, the failures and the shapes of the requests.
#include "ZeltaraTestSupport.h"

#include "pages/CAlarmPlatDlg.h"
#include "pages/CAlertSettingDlg.h"
#include "pages/CArmDisarmTimeDlg.h"
#include "pages/CEmailSetDlg.h"
#include "pages/CGprsSetingDlg.h"
#include "pages/CNetworkConfigDlg.h"
#include "pages/CRFIDConfigDlg.h"
#include "pages/CRemoteServerDlg.h"
#include "pages/CSystemOptionDlg.h"
#include "pages/CTimeSettingDlg.h"
#include "pages/CVoicePhoneDlg.h"

#include "framework/PageControls.h"

#include "platform/TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace zeltara_test;

namespace {

// Set once by initTestCase and passed to UseTransport by the tests from then on. Zero means that
// no server has started, and initTestCase fails on it before a test can open a page.
int g_alarmServerPort = 0;

// Test access to the pages' check boxes.
struct AlertProbe : CAlertSettingDlg {
    // The index follows the order of the fields in the request: 0 Tel, 1 Voice, 2 Sms, 3 Email.
    // There is no bounds check, so callers stay below kRoutes.
    zvUICheckBox* Route(int i) { return m_routes[i]; }
};
struct TimeProbe : CTimeSettingDlg {
    // The check box behind the En field of GetTime and SetTime: ticked for BOL|T, and sent as
    // BOL|F when clear.
    zvUICheckBox* Switch() { return m_switch; }
};

using PageFactory = std::function<CAlarmHostPage*()>;

// Maps the page names used in the data rows to functions, so a page is built only when its row
// runs. The new object belongs to the caller, which hands it to OpenPage at once. An unknown name
// makes at() throw. The "routes" entry has to build an AlertProbe, since Shown() tells the pages
// apart by that type.
std::map<QString, PageFactory> Factories() {
    return {
        {"alarm centre", [] { return new CAlarmPlatDlg; }},     {"system", [] { return new CSystemOptionDlg; }},
        {"routes", [] { return new AlertProbe; }},              {"rfid", [] { return new CRFIDConfigDlg; }},
        {"timed arming", [] { return new CArmDisarmTimeDlg; }}, {"network", [] { return new CNetworkConfigDlg; }},
        {"voice", [] { return new CVoicePhoneDlg; }},           {"e-mail", [] { return new CEmailSetDlg; }},
        {"gprs", [] { return new CGprsSetingDlg; }},            {"pairing", [] { return new CRemoteServerDlg; }},
        {"time", [] { return new TimeProbe; }},
    };
}

// The host keeps Chinese text in GBK, so expected values are turned into the same bytes before
// they are compared. Plain ASCII such as "NUM,4,4|4321" comes out unchanged.
QByteArray Gbk(const QString& text) { return QByteArray::fromStdString(platform::Utf8ToGbk(text.toStdString())); }

// The host for the pick pages: two cards, and the routes of event 3401 unlike those of 1120.
const char* const kPickWorld = R"({
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1 } ],
  "devices": [
    { "id": "ABC123", "name": "仓库报警主机", "type": "0x60000008", "alarmHost": {
      "Rfid": { "lines": [ { "Type": "TYP,NONE|1", "Code": "STR,10|CARD0001", "Msg": "STR,20|" },
                           { "Type": "TYP,NONE|2", "Code": "STR,10|CARD0002", "Msg": "STR,20|" } ] },
      "Sendby/3401": { "Tel": "BOL|F", "Voice": "BOL|F", "Sms": "BOL|F", "Email": "BOL|T" } } }
  ]
})";

// What a pick page shows: the RFID page's type, code and message, or the four routes as T and F.
QString Shown(const OpenPage& open) {
    // The cast succeeds only for a page built as AlertProbe. A plain CAlertSettingDlg would fall
    // through to the RFID branch and be asked for controls of another page.
    if (auto* routes = dynamic_cast<AlertProbe*>(open.page.get())) {
        QString ticks;
        // One letter for each route in index order, so a host that reports by e-mail alone gives
        // "FFFT", and a cleared page gives "FFFF".
        for (int i = 0; i < CAlertSettingDlg::kRoutes; ++i) ticks += page::Checked(routes->Route(i)) ? 'T' : 'F';
        return ticks;
    }
    // The type goes in first, then code and message together in one call, so a percent sign inside
    // the code is not taken for a place marker. Card 2 without a message gives "2|CARD0002|", and
    // a cleared page gives "0||".
    return QString("%1|%2|%3")
        .arg(open.Selection(CRFIDConfigDlg::kTypeBox))
        .arg(open.Text(CRFIDConfigDlg::kCodeEdit), open.Text(CRFIDConfigDlg::kMessageEdit));
}

}  // namespace

// All tests work on one simulated host, one list of shown message boxes and one log of requests.
// Checks such as "exactly one box" or "two SetTel requests" count from the start of the test or
// data row, and hold because init() empties both lists before each.
class ZeltaraPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, and a failure here keeps Qt Test from running any test. The saved text is checked
    // for content because many tests compare a box with it: if the language file were not loaded,
    // an empty box would equal an empty text and the comparison would prove nothing.
    void initTestCase() {
        g_alarmServerPort = StartWorld();
        QVERIFY(g_alarmServerPort > 0);
        QVERIFY(!Lang(CAlarmHostPage::kSavedText).isEmpty());
    }
    void cleanupTestCase() {
        pembrook::StopAlarmServer();
        OSTREL_UnInit();
    }
    // Runs before each test and before each data row. Loading the world again undoes what the
    // previous row saved: the "system" row stores an InDelay of 45, and the next row that opens
    // that page expects 30 again.
    void init() {
        Boxes().clear();
        pembrook::ClearAlarmHostRequests();
        std::string error;
        QVERIFY2(pembrook::LoadWorldText(kWorld, "zeltara.json", &error), error.c_str());
    }

    // --- Every page that reads on opening: filled from the host, saved back, 30130 -----------------

    void pagesReadOnOpeningAndSaveBack_data() {
        // The loop at the end fills these columns by position, while the test fetches them by name
        // and type. A new column therefore needs the same place in the << chain and a matching
        // QFETCH. The const char* values become QString on the way in.
        QTest::addColumn<int>("transport");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("readId");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("editId");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saveId");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("line");  // -1: the setting's record
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        struct Row {
            const char* page;
            int readId;
            const char* shown;
            int editId;
            const char* typed;
            int saveId;
            const char* setting;
            int line;
            const char* field;
            const char* stored;
        };
        // Reading one row: the system page opens with "30" in edit 1001, "45" is typed there,
        // command 1000 saves, and the host must then hold "S32,0,255|45" in InDelay of Sys. The
        // two rows that type " 4321 " also show that blanks around a value are cut off before it
        // is sent.
        const Row rows[] = {
            {"alarm centre", 1006, "192.168.1.200", 1003, " 4321 ", 1003, "Tel", -1, "Code", "NUM,4,4|4321"},
            {"system", 1001, "30", 1001, "45", 1000, "Sys", -1, "InDelay", "S32,0,255|45"},
            {"timed arming", 1001, "22:00", 1005, "08:15", 1012, "Defense", 2, "Def", "HMA,5|08:15"},
            {"network", 1003, "192.168.1.88", 1002, "仓库主机", 1004, "Net", -1, "Name", "STR,20|仓库主机"},
            {"voice", 1002, "13900139000", 1005, "5", 1005, "Phone", -1, "RepeatCnt", "S32,1,1|5"},
            {"e-mail", 1001, "smtp.example.com", 1002, "465", 1014, "Email", -1, "Port", "S32,1,65536|465"},
            {"gprs", 1002, "用户甲", 1002, "用户乙", 1002, "Gprs", -1, "User", "STR,45|用户乙"},
            {"pairing", 1008, "ABC123", 1009, " 4321 ", 1016, "PairServ", -1, "Pwd", "PWD,8|4321"},
            {"time", 1001, "pool.ntp.org", 1001, "ntp.tarsel.cn", 1015, "Time", -1, "Name", "STR,63|ntp.tarsel.cn"},
        };
        // Nine pages on two transports give eighteen rows, with the transport in the row's name so
        // that a failure tells which road broke.
        for (int transport : {0, 1})
            for (const Row& r : rows)
                QTest::addRow("%s, transport %d", r.page, transport)
                    << transport << r.page << r.readId << r.shown << r.editId << r.typed << r.saveId << r.setting
                    << r.line << r.field << r.stored;
    }
    void pagesReadOnOpeningAndSaveBack() {
        QFETCH(int, transport);
        QFETCH(QString, page);
        QFETCH(int, readId);
        QFETCH(QString, shown);
        QFETCH(int, editId);
        QFETCH(QString, typed);
        QFETCH(int, saveId);
        QFETCH(QString, setting);
        QFETCH(int, line);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        // The transport has to be chosen before the page is opened, because the page sends its
        // first read while opening.
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(Factories().at(page)());
        // The reply comes through the event loop, so the edit is polled for up to ten seconds.
        // Typing before this point would be useless, as the reply would overwrite it.
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(readId), shown, 10000);
        // The wait above proves that at least one read was answered, so this loop has something to
        // check. A request that took the other transport's road would show here.
        for (const pembrook::AlarmHostRequest& r : pembrook::AlarmHostRequests())
            QCOMPARE(QString::fromStdString(r.road), QString(transport ? "IPNC_SmartControl" : "0xA106"));
        open.SetText(editId, typed);
        open.Command(saveId);
        // The box marks the end of the whole save chain, also on pages that send several requests,
        // so the host's fields are looked at only after it. A chain that showed a box for each
        // step would fail the count.
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QCOMPARE(Boxes()[0], Lang(CAlarmHostPage::kSavedText));
        const std::string kept = line < 0 ? pembrook::AlarmHostField("ABC123", setting.toStdString(), field.toStdString())
                                          : pembrook::AlarmHostLineField("ABC123", setting.toStdString(), line,
                                                                         field.toStdString());
        // Compared as bytes, because the stored text is not UTF-8: the four characters of the
        // network row's new name take 8 bytes in GBK and would take 12 in UTF-8.
        QCOMPARE(QByteArray::fromStdString(kept), Gbk(stored));
        if (transport == 0) QCOMPARE(open.page->OpenIOParamClients(), size_t(0));  // closed with its reply
    }

    // --- Requests as they travel ---------------------------------------------------------------

    void requestsCarryTheDeviceOnTheirRoad_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<QString>("head");
        QTest::newRow("transport 1: the device element") << 1 << "<Root><DevId>STR,6|ABC123</DevId><Host><GetSys><InDelay/>";
        QTest::newRow("transport 0: the id beside the text") << 0 << "<Root><Host><GetSys><InDelay/>";
    }
    void requestsCarryTheDeviceOnTheirRoad() {
        QFETCH(int, transport);
        QFETCH(QString, head);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CSystemOptionDlg);
        QTRY_COMPARE_WITH_TIMEOUT(int(pembrook::AlarmHostRequests().size()), 1, 10000);
        const pembrook::AlarmHostRequest r = pembrook::AlarmHostRequests()[0];
        QVERIFY2(QString::fromStdString(r.text).startsWith(head), r.text.c_str());
        QVERIFY(QString::fromStdString(r.text).endsWith("<BreakCheck/><AlarmLimit/><Err/></GetSys></Host></Root>"));
        // The host must know the device on both roads, although only the transport 1 text names
        // it. On transport 0 the id can only have come from the part of the request outside the
        // text.
        QCOMPARE(QString::fromStdString(r.devId), QString("ABC123"));
        // Compared as byte arrays, so the length of 104 counts as well as the content. A C string
        // comparison would stop at the first zero byte.
        if (transport == 0) QCOMPARE(QByteArray::fromStdString(r.userRecord), QByteArray(104, '\0'));
    }

    void typedValuesAreEscaped() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CNetworkConfigDlg);
        // The address arrives with the same reply that fills the name. Once it shows, the name
        // typed next can no longer be overwritten.
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(1003), QString("192.168.1.88"), 10000);
        open.SetText(1002, "A&B<C>");
        open.Command(CNetworkConfigDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetNet").size()), 1, 10000);
        // The ampersand is escaped once only: "A&B<C>" travels as "A&amp;B&lt;C&gt;", with no
        // "&amp;lt;" in it. The host's stored value further down has the plain characters back.
        QVERIFY(QString::fromStdString(Requests("SetNet")[0]).contains("<Name>STR,20|A&amp;B&lt;C&gt;</Name>"));
        QVERIFY(QString::fromStdString(Requests("SetNet")[0])
                    .contains("<Mac>MAC,17|00:1A:2B:", Qt::CaseSensitive));  // ordinary values unchanged
        // The request is logged before its reply has been handled. Waiting for the box makes sure
        // that the host has stored the name before it is read back.
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostField("ABC123", "Net", "Name")), QString("STR,20|A&B<C>"));
        QVERIFY(QString::fromStdString(Requests("SetNet")[0]).contains("<Dhcp>BOL|T</Dhcp><Ip>IPA,16|"));
    }

    // The lengths leave clear room on either side of the limits. With 1500 characters the name
    // leaves 547 of 2047 bytes for the tags and other fields, while 2100 is too long by itself.
    // With 1000 only 23 of 1023 bytes remain, too few for the rest. The last row keeps the name at
    // 5 characters, so only the 64-character id can stop the request.
    void requestsOverTheRoadsLimitsAreNotSent_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("sent");
        QTest::newRow("transport 1, fits") << 1 << 1500 << "ABC123" << true;
        QTest::newRow("transport 1, over 2047") << 1 << 2100 << "ABC123" << false;
        QTest::newRow("transport 0, fits") << 0 << 500 << "ABC123" << true;
        QTest::newRow("transport 0, over 1023") << 0 << 1000 << "ABC123" << false;
        QTest::newRow("transport 0, device id over 63") << 0 << 5 << QString(64, 'D') << false;
    }
    void requestsOverTheRoadsLimitsAreNotSent() {
        QFETCH(int, transport);
        QFETCH(int, nameLength);
        QFETCH(QString, deviceId);
        QFETCH(bool, sent);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CNetworkConfigDlg);
        QVERIFY(open.AnswersRead());  // the read fills the edits no more
        // The id is replaced after the page has read its settings, so the opening read still goes
        // to a device that exists and the long id meets the Save alone. The log is then cleared of
        // that read.
        GetZeltaraApp().m_state.deviceId = CString(deviceId.toStdWString());
        pembrook::ClearAlarmHostRequests();
        open.SetText(1002, QString(nameLength, 'n'));
        open.SetText(1001, "PWD-free");  // the log names command and size only
        // Has to be set before the command that logs. Qt Test also fails when an expected message
        // does not come, so the refused rows demand the warning and don't merely tolerate it.
        if (!sent) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SetNet not sent: .* bytes$"));
        open.Command(CNetworkConfigDlg::kSave);
        // Gives a request that was sent by mistake the time to reach the host and be counted.
        // Without it a count of 0 could just mean "not yet".
        QVERIFY(open.AnswersRead());
        QCOMPARE(int(Requests("SetNet").size()), sent ? 1 : 0);
        // On transport 0 each request has its own client, and a refused request must not leave one
        // behind, since no reply would come to close it.
        if (!sent) QCOMPARE(open.page->OpenIOParamClients(), size_t(0));
    }

    // --- Replies -------------------------------------------------------------------------------

    void repliesAreShapedByTheHost_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("shown");
        // Five shapes on both transports. The last two sit on either side of the size limit: a
        // reply of 1023 bytes is still read and shows "30", one byte more and the whole reply is
        // dropped, leaving the edit empty. The shape travels as an int and is cast back in the
        // test.
        for (int transport : {0, 1}) {
            const char* t = transport ? "transport 1" : "transport 0";
            QTest::addRow("%s: Err 01 leaves the page empty", t) << transport << int(pembrook::AlarmHostReply::Error01) << "";
            QTest::addRow("%s: no reply", t) << transport << int(pembrook::AlarmHostReply::NoReply) << "";
            QTest::addRow("%s: malformed", t) << transport << int(pembrook::AlarmHostReply::Malformed) << "";
            QTest::addRow("%s: exactly 1023 bytes", t) << transport << int(pembrook::AlarmHostReply::Bytes1023) << "30";
            QTest::addRow("%s: 1024 bytes dropped", t) << transport << int(pembrook::AlarmHostReply::Bytes1024) << "";
        }
    }
    void repliesAreShapedByTheHost() {
        QFETCH(int, transport);
        QFETCH(int, shape);
        QFETCH(QString, shown);
        UseTransport(transport, g_alarmServerPort);
        // Scripted before the page exists, because the next request the host sees is the page's
        // opening read.
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply(shape));
        if (shape == int(pembrook::AlarmHostReply::Bytes1024))
            QTest::ignoreMessage(QtWarningMsg, "reply of 1024 bytes dropped");
        OpenPage open(new CSystemOptionDlg);
        // An empty edit is what most rows expect, and it is also what a page shows before anything
        // has happened. Waiting until the host has logged the request rules out passing too early.
        QTRY_COMPARE_WITH_TIMEOUT(int(pembrook::AlarmHostRequests().size()), 1, 10000);
        if (transport == 0 && shape == int(pembrook::AlarmHostReply::NoReply))
            Settle(500);  // nothing comes, and nothing tells of it
        else
            QVERIFY(open.AnswersRead());
        QCOMPARE(open.Text(1001), shown);
    }

    void anotherTransportSendsNothing() {
        UseTransport(2, g_alarmServerPort);
        OpenPage open(new CSystemOptionDlg);
        // A blank counts as empty. It is typed so that the "0" below can only be the work of the
        // Save, which tidies the edits even though no transport takes its request.
        open.SetText(1001, " ");
        open.Command(CSystemOptionDlg::kSave);
        QVERIFY(open.AnswersRead());  // a request sent on either road would be answered by now
        QVERIFY(pembrook::AlarmHostRequests().empty());
        QCOMPARE(open.Text(1001), QString("0"));  // the empty edit still shows what would have gone out
        QCOMPARE(open.page->OpenIOParamClients(), size_t(0));
    }

    void anUnknownDeviceGetsNoReply() {
        UseTransport(1, g_alarmServerPort, L"NVR0001");
        OpenPage open(new CEmailSetDlg);
        // The host logs the request even though it has no alarm host under this id, so the test
        // can tell an unanswered read from one that was not sent.
        QTRY_COMPARE_WITH_TIMEOUT(int(pembrook::AlarmHostRequests().size()), 1, 10000);
        QVERIFY(open.AnswersRead());  // a failure, from the platform
        QCOMPARE(open.Text(1001), QString());
    }

    void aPageDestroyedBeforeItsReplyClosesItsClient() {
        UseTransport(0, g_alarmServerPort);
        // kHoldReply keeps the answer inside the host until ReleaseHeldAnswers lets it go. That
        // makes it certain that the page is destroyed first, with no reliance on timing.
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
        // The count of replies runs on from earlier tests, as init() does not visibly reset it, so
        // the test looks for one more than this value.
        const int sent = pembrook::AlarmHostRepliesSent();
        {
            OpenPage open(new CSystemOptionDlg);
            QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 1, 10000);
            QCOMPARE(open.page->OpenIOParamClients(), size_t(1));
        }
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        // The late reply has left the host, and finds neither client nor page.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::AlarmHostRepliesSent(), sent + 1, 10000);
        // A fresh page still reads its "30", so the late reply has disturbed neither the shared
        // state nor the next client.
        OpenPage again(new CSystemOptionDlg);
        QTRY_COMPARE_WITH_TIMEOUT(again.Text(1001), QString("30"), 10000);
    }

    // Transport 0: the read's reply comes while the Save's request is on its way and closes the read's
    // own client; the Save's reply still reaches the page.
    void anEarlierReplyClosesOnlyItsOwnClient() {
        UseTransport(0, g_alarmServerPort);
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
        OpenPage open(new CSystemOptionDlg);
        // The first script must be used up by the read before the second is set, since each
        // applies to the next request to arrive. Two held answers later prove that both requests
        // were caught.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 1, 10000);
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
        // The read is still unanswered, so the edits are empty and Save turns them into "0". The
        // "30" seen afterwards can therefore only come from the read's reply.
        open.Command(CSystemOptionDlg::kSave);
        QCOMPARE(open.page->OpenIOParamClients(), size_t(2));
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 2, 10000);
        QCOMPARE(pembrook::ReleaseHeldAnswers(1), 1);  // the read's
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(1001), QString("30"), 10000);
        QCOMPARE(open.page->OpenIOParamClients(), size_t(1));
        // Without a number this lets go everything still held, here the Save's reply alone. Its
        // box must appear although the read's client is already closed.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        QCOMPARE(open.page->OpenIOParamClients(), size_t(0));
    }

    // --- Facts of single pages --------------------------------------------------------------------

    // The port edit takes five typed characters; a longer port from the host is shown and saved whole.
    void aLongerPortFromTheHostGoesBackWhole_data() {
        QTest::addColumn<int>("transport");
        QTest::newRow("transport 0") << 0;
        QTest::newRow("transport 1") << 1;
    }
    void aLongerPortFromTheHostGoesBackWhole() {
        QFETCH(int, transport);
        std::string error;
        // The host's value is changed before the page opens, so the opening read brings the seven
        // digits.
        QVERIFY2(pembrook::SetAlarmHostField("ABC123", "Email", "Port", "S32,1,65536|1234567", &error), error.c_str());
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CEmailSetDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(CEmailSetDlg::kPortEdit), QString("1234567"), 10000);
        open.Command(CEmailSetDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QCOMPARE(Boxes()[0], Lang(CAlarmHostPage::kSavedText));
        QVERIFY(QString::fromStdString(Requests("SetEmail").at(0)).contains("<Port>S32,1,65536|1234567</Port>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostField("ABC123", "Email", "Port")), QString("S32,1,65536|1234567"));
        // The limit applies to the user's keys and not to text set by the program, which is how
        // the host's seven digits could appear. The edit is emptied first. Then "1234567" is typed
        // key by key, the 6 and 7 are refused, and "12345" stays.
        open.SetText(CEmailSetDlg::kPortEdit, "");
        QTest::keyClicks(WidgetFromHandle(open.Control(CEmailSetDlg::kPortEdit)), "1234567");
        QCOMPARE(open.Text(CEmailSetDlg::kPortEdit), QString("12345"));
    }

    // A paste over the whole of a longer port leaves what fits the edit's five characters, and Save
    // sends that.
    void aPasteOverALongerPortStopsAtTheLimit_data() { aLongerPortFromTheHostGoesBackWhole_data(); }
    void aPasteOverALongerPortStopsAtTheLimit() {
        QFETCH(int, transport);
        std::string error;
        QVERIFY2(pembrook::SetAlarmHostField("ABC123", "Email", "Port", "S32,1,65536|1234567", &error), error.c_str());
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CEmailSetDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(CEmailSetDlg::kPortEdit), QString("1234567"), 10000);
        QWidget* port = WidgetFromHandle(open.Control(CEmailSetDlg::kPortEdit));
        QGuiApplication::clipboard()->setText("98765432109");
        // Ctrl+A selects all seven digits, so the paste replaces them and does not have to fit
        // beside them. Of the eleven characters on the clipboard the first five go in, giving
        // "98765".
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(open.Text(CEmailSetDlg::kPortEdit), QString("98765"));
        open.Command(CEmailSetDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QCOMPARE(Boxes()[0], Lang(CAlarmHostPage::kSavedText));
        QVERIFY(QString::fromStdString(Requests("SetEmail").at(0)).contains("<Port>S32,1,65536|98765</Port>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostField("ABC123", "Email", "Port")), QString("S32,1,65536|98765"));
    }

    void alarmCentreReadsTheServerAfterAFailedTelephoneRead() {
        // Both transports run inside one test, and init() runs only once for it, so the loop
        // clears the request log itself. Otherwise the second pass would count two GetServ
        // requests.
        for (int transport : {0, 1}) {
            UseTransport(transport, g_alarmServerPort);
            pembrook::ClearAlarmHostRequests();
            // The error hits the first request on opening, the telephone read. The server's
            // address must still arrive through the next read, while the telephone edits stay
            // empty.
            pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
            OpenPage open(new CAlarmPlatDlg);
            QTRY_COMPARE_WITH_TIMEOUT(open.Text(CAlarmPlatDlg::kServerIp), QString("192.168.1.200"), 10000);
            QCOMPARE(open.Text(CAlarmPlatDlg::kFirstNumber), QString());
            QCOMPARE(int(Requests("GetServ").size()), 1);
        }
    }

    void alarmCentreSavesInThreeSteps() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CAlarmPlatDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(CAlarmPlatDlg::kSecondNumber), QString("02088886666"), 10000);
        open.SetText(CAlarmPlatDlg::kFirstNumber, "");
        open.SetText(CAlarmPlatDlg::kSecondNumber, " 110 ");
        open.Command(CAlarmPlatDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        const auto sets = Requests("SetTel");
        // The first SetTel carries type, switch and code, the second the list of numbers, and a
        // single SetServ follows. The emptied first number is still sent, with its position, so
        // that "110" stays at position 1 and does not move up.
        QCOMPARE(int(sets.size()), 2);
        QVERIFY(QString::fromStdString(sets[0]).contains("<Type>TYP,F|0</Type><En>BOL|T</En><Code>NUM,4,4|1234</Code>"));
        QVERIFY(QString::fromStdString(sets[1]).contains(
            "<Pos>S32,1,1|0</Pos><Num>STR,11|</Num><Pos>S32,1,1|1</Pos><Num>STR,11|110</Num>"));
        QCOMPARE(int(Requests("SetServ").size()), 1);
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Tel", 1, "")), QString("STR,11|110"));
    }

    void systemOptionsSendZeroForEmptyEdits() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CSystemOptionDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(1003), QString("5"), 10000);
        // In these boxes entry 0 stands for T and entry 1 for F. The request checked below sends
        // both back as they were read.
        QCOMPARE(open.Selection(1007), 0);  // ArmVoice T
        QCOMPARE(open.Selection(1009), 1);  // ForceArm F
        open.SetText(1003, "   ");
        open.SetText(1001, "300");
        open.Command(CSystemOptionDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetSys").size()), 1, 10000);
        const QString set = QString::fromStdString(Requests("SetSys")[0]);
        QVERIFY(set.contains("<InDelay>S32,0,255|300</InDelay>"));  // no range check
        QVERIFY(set.contains("<AlarmTime>S32,0,30|0</AlarmTime>"));
        QVERIFY(set.contains("<ArmVoice>BOL|T</ArmVoice><ArmReport>BOL|T</ArmReport><ForceArm>BOL|F</ForceArm>"));
        QCOMPARE(open.Text(1003), QString("0"));
        // The first Save has to be finished before the error is scripted, so that the error falls
        // on the second. It also sets the box count at 1, the number that must not grow
        // afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01);
        open.Command(CSystemOptionDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetSys").size()), 2, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(int(Boxes().size()), 1);  // Err 01: nothing shown
    }

    void reportRoutesByEvent_data() {
        QTest::addColumn<int>("transport");
        QTest::newRow("transport 0") << 0;
        QTest::newRow("transport 1") << 1;
    }
    void reportRoutesByEvent() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new AlertProbe);
        auto* probe = open.As<AlertProbe>();
        QVERIFY(open.AnswersRead());
        QVERIFY(pembrook::AlarmHostRequests().empty());  // nothing read on opening
        // Entry 5 has the code 1120. Tel is off until the reply comes, so waiting for its tick is
        // waiting for the reply.
        open.Pick(CAlertSettingDlg::kEventBox, 5);  // 1120: all but e-mail
        QTRY_VERIFY_WITH_TIMEOUT(page::Checked(probe->Route(0)), 10000);
        QCOMPARE(QString::fromStdString(Requests("GetSendby")[0]).contains("<Cid>STR,4|1120</Cid><Tel/><Voice/><Sms/><Email/><Err/>"), true);
        QVERIFY(page::Checked(probe->Route(2)) && !page::Checked(probe->Route(3)));
        // Entry 0 has no event. The ticks go at once, without a wait, and no read is sent: the
        // next count of GetSendby is 2, for the entries 5 and 45 only.
        open.Pick(CAlertSettingDlg::kEventBox, 0);
        QVERIFY(!page::Checked(probe->Route(0)));
        open.Command(CAlertSettingDlg::kSave);  // no event: nothing
        open.Pick(CAlertSettingDlg::kEventBox, 45);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("GetSendby").size()), 2, 10000);
        QVERIFY(open.AnswersRead());  // the routes of 3401 are shown before one is ticked
        page::SetChecked(probe->Route(3), true);
        open.Command(CAlertSettingDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        // One request, although Save was pressed twice: the press with no event chosen sent
        // nothing. All four routes travel together, so the ones left alone are written again as
        // they were shown.
        QCOMPARE(int(Requests("SetSendby").size()), 1);
        QVERIFY(QString::fromStdString(Requests("SetSendby")[0])
                    .contains("<Cid>STR,4|3401</Cid><Tel>BOL|F</Tel><Voice>BOL|F</Voice><Sms>BOL|F</Sms><Email>BOL|T</Email>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostField("ABC123", "Sendby/3401", "Email")), QString("BOL|T"));
        // Entry 58 is the last with a code. One past it gives an empty text, which bounds the
        // lookup at its upper end.
        QCOMPARE(QString(CAlertSettingDlg::EventCode(58)), QString("9999"));
        QCOMPARE(QString(CAlertSettingDlg::EventCode(59)), QString());
    }

    void rfidSlotsByPosition_data() {
        QTest::addColumn<int>("transport");
        QTest::newRow("transport 0") << 0;
        QTest::newRow("transport 1") << 1;
    }
    void rfidSlotsByPosition() {
        QFETCH(int, transport);
        UseTransport(transport, g_alarmServerPort);
        OpenPage open(new CRFIDConfigDlg);
        QVERIFY(open.AnswersRead());
        QVERIFY(pembrook::AlarmHostRequests().empty());
        // Entries count from 1 and the host's positions from 0, as entry 0 means no slot. Entry 16
        // below therefore asks for offset 15.
        open.Pick(CRFIDConfigDlg::kSlotBox, 1);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(CRFIDConfigDlg::kCodeEdit), QString("A1B2C3D4"), 10000);
        QCOMPARE(open.Text(CRFIDConfigDlg::kMessageEdit), QString("门卡"));
        QCOMPARE(open.Selection(CRFIDConfigDlg::kTypeBox), 1);
        open.Pick(CRFIDConfigDlg::kSlotBox, 16);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("GetRfid").size()), 2, 10000);
        QVERIFY(QString::fromStdString(Requests("GetRfid")[1]).contains("<Offset>S32,0,0|15</Offset>"));
        QVERIFY(open.AnswersRead());  // the empty slot's reply comes before the typing
        QCOMPARE(open.Text(CRFIDConfigDlg::kCodeEdit), QString());
        // The blanks are cut off, but the eleven characters go out whole under "STR,10", so the
        // page does not check the length. The message travels as the hex of its bytes: "abc"
        // becomes 616263.
        open.SetText(CRFIDConfigDlg::kCodeEdit, " 12345678901 ");
        open.SetText(CRFIDConfigDlg::kMessageEdit, "abc");
        open.Command(CRFIDConfigDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        QVERIFY(QString::fromStdString(Requests("SetRfid")[0])
                    .contains("<Pos>S32,0,0|15</Pos><Type>TYP,NONE|0</Type><Code>STR,10|12345678901</Code><Msg>STR,20|616263</Msg>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Rfid", 15, "Msg")), QString("STR,20|616263"));
        open.Pick(CRFIDConfigDlg::kSlotBox, 0);  // no slot: cleared, nothing read
        QCOMPARE(open.Text(CRFIDConfigDlg::kCodeEdit), QString());
        QCOMPARE(int(Requests("GetRfid").size()), 2);
    }

    // The host answers the first pick late, after the second: the boxes show the second pick, and
    // Save writes what they show, never the first pick's card or routes.
    void aLateReplyFillsNothingForANewerPick_data() {
        QTest::addColumn<int>("transport");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("secondPick");
        QTest::addColumn<QString>("shown");
        for (int t : {0, 1}) {
            QTest::addRow("transport %d: card 1 late, then card 2", t) << t << "rfid" << 2 << "2|CARD0002|";
            QTest::addRow("transport %d: card 1 late, then no card", t) << t << "rfid" << 0 << "0||";
            QTest::addRow("transport %d: event 1120 late, then 3401", t) << t << "routes" << 45 << "FFFT";
            QTest::addRow("transport %d: event 1120 late, then none", t) << t << "routes" << 0 << "FFFF";
        }
    }
    void aLateReplyFillsNothingForANewerPick() {
        QFETCH(int, transport);
        QFETCH(QString, page);
        QFETCH(int, secondPick);
        QFETCH(QString, shown);
        std::string error;
        // Replaces the world that init() loaded. Here the two cards and the two events' routes
        // differ in what is shown, so a mix-up between picks can't go unseen.
        QVERIFY2(pembrook::LoadWorldText(kPickWorld, "picks.json", &error), error.c_str());
        UseTransport(transport, g_alarmServerPort);
        const bool rfid = page == "rfid";
        const int box = rfid ? CRFIDConfigDlg::kSlotBox : CAlertSettingDlg::kEventBox;
        const char* read = rfid ? "GetRfid" : "GetSendby";
        OpenPage open(Factories().at(page)());
        const int sent = pembrook::AlarmHostRepliesSent();
        // Only the next request is held, the first pick's read. The second pick's read is answered
        // straight away and so overtakes it.
        pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Normal, pembrook::kHoldReply);
        open.Pick(box, rfid ? 1 : 5);
        // The second pick has to wait until the host holds the first answer. Made earlier, it
        // might meet the script itself or let the first request be dropped before it arrives.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::HeldAnswers(), 1, 10000);
        QCOMPARE(int(Requests(read).size()), 1);
        open.Pick(box, secondPick);
        if (transport == 0) QCOMPARE(open.page->OpenIOParamClients(), size_t(secondPick ? 1 : 0));  // the first one's closed
        QTRY_COMPARE_WITH_TIMEOUT(Shown(open), shown, 10000);
        QVERIFY(open.AnswersRead());
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        // Two replies leave the host when the second pick names a card or event, the overtaking
        // one and the late one. With entry 0 there was no second read, so only the late one
        // counts.
        QTRY_COMPARE_WITH_TIMEOUT(pembrook::AlarmHostRepliesSent(), sent + (secondPick ? 2 : 1), 10000);
        QVERIFY(open.AnswersRead());  // the late reply has left the host and been read, if at all: nothing of it shows
        QCOMPARE(Shown(open), shown);
        QCOMPARE(open.page->OpenIOParamClients(), size_t(0));
        if (!secondPick) return;
        open.Command(rfid ? CRFIDConfigDlg::kSave : CAlertSettingDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(Boxes(), std::vector<QString>{Lang(CAlarmHostPage::kSavedText)}, 10000);
        if (rfid) {
            QVERIFY(QString::fromStdString(Requests("SetRfid")[0]).contains("<Pos>S32,0,0|1</Pos><Type>TYP,NONE|2</Type><Code>STR,10|CARD0002</Code>"));
            QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Rfid", 0, "Code")), QString("STR,10|CARD0001"));
        } else {
            QVERIFY(QString::fromStdString(Requests("SetSendby")[0])
                        .contains("<Cid>STR,4|3401</Cid><Tel>BOL|F</Tel><Voice>BOL|F</Voice><Sms>BOL|F</Sms><Email>BOL|T</Email>"));
        }
    }

    void rfidAppliesTheLastLineAtOnce() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CRFIDConfigDlg);
        // Fed straight to the page, so the result stands as soon as the call returns. Both lines
        // are applied to the same edits and the last one stays: code "B", type 2, and hex 7a shown
        // as "z".
        open.page->HandleReplyText("<Root><Host><GetRfid><Ln>S32,0,0|2</Ln><L0><Type>TYP,NONE|1</Type><Code>STR,10|A</Code>"
                                   "</L0><L1><Type>TYP,NONE|2</Type><Code>STR,10|B</Code><Msg>STR,20|7a</Msg></L1>"
                                   "<Err>ERR|00</Err></GetRfid></Host></Root>");
        QCOMPARE(open.Text(CRFIDConfigDlg::kCodeEdit), QString("B"));
        QCOMPARE(open.Text(CRFIDConfigDlg::kMessageEdit), QString("z"));
        QCOMPARE(open.Selection(CRFIDConfigDlg::kTypeBox), 2);
        QElapsedTimer timer;
        timer.start();
        // The count is the largest signed 32-bit value, with no lines behind it. The page must not
        // step through every number up to it, hence the time limit. It ends with the edit cleared,
        // not with the "B" from before.
        open.page->HandleReplyText("<Root><Host><GetRfid><Ln>S32,0,0|2147483647</Ln><Err>ERR|00</Err></GetRfid></Host></Root>");
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(open.Text(CRFIDConfigDlg::kCodeEdit), QString());
    }

    // The message edit reaches to the bottom of its group: its bottom border shows above the frame's
    // line, with the window's background between them.
    void rfidMessageEditShowsItsBottomBorder() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CRFIDConfigDlg);
        QWidget* page = WidgetFromHandle(open.page->m_hWnd);
        QWidget* edit = WidgetFromHandle(open.Control(CRFIDConfigDlg::kMessageEdit));
        QTRY_VERIFY(page->isVisible() && edit->isVisible());
        const QImage shown = page->grab().toImage();
        // QRect::bottom() is the last row inside the rectangle, so 329 is the row of the edit's
        // bottom border and 330 the first row below it. Widget coordinates are used as image
        // pixels, which holds at a device pixel ratio of 1.
        const QRect box(edit->mapTo(page, QPoint(0, 0)), edit->size());
        QCOMPARE(box.bottom(), 329);
        const QColor frame(178, 178, 178);
        int frameLine = -1;  // the frame's bottom line, left of the edit (below the message label)
        // Goes down column 100 from 25 rows below the edit's top and stops at the first pixel of
        // exactly the frame's grey. If none is found, frameLine stays -1 and the check after the
        // loop fails.
        for (int y = box.top() + 25; y < shown.height() && frameLine < 0; ++y)
            if (shown.pixelColor(100, y) == frame) frameLine = y;
        // The frame's line must be at row 331 or lower, which leaves at least row 330 for the
        // background. The border pixel at row 329 must then differ from both colours, or the
        // border would not be visible.
        QVERIFY(frameLine > box.bottom() + 1);
        const QColor background = shown.pixelColor(box.center().x(), box.bottom() + 1);
        QVERIFY(background != frame);
        QVERIFY(shown.pixelColor(box.center().x(), box.bottom()) != background);
        QVERIFY(shown.pixelColor(box.center().x(), box.bottom()) != frame);
    }

    void timedArmingWritesFourPeriodsInTurn() {
        for (int transport : {0, 1}) {
            UseTransport(transport, g_alarmServerPort);
            pembrook::ClearAlarmHostRequests();
            Boxes().clear();
            OpenPage open(new CArmDisarmTimeDlg);
            QTRY_COMPARE_WITH_TIMEOUT(open.Text(1002), QString("07:00"), 10000);
            // An empty time stops the first Save before it sends anything: the box comes within
            // the command itself, so no wait is needed, and the edit is set to "00:00". That is a
            // valid time, so the next Save goes through.
            open.SetText(1006, "");
            open.Command(CArmDisarmTimeDlg::kSave);
            QCOMPARE(Boxes(), std::vector<QString>{Lang(CArmDisarmTimeDlg::kWrongTimeText)});
            QCOMPARE(open.Text(1006), QString("00:00"));
            QVERIFY(open.AnswersRead());
            QVERIFY(Requests("SetDefense").empty());
            Boxes().clear();
            // The last argument lets two replies pass before the error. The periods 0 and 1 are
            // stored, period 2 fails, and the chain stops there: no fourth request and no box.
            pembrook::ScriptNextAlarmHostReply(pembrook::AlarmHostReply::Error01, 0, 2);  // the third
            open.Command(CArmDisarmTimeDlg::kSave);
            QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetDefense").size()), 3, 10000);
            QVERIFY(open.AnswersRead());
            const auto sets = Requests("SetDefense");
            QCOMPARE(int(sets.size()), 3);
            for (int p = 0; p < 3; ++p)
                QVERIFY(QString::fromStdString(sets[size_t(p)]).contains(QString("<Pos>S32,0,255|%1</Pos>").arg(p)));
            QVERIFY(Boxes().empty());
            open.Command(CArmDisarmTimeDlg::kSave);
            QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
            QCOMPARE(Boxes()[0], Lang(CAlarmHostPage::kSavedText));
            // A new Save starts again from the first period instead of going on after the failed
            // one: three requests from before and four new ones make seven, and the last carries
            // position 3.
            QCOMPARE(int(Requests("SetDefense").size()), 7);
            QVERIFY(QString::fromStdString(Requests("SetDefense")[6]).contains("<Pos>S32,0,255|3</Pos>"));
        }
    }

    void voiceNumbersFollowTheRepeatCount() {
        UseTransport(0, g_alarmServerPort);
        OpenPage open(new CVoicePhoneDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(1001), QString("13800138000"), 10000);
        // The edits 1001 to 1004 hold the positions 0 to 3, so this number is expected under
        // position 3. The repeat count goes out first, in a request of its own, with the 2 that
        // the host had.
        open.SetText(1004, "110");
        open.Command(CVoicePhoneDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        const auto sets = Requests("SetPhone");
        QCOMPARE(int(sets.size()), 2);
        QVERIFY(QString::fromStdString(sets[0]).contains("<Type>TYP,F|0</Type><RepeatCnt>S32,1,1|2</RepeatCnt>"));
        QVERIFY(QString::fromStdString(sets[1]).contains("<Pos>S32,0,255|3</Pos><Num>NUM,0,18|110</Num>"));
        QCOMPARE(QString::fromStdString(pembrook::AlarmHostLineField("ABC123", "Phone", 3, "")), QString("NUM,0,18|110"));
    }

    void gprsSendsTheApnInUtf8BesideAGbkUserName() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new CGprsSetingDlg);
        QTRY_COMPARE_WITH_TIMEOUT(open.Text(CGprsSetingDlg::kApnEdit), QString("移动网"), 10000);
        open.SetText(CGprsSetingDlg::kApnEdit, " 互联网 ");
        open.SetText(CGprsSetingDlg::kUserEdit, "用户乙");
        ::SendMessage(open.page->m_hWnd, WM_COMMAND, MAKEWPARAM(CGprsSetingDlg::kUserEdit, EN_CHANGE), 0);
        QVERIFY(open.AnswersRead());
        QVERIFY(Requests("SetGprs").empty());  // the user edit's own notifications do not save
        open.Command(CGprsSetingDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Boxes().size()), 1, 10000);
        // Kept as bytes because one request mixes two encodings, the access point name in UTF-8
        // and the user name in GBK. Decoding the whole text either way would spoil one of them.
        const QByteArray set = QByteArray::fromStdString(Requests("SetGprs")[0]);
        QVERIFY(set.contains("<Apn>STR,45|" + QString("互联网").toUtf8() + "</Apn>"));
        QVERIFY(set.contains("<User>STR,45|" + Gbk("用户乙") + "</User>"));
        QCOMPARE(QByteArray::fromStdString(pembrook::AlarmHostField("ABC123", "Gprs", "Apn")),
                 "STR,45|" + QString("互联网").toUtf8());
        // The name set next has 130 characters of 3 bytes each, 390 bytes in UTF-8 and well over
        // 259. The whole request is dropped, not shortened, so the count of SetGprs stays at the
        // one sent before.
        QTest::ignoreMessage(QtWarningMsg, "SetGprs not sent: the access point name does not fit 259 bytes");
        open.SetText(CGprsSetingDlg::kApnEdit, QString(130, QChar(u'网')));
        open.Command(CGprsSetingDlg::kSave);
        QVERIFY(open.AnswersRead());
        QCOMPARE(int(Requests("SetGprs").size()), 1);
    }

    void timeZoneEntries() {
        UseTransport(1, g_alarmServerPort);
        OpenPage open(new TimeProbe);
        QTRY_COMPARE_WITH_TIMEOUT(open.Selection(CTimeSettingDlg::kZoneBox), 26, 10000);
        QVERIFY(page::Checked(open.As<TimeProbe>()->Switch()));
        QVERIFY(QString::fromStdString(Requests("GetTime")[0]).contains("<En/><Name/><Type/><Time/><Err/></GetTime>"));
        // Only a capital T counts as on, so "BOL|t" clears the switch. Type 31 matches no entry of
        // the zone box and leaves it with no selection. The reply has no Name, and the edit ends
        // up empty.
        open.page->HandleReplyText("<Root><Host><GetTime><En>BOL|t</En><Type>TYP,NO|31</Type><Err>ERR|00</Err></GetTime></Host></Root>");
        QCOMPARE(open.Selection(CTimeSettingDlg::kZoneBox), -1);
        QVERIFY(!page::Checked(open.As<TimeProbe>()->Switch()));
        // With no zone selected, the box's -1 is sent as it is. The empty name and the cleared
        // switch go out beside it, so Save sends what the page shows and not what the first read
        // brought.
        open.Command(CTimeSettingDlg::kSave);
        QTRY_COMPARE_WITH_TIMEOUT(int(Requests("SetTime").size()), 1, 10000);
        QVERIFY(QString::fromStdString(Requests("SetTime")[0]).contains("<En>BOL|F</En><Name>STR,63|</Name><Type>TYP,NO|-1</Type><Err/></SetTime>"));
    }
};

QTEST_MAIN(ZeltaraPagesTest)
#include "ZeltaraPagesTest.moc"
