// The log page against the simulated platform's log: the request of every kind, counts and pages,
// the span rule, the buttons each account type sees, paging while a query runs, answers that
// carry no count, the local filter with the export of the rows shown, the export of all pages,
// the unread count and opening and stepping through alarm rows.
#include "AlarmsTestSupport.h"

#include <QColor>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "CTreeItemAlarmLogData.h"
#include "LogQuery.h"
#include "MySortFilterProxyModel.h"
#include "QDevTreeView.h"
#include "QExportDialog.h"
#include "QPickupAlarmWidget.h"
#include "QQueryLogWidget.h"
#include "QSearchWidget.h"
#include "QTreeViewModel.h"
#include "Ui_QPickupAlarmWidget.h"
#include "Ui_QQueryLogWidget.h"
#include "WidgetLooks.h"

using namespace alarms_test;

namespace {

// Members of a JSON object without the outer braces, so that LoadAlarms and the unread count test
// can splice them in front of their own alarms. CAM0001 carries a create time in 2024 and an
// expiry, CAM0002 neither. The aliases matter too: the page shows an operator as alias and name
// together.
const char* const kDevices = R"("devices": [
    { "id": "CAM0001", "name": "东门摄像机", "type": "0x02000001", "area": 2, "channels": ["通道1"],
      "createTime": 1704067200, "expireTime": 1735689600 },
    { "id": "CAM0002", "name": "西门摄像机", "type": "0x02000001", "area": 2, "channels": ["通道1"] } ],
  "areas": [ { "id": 1, "name": "总部", "children": [ { "id": 2, "name": "一号楼" } ] } ],
  "accounts": [ { "name": "admin", "password": "123456", "userType": 1, "alias": "超级管理员" },
                { "name": "club01", "password": "1", "userType": 3, "alias": "运营商一" } ])";

// The day the generated alarms are placed on: two days ago, from 10:00 one a minute.
int64_t AlarmDay() { return QDateTime(QDate::currentDate().addDays(-2), QTime(10, 0)).toSecsSinceEpoch(); }

// A world with count alarms of the given state on the alarm day, the devices taking turns.
void LoadAlarms(int count, int state = 0, const char* code = "1130") {
    // Alarm i gets the key "L" plus three digits, so that sorting by key is sorting by time. Even
    // numbers go to CAM0001 with a recording, odd ones to CAM0002 with a picture, and the channel
    // runs -1, 0, 1: i = 4 gives CAM0001, 10:04, "L004", channel 0. The page lists newest first,
    // so the highest number is row 0.
    QString alarms;
    for (int i = 0; i < count; ++i) {
        alarms += QStringLiteral("%1{\"device\": \"%2\", \"time\": %3, \"key\": \"L%4\", \"state\": %5, "
                                 "\"code\": \"%6\", \"channel\": %7, \"picture\": %8, \"record\": %9}")
                      .arg(i ? "," : "")
                      .arg(i % 2 ? "CAM0002" : "CAM0001")
                      .arg(AlarmDay() + 60 * i)
                      .arg(i, 3, 10, QLatin1Char('0'))
                      .arg(state)
                      .arg(code)
                      .arg(i % 3 - 1)
                      .arg(i % 2 ? "true" : "false")
                      .arg(i % 2 ? "false" : "true");
    }
    // The two texts passed to one arg() call fill %1 and %2 together. The next call fills the
    // lowest number left, %3, in its four places, and the last one %4. A placeholder added here
    // shifts what the later arg() calls fill.
    const QString world = QStringLiteral("{%1, \"alarms\": [%2], "
                                         "\"logs\": [{\"subject\": 6, \"id\": \"CAM0001\", \"name\": \"东门摄像机\", "
                                         "\"time\": %3, \"event\": 221049, \"ip\": \"10.0.0.7\"},"
                                         "{\"subject\": 4, \"id\": \"op1\", \"name\": \"接警员\", \"time\": %3, "
                                         "\"event\": 221000, \"network\": 1, \"ip\": \"192.168.1.9\"}], "
                                         "\"payments\": [{\"user\": \"club01\", \"userName\": \"运营商一\", "
                                         "\"amount\": 800, \"time\": %3, \"from\": %3, \"to\": %4, "
                                         "\"operator\": \"admin\", \"operatorName\": \"超级管理员\"}]}")
                              .arg(QString::fromUtf8(kDevices), alarms)
                              .arg(AlarmDay())
                              .arg(AlarmDay() + 365 * 86400);
    std::string error;
    // A failed check in a helper returns from the helper alone. The test is marked as failed but
    // goes on with the world it had before.
    QVERIFY2(pembrook::LoadWorldText(world.toStdString(), "log-world.json", &error), error.c_str());
}

// A world in which every kind finds something for the filters "CAM0001" and "东门":
// alarms of each state and of arming, disarming, fire and burglary, on/off-line and login records of
// every subject, an expired device created in the span and a payment.
void LoadEveryKind() {
    // One text serves as the device id, the id in the log records and the paying user, so that a
    // single filter value finds records whichever of these a kind searches by.
    const QString id = "CAM0001";
    const int64_t day = AlarmDay();
    QString alarms;
    // The code comes from i / 4 and the state from i % 4, so the sixteen alarms pair each code
    // with each state 0 to 3. Alarm 6, for example, has code 3401 and state 2.
    const char* const codes[] = {"1130", "3401", "1401", "1110"};
    for (int i = 0; i < 16; ++i)
        alarms += QStringLiteral("%1{\"device\": \"%2\", \"time\": %3, \"state\": %4, \"code\": \"%5\"}")
                      .arg(i ? "," : "", id)
                      .arg(day + 60 * i)
                      .arg(i % 4)
                      .arg(codes[i / 4]);
    QString logs;
    // One record for each subject number the user and device logs ask for. Subject 6, the device,
    // has an event of its own, since its request also names a record type that the others do not
    // narrow by.
    for (int subject : {6, 3, 4, 5})
        logs += QStringLiteral("%1{\"subject\": %2, \"id\": \"%3\", \"name\": \"东门\", \"time\": %4, "
                               "\"event\": %5}")
                    .arg(logs.isEmpty() ? "" : ",")
                    .arg(subject)
                    .arg(id)
                    .arg(day)
                    .arg(subject == 6 ? 221048 : 221000);
    // The device is created at 10:00 on the alarm day and expires 3600 seconds later. That puts
    // its creation inside the three days the page queries and its expiry in the past, and the
    // expired device list needs both.
    const QString world =
        QStringLiteral("{\"accounts\": [{\"name\": \"admin\", \"password\": \"123456\", \"userType\": 1}],"
                       "\"devices\": [{\"id\": \"%1\", \"name\": \"东门摄像机\", \"type\": 2, "
                       "\"createTime\": %2, \"expireTime\": %3}],"
                       "\"alarms\": [%4], \"logs\": [%5], \"payments\": [{\"user\": \"%1\", \"userName\": "
                       "\"东门\", \"time\": %2}]}")
            .arg(id)
            .arg(day)
            .arg(day + 3600)
            .arg(alarms, logs);
    std::string error;
    QVERIFY2(pembrook::LoadWorldText(world.toStdString(), "every-kind.json", &error), error.c_str());
}

// Gives the raw bytes of the last request passed to the named call. The tests read them by offset,
// so that a change in the layout of the structures fails here even if both sides still compile.
QByteArray LastRequest(const char* call) {
    const std::vector<uint8_t> bytes = pembrook::LastRequestRecord(call);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// Copies the value out instead of casting the pointer, because a byte buffer gives no promise of
// alignment. The bytes are taken in the machine's own order, and the caller must know that offset
// plus the size of T lies within the buffer.
template <typename T>
T At(const QByteArray& bytes, int offset) {
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// Counts the calls of that name in the current log. Tests that want the calls of one step clear
// the log just before it, otherwise earlier searches count too.
int Calls(const char* name) {
    int n = 0;
    for (const pembrook::CallRecord& call : pembrook::CallLog())
        n += call.name == name ? 1 : 0;
    return n;
}

}  // namespace

// Qt runs the private slots in the order they are declared, with init() before each test and
// before each row of its data. The members live for the whole run, so whatever a test changes in
// them reaches the next test unless init() sets it back.
class LogPageTest : public QObject {
    Q_OBJECT

    TestTrees m_trees;
    // Stands in for the main window: it holds the pointer to the current log page and collects the
    // guide texts, the alarms marked as read and the unread counts the page reports.
    TestAlarmHost m_host;
    // The time that request limits are measured by. Tests move it forward by hand, so a 15 s limit
    // can be checked to the millisecond without waiting for it.
    TestTick m_tick;
    ProgramFolder m_folder;
    QStringList m_messages;

    // A log page for the length of one test, entered with the host while it lives. The host holds
    // a single page pointer, so one Page at a time may exist. The member order counts: ui is taken
    // from page and must be built after it.
    struct Page {
        TestAlarmHost& host;
        QQueryLogWidget page;
        Ui_QQueryLogWidget* ui;
        explicit Page(TestAlarmHost& host) : host(host), ui(page.ui) {
            host.logPage = &page;
            // From midnight three days ago to midnight today, which takes in the alarm day two
            // days ago at 10:00. Three days also fit both limits of the span rule, so entering the
            // dates here moves neither of them.
            ui->m_pDtBegin->setDateTime(QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)));
            ui->m_pDtEnd->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        }
        // The body runs before the page member is destroyed, so the host has dropped its pointer
        // by the time the page goes.
        ~Page() { host.logPage = nullptr; }
        // Rows and cells are read from the model of the visible list, thus after the local filter
        // and the sorting, not in the order the platform sent them.
        int Rows() { return page.VisibleList()->model()->rowCount(); }
        QString Cell(int row, int column) { return page.VisibleList()->model()->index(row, column).data().toString(); }
        // Runs a query the way a button does and waits until it has ended.
        bool Run(const std::function<void()>& start) {
            // The search button is disabled for as long as a query runs, and that is the sign used
            // here. It must go off within start() itself. True means the query has ended, not that
            // it succeeded: a failed one enables the button as well.
            start();
            if (ui->m_pBtnSearch->isEnabled())
                return false;  // nothing was sent
            return QTest::qWaitFor([this] { return ui->m_pBtnSearch->isEnabled(); }, 20000);
        }
        bool Search() { return Run([this] { ui->m_pBtnSearch->click(); }); }
    };

private slots:
    void initTestCase() {
        QVERIFY(StartPlatform("alarms-world.json"));
        // The texts the page would show in message boxes go to m_messages, so no box stops the
        // run. The function holds this object's pointer and is taken out again in
        // cleanupTestCase().
        QQueryLogWidget::SetMessageSinkForTesting(
            [this](QWidget*, const QString&, const QString& text) { m_messages << text; });
        // With the dialog not modal, OnDbClickedItem() returns while it is open, and the test can
        // go on to press its buttons.
        QQueryLogWidget::SetModalPickupForTesting(false);
    }
    void cleanupTestCase() {
        QQueryLogWidget::SetMessageSinkForTesting({});
        OSTREL_UnInit();
    }
    void init() {
        // Tests that hold or fail an answer change how the platform replies to the next call.
        // Clearing that first keeps a leftover from reaching the following test.
        pembrook::ResetShaping();
        m_messages.clear();
        // Other tests log in as different account types, which changes the visible buttons and one
        // of the requests, so each test starts from type 1 again. The account name and the host's
        // unread counts are not reset here.
        m_trees.userType = 1;
        m_host.reads.clear();
        LoadAlarms(3);
    }

    // What each kind asks the platform for, from its buttons.
    void requestOfEveryKind_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<int>("typeIndex");  // chosen by hand after the click; -1 leaves it
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("state");       // alarm requests
        QTest::addColumn<int>("type");        // alarm requests
        QTest::addColumn<int>("subject");     // the other requests
        QTest::addColumn<int>("recordType");  // the other requests
        QTest::addColumn<int>("kind");
        const char* alarms = "IPNC_GetDevAlarmList";
        const char* logs = "IPNC_GetDevOnOfflineLogList";
        // The kinds are numbered 0 to 12 in the order of these rows. A kind that has two rows
        // differs in the chosen alarm type or in the account, not in its number.
        QTest::newRow("未处理警情") << "m_pBtnAlarmInfoPage" << "m_pBtnNotProcessed" << -1 << 1 << alarms << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("处理中警情") << "m_pBtnAlarmInfoPage" << "m_pBtnProcessing" << -1 << 1 << alarms << 1 << 0 << 0 << 0 << 1;
        QTest::newRow("已处理警情, 火警") << "m_pBtnAlarmInfoPage" << "m_pBtnProcessed" << 7 << 1 << alarms << 2 << 7 << 0 << 0 << 2;
        // This request passes arguments instead of a structure, and the test leaves by its own
        // branch after comparing the type. The state of 3 in this row is therefore not compared.
        QTest::newRow("未读警情") << "m_pBtnAlarmInfoPage" << "m_pBtnUnRead" << -1 << 1 << "IPNC_QueryNoReadAlarmInfo" << 3 << 0 << 0 << 0 << 3;
        // Left alone, the arming diary sends type 2 and the disarming diary 3. With 全部 picked by
        // hand the arming diary sends 0, whereas the alarm diary with 全部 sends 0xFFFF.
        QTest::newRow("布防日记") << "m_pBtnClubInfoPage" << "m_pBtnBuFangLog" << -1 << 1 << alarms << 0xFF << 2 << 0 << 0 << 4;
        QTest::newRow("布防日记, 全部 by hand") << "m_pBtnClubInfoPage" << "m_pBtnBuFangLog" << 0 << 1 << alarms << 0xFF << 0 << 0 << 0 << 4;
        QTest::newRow("撤防日记") << "m_pBtnClubInfoPage" << "m_pBtnCeFangLog" << -1 << 1 << alarms << 0xFF << 3 << 0 << 0 << 5;
        QTest::newRow("报警日记, 全部") << "m_pBtnClubInfoPage" << "m_pBtnAlarmLog" << -1 << 1 << alarms << 0xFF << 0xFFFF << 0 << 0 << 6;
        QTest::newRow("报警日记, 盗警") << "m_pBtnClubInfoPage" << "m_pBtnAlarmLog" << 9 << 1 << alarms << 0xFF << 9 << 0 << 0 << 6;
        QTest::newRow("设备上下线") << "m_pBtnClubInfoPage" << "m_pBtnDevOnOfflineLog" << -1 << 1 << logs << 0 << 0 << 6 << 3 << 7;
        QTest::newRow("过期设备") << "m_pBtnClubInfoPage" << "m_pBtnExpireDev" << -1 << 1 << "IPNC_GetExpiredDevList" << 0 << 0 << 0 << 0 << 8;
        QTest::newRow("缴费日志") << "m_pBtnClubInfoPage" << "m_pBtnPaylog" << -1 << 1 << "IPNC_GetClubUserPayLogList" << 0 << 0 << 0 << 0 << 9;
        QTest::newRow("终端用户") << "m_pBtnLogInfoPage" << "m_pBtnTUser" << -1 << 1 << logs << 0 << 0 << 5 << 0xFF << 10;
        QTest::newRow("接警用户") << "m_pBtnLogInfoPage" << "m_pBtnPickAlarmUser" << -1 << 1 << logs << 0 << 0 << 4 << 0xFF << 11;
        QTest::newRow("运营用户") << "m_pBtnLogInfoPage" << "m_pBtnClubUser" << -1 << 1 << logs << 0 << 0 << 3 << 0xFF << 12;
        // An account of type 9 asks for subject 9 where type 1 asks for 4. The button and the
        // kind, 11, stay the same.
        QTest::newRow("接警用户 of a type 9 account") << "m_pBtnLogInfoPage" << "m_pBtnPickAlarmUser" << -1 << 9 << logs << 0 << 0 << 9 << 0xFF << 11;
    }
    void requestOfEveryKind() {
        QFETCH(QString, page);
        QFETCH(QString, sub);
        QFETCH(int, typeIndex);
        QFETCH(int, userType);
        QFETCH(QString, call);
        QFETCH(int, state);
        QFETCH(int, type);
        QFETCH(int, subject);
        QFETCH(int, recordType);
        QFETCH(int, kind);
        m_trees.userType = userType;
        LoadEveryKind();
        Page p(m_host);
        // Both filters match records that LoadEveryKind() made for each of the kinds, so every row
        // of the table runs its query on data that has something to find.
        p.ui->m_pLeUserID->setText("CAM0001");
        p.ui->m_pLeDevName->setText(U("东门"));
        // Looking the buttons up by object name lets the data rows carry plain strings. A name
        // that does not exist gives null and stops the test at the check below.
        auto* pageButton = p.page.findChild<QPushButton*>(page);
        auto* subButton = p.page.findChild<QPushButton*>(sub);
        QVERIFY(pageButton && subButton);
        // The sub button is checked before its page button is clicked, so that the click starts
        // the query of this kind and not of the one that was checked before.
        subButton->setChecked(true);
        QVERIFY(p.Run([&] { pageButton->click(); }));
        // The type is picked after the page click because opening a kind brings its own type: the
        // arming diary sends 2 when left alone, and the pick then replaces it with 0. A second
        // search is needed to send the new type.
        if (typeIndex >= 0)
            QVERIFY(p.Run([&] {
                p.ui->m_pCbxAlarmType->setCurrentIndex(typeIndex);
                p.ui->m_pBtnSearch->click();
            }));
        QCOMPARE(p.page.QueryKind(), kind);
        // The span is read back from the edits after the query, so the comparison uses what the
        // page really held when it sent the request.
        const int64_t begin = p.ui->m_pDtBegin->dateTime().toSecsSinceEpoch();
        const int64_t end = p.ui->m_pDtEnd->dateTime().toSecsSinceEpoch();
        // value() gives an empty text for a missing entry, so a guide that is too short fails the
        // comparison instead of ending the run.
        QCOMPARE(m_host.guide.value(1), U("日记查询"));
        QCOMPARE(m_host.guide.value(3), subButton->text());

        if (call == "IPNC_QueryNoReadAlarmInfo") {
            // Its values travel as arguments; the last page request is the second call.
            pembrook::CallRecord last;
            // The loop runs to the end without a break, so that the last matching call is kept.
            // The first one is the count.
            for (const pembrook::CallRecord& record : pembrook::CallLog())
                if (record.name == "IPNC_QueryNoReadAlarmInfo")
                    last = record;
            // Arguments 1, 7 and 8 correspond to bytes 0, 4 and 8 of the structures checked below:
            // a request for records, from index 0, at most 32. The log writes arguments as text,
            // with strings in quotes.
            QCOMPARE(QString::fromStdString(last.args.at(1)), QString("0"));
            QCOMPARE(QString::fromStdString(last.args.at(2)), QString("\"CAM0001\""));
            QCOMPARE(QString::fromStdString(last.args.at(4)), QString::number(type));
            QCOMPARE(QString::fromStdString(last.args.at(5)), QString::number(begin));
            QCOMPARE(QString::fromStdString(last.args.at(6)), QString::number(end));
            QCOMPARE(QString::fromStdString(last.args.at(7)), QString("0"));
            QCOMPARE(QString::fromStdString(last.args.at(8)), QString("32"));
            return;
        }
        const QByteArray bytes = LastRequest(call.toLatin1().constData());
        if (call == "IPNC_GetDevAlarmList") {
            // The size is checked before any offset is read. It also fixes the layout: the id
            // starts at 32 and takes 16 bytes and a terminator, which puts the name at 49; its 198
            // bytes and a terminator then end at 248.
            QCOMPARE(bytes.size(), 248);
            QCOMPARE(int(uchar(bytes.at(1))), state);
            QCOMPARE(int(At<uint16_t>(bytes, 2)), type);
            // The terminating zero is compared as well, so a longer text that merely begins with
            // the filter does not pass.
            QCOMPARE(bytes.mid(32, 8), QByteArray("CAM0001").append('\0'));
            QCOMPARE(bytes.mid(49, 7), U("东门").toUtf8().append('\0'));
        } else {
            // The on/off-line, expired device and payment calls share one layout. Its id field has
            // 192 bytes and a terminator from offset 32, so the name starts at 225 and ends at
            // 424. The texts below are read up to their terminator.
            QCOMPARE(bytes.size(), 424);
            QCOMPARE(int(uchar(bytes.at(1))), subject);
            QCOMPARE(int(uchar(bytes.at(2))), recordType);
            QCOMPARE(QByteArray(bytes.constData() + 32), QByteArray("CAM0001"));
            QCOMPARE(QByteArray(bytes.constData() + 225), U("东门").toUtf8());
        }
        // The request last sent is the page after the count: record rows 0 to 31.
        QCOMPARE(int(uchar(bytes.at(0))), 0);
        // First index and count are 32-bit values. The two times after them are 64-bit seconds
        // since the epoch, the unit the edits were converted to above.
        QCOMPARE(At<int32_t>(bytes, 4), 0);
        QCOMPARE(At<int32_t>(bytes, 8), 32);
        QCOMPARE(At<int64_t>(bytes, 16), begin);
        QCOMPARE(At<int64_t>(bytes, 24), end);
    }

    // The filters are cut to their fields on a character boundary: 16 bytes of device id in the
    // alarm query, 192 in the others.
    void filtersAreCutToTheirFields() {
        LogQuery::Query query;
        // The id is 20 digits and one character of three bytes, 23 bytes in all. The alarm request
        // keeps the first 16 digits, the other request has room for the whole text.
        query.idText = QString(20, QLatin1Char('7')) + U("设");
        query.nameText = QString(70, QChar(0x8BBE));  // 210 bytes of UTF-8
        const _GET_DEV_ALARMLIST_REQUEST alarm = LogQuery::AlarmRequest(query, LogQuery::Rows::Count());
        QCOMPARE(QByteArray(alarm.szDevId), QByteArray(16, '7'));
        // The name has 70 characters of three bytes and the field room for 198 bytes, so 66 whole
        // characters remain.
        QCOMPARE(QByteArray(alarm.szDevName).size(), 198);
        const _LOG_LIST_REQUEST list = LogQuery::ListRequest(query, LogQuery::Rows::Page(3));
        QCOMPARE(QByteArray(list.szId), (QString(20, QLatin1Char('7')) + U("设")).toUtf8());
        QCOMPARE(QByteArray(list.szName).size(), 198);
        // Pages count from 1 and hold 32 records: page 3 starts at (3 - 1) * 32 = 64. Asking for a
        // page must also leave the count-only flag at 0.
        QCOMPARE(list.nFirstIndex, 64);
        QCOMPARE(list.nCount, 32);
        QCOMPARE(int(list.byCountOnly), 0);
    }

    // Counts of 32, 33 and 0: pages, labels, rows; and a page number kept but clamped.
    void pagesOfACount_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("rows");
        // 32 records fill one page exactly and must not open an empty second one, while 33 need
        // it. With no records the label says 0 pages, but the page box keeps a maximum of 1
        // because its minimum is 1.
        QTest::newRow("32") << 32 << "1" << 1 << 32;
        QTest::newRow("33") << 33 << "2" << 2 << 32;
        QTest::newRow("0") << 0 << "0" << 1 << 0;
    }
    void pagesOfACount() {
        QFETCH(int, records);
        QFETCH(QString, pages);
        QFETCH(int, maximum);
        QFETCH(int, rows);
        LoadAlarms(records);
        Page p(m_host);
        QVERIFY(p.Search());
        QCOMPARE(p.ui->m_pLableTotalPage->text(), pages);
        QCOMPARE(p.ui->m_pLableTotalItem->text(), QString::number(records));
        QCOMPARE(p.ui->m_spinBoxCurrPage->minimum(), 1);
        QCOMPARE(p.ui->m_spinBoxCurrPage->maximum(), maximum);
        QCOMPARE(p.Rows(), rows);
        QCOMPARE(p.page.VisibleList()->model()->columnCount(), 22);
        // The second page starts at record 32 and holds the one record left over.
        if (records == 33) {
            QVERIFY(p.Run([&] { p.ui->m_pBtnNextPage->click(); }));
            QCOMPARE(p.Rows(), 1);
            QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 32);
        }
    }

    void pageNumberStaysClamped() {
        // 200 records make seven pages, so page 5 exists and starts at (5 - 1) * 32 = 128.
        LoadAlarms(200);
        Page p(m_host);
        QVERIFY(p.Search());
        p.ui->m_spinBoxCurrPage->setValue(5);
        QVERIFY(p.Run([&] { p.ui->m_pBtnGotoPage->click(); }));
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 128);
        // The world shrinks to 70 records, or three pages, while the box still says 5. The search
        // must bring the number down to 3 before it asks for the page: first index 64, with 70 -
        // 64 = 6 rows. The unclamped index 128 would lie past the last record.
        LoadAlarms(70);
        QVERIFY(p.Search());
        QCOMPARE(p.ui->m_spinBoxCurrPage->value(), 3);
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 64);
        QCOMPARE(p.Rows(), 6);
        // The steps build on each other: first page, last page 3 at index 64, then one back to
        // page 2 at index 32.
        QVERIFY(p.Run([&] { p.ui->m_pBtnFirstPage->click(); }));
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 0);
        QVERIFY(p.Run([&] { p.ui->m_pBtnLastPage->click(); }));
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 64);
        QVERIFY(p.Run([&] { p.ui->m_pBtnPrePage->click(); }));
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), 32);
    }

    // The rows of each kind as the list shows them.
    void rowsOfEveryKind() {
        LoadAlarms(2);
        Page p(m_host);
        QVERIFY(p.Search());
        // Newest first: L001 (CAM0002, channel 0, picture), L000 (CAM0001, channel -1, recording).
        QCOMPARE(p.Cell(0, 0), QString("CAM0002"));
        // The list shows channels counted from 1, so channel 0 reads "1". Channel -1 stands for no
        // channel and gets a word instead of a number.
        QCOMPARE(p.Cell(0, 12), QString("1"));
        QCOMPARE(p.Cell(1, 12), U("无"));
        QCOMPARE(p.Cell(1, 3), U("窃盗"));  // the event text from the code
        QCOMPARE(p.Cell(1, 8), U("未处理"));
        QCOMPARE(p.Cell(1, 18), QString());  // nobody picked it up: no "()"
        QCOMPARE(p.Cell(1, 19), QString());
        // Rows carry a text colour only: a background in that colour (black by default) hid the text.
        const QAbstractItemModel* shown = p.page.VisibleList()->model();
        for (int column : {0, 3, 8}) {
            QCOMPARE(shown->index(1, column).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
            QVERIFY(!shown->index(1, column).data(Qt::BackgroundRole).isValid());
        }

        // The sub button is checked first, as before, so the page click asks for the on/off-line
        // log. One of the two log records has subject 6, hence one row.
        QVERIFY(p.Run([&] {
            p.ui->m_pBtnDevOnOfflineLog->setChecked(true);
            p.ui->m_pBtnClubInfoPage->click();
        }));
        QCOMPARE(p.Rows(), 1);
        QCOMPARE(p.Cell(0, 0), QString("CAM0001"));
        QCOMPARE(p.Cell(0, 3), U("设备离线"));
        QCOMPARE(p.Cell(0, 5), QString("10.0.0.7"));
        // The off-line event is drawn in red, unlike the black alarm rows, again as a text colour
        // without a background.
        QCOMPARE(p.page.VisibleList()->model()->index(0, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!p.page.VisibleList()->model()->index(0, 3).data(Qt::BackgroundRole).isValid());
        // Once its page is open, a click on the sub button alone runs the query.
        QVERIFY(p.Run([&] { p.ui->m_pBtnExpireDev->click(); }));
        QCOMPARE(p.Rows(), 0);  // created 2024: outside the span of the query
        QVERIFY(p.Run([&] { p.ui->m_pBtnPaylog->click(); }));
        QCOMPARE(p.Rows(), 1);
        QCOMPARE(p.Cell(0, 2), QString("800"));
        QCOMPARE(p.Cell(0, 7), U("超级管理员"));
        // No sub button is chosen on this page, so it opens with the alarm operators' log, subject
        // 4. That finds the op1 record, whose network value 1 is shown as WIFI.
        QVERIFY(p.Run([&] { p.ui->m_pBtnLogInfoPage->click(); }));
        QCOMPARE(p.Rows(), 1);
        QCOMPARE(p.Cell(0, 1), U("接警员"));
        QCOMPARE(p.Cell(0, 4), U("WIFI"));
    }

    void spanRule_data() {
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<QDateTime>("begin");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("expectedBegin");
        QTest::addColumn<QDateTime>("expectedEnd");
        QTest::addColumn<QString>("tip");
        const QDate today = QDate::currentDate();
        // The expected begin is three months before today, and the expected end is counted forward
        // from that begin, not from today. The two can differ at the end of a month: 31 May goes
        // back to 28 February, and three months on is 28 May.
        const QDateTime from(today.addMonths(-3), QTime(0, 0));
        const QDateTime b(QDate(2025, 1, 10), QTime(8, 30));
        // Past the limit, the arming type drops the chosen span and falls back to the last three
        // months plus a day. Exactly three months, as in the next row, is within the limit and
        // stays as entered.
        QTest::newRow("布防, four months") << 2 << b << b.addMonths(4) << from << from.addMonths(3).addDays(1)
                                          << U("当前最大查询时间跨度为3个月。");
        QTest::newRow("布防, three months") << 2 << b << b.addMonths(3) << b << b.addMonths(3)
                                           << U("当前最大查询时间跨度为3个月。");
        // With 全部 the begin is kept and the end is pulled in to a year and a day after it, here
        // from 10 February 2026 to 11 January 2026 at 08:30.
        QTest::newRow("全部, thirteen months") << 0 << b << b.addMonths(13) << b << b.addYears(1).addDays(1)
                                              << U("当前最大查询时间跨度为1年。");
        // An end before the begin is raised to the begin, which leaves an empty span and not a
        // reversed one.
        QTest::newRow("end before begin") << 0 << b << b.addDays(-2) << b << b << U("当前最大查询时间跨度为1年。");
    }
    // The query bar is one row where the page is wide enough for it, else the device filters go below
    // the time filters; the page asks for no more width than the wider of the two rows.
    void queryBarTakesASecondRowWhenNarrow_data() {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("kind");
        QTest::newRow("wide, alarms") << true << "m_pBtnAlarmInfoPage";
        QTest::newRow("narrow, alarms") << false << "m_pBtnAlarmInfoPage";
        QTest::newRow("narrow, user logs") << false << "m_pBtnLogInfoPage";
    }
    void queryBarTakesASecondRowWhenNarrow() {
        QFETCH(bool, wide);
        QFETCH(QString, kind);
        Page p(m_host);
        // Geometry means something only after the window has been shown and laid out, so the test
        // waits for it to be exposed before measuring.
        p.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        // The kind decides which filters are in the bar and so how wide it must be. It is chosen,
        // and its query finished, before the least width is asked for.
        p.page.findChild<QPushButton*>(kind)->click();
        QVERIFY(QTest::qWaitFor([&p] { return p.ui->m_pBtnSearch->isEnabled(); }, 20000));
        client_test::SettleLayouts();
        p.page.resize(wide ? 1600 : p.page.minimumSizeHint().width(), 500);
        client_test::SettleLayouts();
        QWidget* bar = p.ui->widget_query;
        // Only direct children are compared, because their geometry is in the bar's own
        // coordinates. A failure names the part that sticks out.
        for (const QWidget* part : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (part->isVisible())
                QVERIFY2(bar->rect().contains(part->geometry()), qPrintable(part->objectName()));
        const QRect end = p.ui->m_pDtEnd->geometry();
        const QRect device = p.ui->m_pLeUserID->geometry();
        if (wide) {
            QCOMPARE(device.center().y(), end.center().y());
            QVERIFY(device.left() > end.right());
        } else {
            // The page at its least width: the device filters could not stand beside the end date.
            QVERIFY(device.top() > end.bottom());
            // This rules out a needless second row: the right edge of the end date plus the width
            // of the device filter exceeds the bar.
            QVERIFY(bar->width() < end.right() + device.width());
        }
    }

    void spanRule() {
        QFETCH(int, typeIndex);
        QFETCH(QDateTime, begin);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, expectedBegin);
        QFETCH(QDateTime, expectedEnd);
        QFETCH(QString, tip);
        Page p(m_host);
        // The type picks the limit, three months or a year, so it has to be set before the dates
        // are judged.
        p.ui->m_pCbxAlarmType->setCurrentIndex(typeIndex);
        // The begin goes in quietly, so that the rule runs once, on the end.
        p.ui->m_pDtBegin->blockSignals(true);
        p.ui->m_pDtBegin->setDateTime(begin);
        p.ui->m_pDtBegin->blockSignals(false);
        p.ui->m_pDtEnd->setDateTime(end);
        QCOMPARE(p.ui->m_pDtBegin->dateTime(), expectedBegin);
        QCOMPARE(p.ui->m_pDtEnd->dateTime(), expectedEnd);
        QCOMPARE(p.ui->m_pDtEnd->toolTip(), tip);
        QCOMPARE(p.ui->m_pDtBegin->toolTip(), tip);
    }

    void buttonsOfEachAccountType_data() {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QStringList>("hidden");
        // The buttons that depend on the account. Types 7, 8 and 9 lose them all; type 4 keeps the
        // alarm operators' log and type 5 the terminal users' log. Type 2 loses nothing but the
        // payments.
        const QStringList all = {"m_pBtnExpireDev", "m_pBtnClubUser", "m_pBtnPickAlarmUser", "m_pBtnTUser",
                                 "m_pBtnPaylog"};
        QTest::newRow("1") << 1 << QStringList();
        QTest::newRow("3") << 3 << QStringList();
        QTest::newRow("4") << 4 << QStringList{"m_pBtnExpireDev", "m_pBtnClubUser", "m_pBtnTUser", "m_pBtnPaylog"};
        QTest::newRow("5") << 5 << QStringList{"m_pBtnExpireDev", "m_pBtnClubUser", "m_pBtnPickAlarmUser", "m_pBtnPaylog"};
        for (int type : {7, 8, 9})
            QTest::newRow(qPrintable(QString::number(type))) << type << all;
        QTest::newRow("2") << 2 << QStringList{"m_pBtnPaylog"};
    }
    void buttonsOfEachAccountType() {
        QFETCH(int, userType);
        QFETCH(QStringList, hidden);
        m_trees.userType = userType;
        Page p(m_host);
        p.page.ApplyUserTypeRights();
        // The page is not shown in this test, so isVisible() would be false for every button.
        // isHidden() tells whether the button itself was hidden. The arming diary is in no list
        // and serves as the button that must stay.
        for (const char* name : {"m_pBtnExpireDev", "m_pBtnClubUser", "m_pBtnPickAlarmUser", "m_pBtnTUser",
                                 "m_pBtnPaylog", "m_pBtnBuFangLog"})
            QCOMPARE(p.page.findChild<QPushButton*>(name)->isHidden(), hidden.contains(name));
        QVERIFY(p.ui->m_pBtnOperator->isHidden());
    }

    // While a query runs, paging, F5 and the main window's unread list do nothing; the unread
    // count is sent regardless.
    void nothingStartsWhileAQueryRuns() {
        // Forty records make two pages, so the next page button has somewhere to go and its
        // silence is not due to lack of pages.
        LoadAlarms(40);
        Page p(m_host);
        QVERIFY(p.Search());
        p.page.show();
        pembrook::HoldNextAnswer();  // the count: the query runs until it is released
        p.ui->m_pBtnSearch->click();
        QVERIFY(!p.ui->m_pBtnSearch->isEnabled());
        // Cleared after the search has sent its count, so the sum below sees just the calls made
        // while the query runs.
        pembrook::ClearCallLog();
        p.ui->m_pWidgetPageCtrl->setEnabled(true);  // even were the bar enabled meanwhile
        p.ui->m_pBtnNextPage->click();
        QTest::keyClick(&p.page, Qt::Key_F5);
        p.page.ShowUnreadAlarms();
        QCOMPARE(Calls("IPNC_GetDevAlarmList") + Calls("IPNC_QueryNoReadAlarmInfo"), 0);
        p.page.QueryUnreadAlarmCount();
        QCOMPARE(Calls("IPNC_QueryNoReadAlarmInfo"), 1);
        // One answer was held, the count. The unread request sent in between was not, which is why
        // the number is 1.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(p.ui->m_pBtnSearch->isEnabled(), 20000);
        // The blocked click on the next page must not have moved the page number either, or the
        // next query would fetch page 2.
        QCOMPARE(p.ui->m_spinBoxCurrPage->value(), 1);
        // A return in a filter edit starts nothing either, nor anything it posts.
        QVERIFY(AnswersDelivered());
        // The unread answer is let in first and the log then cleared, so that nothing from the
        // earlier steps is counted against the key press.
        pembrook::ClearCallLog();
        QTest::keyClick(p.ui->m_pLeUserID, Qt::Key_Return);
        // Runs whatever the key press may have queued. Without it, a search posted to the event
        // loop would start only after the checks.
        QCoreApplication::sendPostedEvents();
        QVERIFY(p.ui->m_pBtnSearch->isEnabled());
        QCOMPARE(Calls("IPNC_GetDevAlarmList"), 0);
        // F5 when idle runs the query.
        QTest::keyClick(&p.page, Qt::Key_F5);
        QVERIFY(!p.ui->m_pBtnSearch->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(p.ui->m_pBtnSearch->isEnabled(), 20000);
    }

    // A count answered with result 0 but no record carries no total: the query fails.
    void countWithoutRecordFails() {
        LoadAlarms(5);
        Page p(m_host);
        QVERIFY(p.Search());
        QCOMPARE(p.Rows(), 5);
        pembrook::ClearCallLog();
        // The next answer reports result 0 but brings no record. Search() still returns true, as
        // the query does end; the failure shows in what follows.
        pembrook::FailNextAnswer(0);
        QVERIFY(p.Search());
        QCOMPARE(Calls("IPNC_GetDevAlarmList"), 1);  // no page request followed
        // The total and the rows of the first search stay, so a failed query does not empty the
        // page.
        QCOMPARE(p.ui->m_pLableTotalItem->text(), QString("5"));
        QCOMPARE(p.Rows(), 5);
    }

    // The count and page requests have 15 s; an answer after it is dropped.
    void queryTimesOut() {
        LoadAlarms(5);
        Page p(m_host);
        pembrook::ClearCallLog();
        pembrook::HoldNextAnswer();
        p.ui->m_pBtnSearch->click();
        QVERIFY(!p.ui->m_pBtnSearch->isEnabled());
        m_tick.Advance(15000);
        // Moving the time does nothing by itself, so the test waits until it has been read again,
        // which means the limit was checked at this value. At exactly 15000 ms the request is
        // still alive; one more millisecond ends it.
        QVERIFY(m_tick.ReadTwiceMore());  // checked at exactly 15000 ms: still waiting
        QVERIFY(!p.ui->m_pBtnSearch->isEnabled());
        m_tick.Advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(p.ui->m_pBtnSearch->isEnabled(), 20000);
        // The count arrives late: no page request follows.
        QCOMPARE(pembrook::ReleaseHeldAnswers(), 1);
        QVERIFY(AnswersDelivered());
        // A new page shows a total of 0. Had the late count been taken, the label would read 5.
        QCOMPARE(p.ui->m_pLableTotalItem->text(), QString("0"));
        // The request that timed out has left the table, so nothing remains for the late answer to
        // find.
        QCOMPARE(RequestTable::Instance().Count(), 0);
        QCOMPARE(Calls("IPNC_GetDevAlarmList"), 1);
    }

    void unreadCountGoesToTheCounters() {
        LoadAlarms(0);
        std::string error;
        const QString now = QString::number(QDateTime::currentSecsSinceEpoch() - 3600);
        const QString old = QString::number(QDateTime::currentSecsSinceEpoch() - 10 * 86400);
        // Four alarms: two of an hour ago with no state given, one of the same time in state 1 and
        // one ten days old. The state leaves out the third and the seven-day span the fourth, so
        // the count is 2.
        QVERIFY(pembrook::LoadWorldText(QStringLiteral("{%1, \"alarms\": [{\"device\": \"CAM0001\", \"time\": %2},"
                                                       "{\"device\": \"CAM0002\", \"time\": %2},"
                                                       "{\"device\": \"CAM0002\", \"time\": %2, \"state\": 1},"
                                                       "{\"device\": \"CAM0001\", \"time\": %3}]}")
                                            .arg(QString::fromUtf8(kDevices), now, old)
                                            .toStdString(),
                                        "unread.json", &error));
        Page p(m_host);
        // init() leaves this list alone, so counts that earlier tests caused are removed here.
        m_host.unreadCounts.clear();
        p.page.QueryUnreadAlarmCount();
        // Asking for the count also moves the page's own dates, from midnight seven days ago to
        // midnight tomorrow, which takes in all of today. The dates that Page entered are
        // replaced.
        QCOMPARE(p.ui->m_pDtBegin->dateTime(), QDateTime(QDate::currentDate().addDays(-7), QTime(0, 0)));
        QCOMPARE(p.ui->m_pDtEnd->dateTime(), QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(m_host.unreadCounts, QList<int>{2}, 20000);
        pembrook::FailNextAnswer(12);
        p.page.QueryUnreadAlarmCount();
        // The list already holds the expected value, so polling it would pass before the failed
        // answer came in. The test waits for the delivery first.
        QVERIFY(AnswersDelivered());
        QCOMPARE(m_host.unreadCounts, QList<int>{2});  // a failure changes nothing
    }

    // The local filter narrows the rows; the current page exports what is shown, in its order.
    void currentPageExportTakesTheRowsShown() {
        LoadAlarms(6);
        Page p(m_host);
        QVERIFY(p.Search());
        QCOMPARE(p.Rows(), 6);
        // The odd alarms belong to CAM0002, so L001, L003 and L005 remain of the six.
        p.page.SearchWidget()->SetFilterText(QRegularExpression("CAM0002"));
        QCOMPARE(p.Rows(), 3);
        p.page.VisibleList()->sortByColumn(10, Qt::DescendingOrder);  // by alarm id
        p.page.OnExportCurrPageSlot();
        QExportDialog* dialog = p.page.CurrentPageExportDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->m_nExportKind, 0);
        // Three, not six: the dialog is filled from the rows that passed the filter, with all 22
        // columns of the list.
        QCOMPARE(dialog->m_nRowCount, 3);
        QCOMPARE(dialog->m_mapColumn.size(), 22);
        QCOMPARE(dialog->m_pLabelTitle->text(), U("导出记录"));
        QStringList ids;
        for (int r = 0; r < dialog->m_nRowCount; ++r) {
            QCOMPARE(dialog->m_pRows[r].at(0), QString("CAM0002"));
            ids << dialog->m_pRows[r].at(10);
        }
        // Descending by key. The export has to follow the list's sorting as well as its filter.
        QCOMPARE(ids, (QStringList{"L005", "L003", "L001"}));
        dialog->hide();
    }

    void exportRefusals() {
        LoadAlarms(0);
        Page p(m_host);
        QVERIFY(p.Search());
        p.page.OnExportCurrPageSlot();
        p.page.OnExportAllPageSlot();
        // Both exports refuse an empty page with the same text, one message for each call.
        QCOMPARE(m_messages, (QStringList{U("无记录导出."), U("无记录导出.")}));
        // Alarms in state 3, unread. The page has rows now, so the refusal below is due to the
        // kind and not to an empty list.
        LoadAlarms(4, 3);
        QVERIFY(p.Run([&] { p.ui->m_pBtnUnRead->click(); }));
        QCOMPARE(p.Rows(), 4);
        QCOMPARE(p.Cell(0, 8), U("未读"));
        m_messages.clear();
        p.page.OnExportAllPageSlot();
        QCOMPARE(m_messages, QStringList{U("暂时不支持导出全部未读警情记录.")});
        // Refused before a dialog was made, hence the null pointer.
        QVERIFY(!p.page.AllPagesExportDialog(0));
    }

    // All pages: the dialog asks the page, which counts, fetches every record and feeds the file.
    void allPagesExportWritesEveryRecord() {
        // More than one page of 32, so an export that took just the rows on show would come out
        // eight records short.
        LoadAlarms(40);
        Page p(m_host);
        QVERIFY(p.Search());
        QTemporaryDir files;
        const QString path = files.filePath("all.xls");
        // Replaces the file dialog by a fixed path, and below it the program that opens the
        // finished file by a list.
        QExportDialog::SetSaveFileChooserForTesting([path](QWidget*, const QString&, const QString&, const QString&) {
            return path;
        });
        QStringList opened;
        QExportDialog::SetFileOpenerForTesting([&opened](const QString& file) { opened << file; });
        BoxAnswerer answers(true);
        p.page.OnExportAllPageSlot();
        QExportDialog* dialog = p.page.AllPagesExportDialog(0);
        QVERIFY(dialog);
        // Unlike the export of the current page, this dialog opens without rows. They are fetched
        // after the export button is pressed.
        QCOMPARE(dialog->m_nRowCount, 0);
        dialog->m_pBtnAddAll->click();
        pembrook::ClearCallLog();
        dialog->m_pBtnExport->click();
        // The file is handed to the opener when it is finished, so its path in the list is the
        // sign that reading can start.
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{path}, 20000);
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 4), -1);  // all records at once
        QCOMPARE(At<int32_t>(LastRequest("IPNC_GetDevAlarmList"), 8), -1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // Counts the row tag in the written sheet: one row of headings and forty records, across
        // both pages.
        QCOMPARE(written.count("<Row ss:AutoFitHeight=\"0\">"), 1 + 40);  // the headings, then the records
        // The event text is the one the rows show, from the code.
        QCOMPARE(written.count(QString("<Data ss:Type=\"String\">%1</Data>").arg(U("窃盗")).toUtf8()), 40);
        QVERIFY(p.ui->m_pBtnSearch->isEnabled());
        QCOMPARE(p.Rows(), 32);  // the list was left alone
        // The replacements outlive this test and one refers to the local list, so they are removed
        // before that list goes away.
        QExportDialog::SetSaveFileChooserForTesting({});
        QExportDialog::SetFileOpenerForTesting({});
        dialog->hide();
    }

    // A double click opens an alarm row in the page's dialog (marking an unread one read); the
    // dialog steps through the rows shown; other rows open nothing.
    void openingAndSteppingThroughAlarmRows() {
        LoadAlarms(3, 3);
        Page p(m_host);
        QVERIFY(p.Run([&] { p.ui->m_pBtnUnRead->click(); }));
        QAbstractItemModel* shown = p.page.VisibleList()->model();
        // The slot is called directly with an index in column 4: the row decides what opens, not
        // the column.
        p.page.OnDbClickedItem(shown->index(0, 4));
        QPickupAlarmWidget* dialog = p.page.PickupDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("L002"));
        // Opening an unread alarm reports its key to the host once, with the log page as the
        // source.
        QCOMPARE(m_host.reads, QStringList{"L002|log"});
        QCOMPARE(dialog->ui->m_pLeAlarmState->text(), U("未读"));
        // A real double click would have made this row the current one; the direct call does not,
        // and the steps start from the current row.
        p.page.VisibleList()->setCurrentIndex(shown->index(0, 0));
        dialog->ui->m_pBtnPreItem->click();  // nothing above the first row
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("L002"));
        dialog->ui->m_pBtnNextItem->click();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("L001"));
        dialog->ui->m_pBtnNextItem->click();
        dialog->ui->m_pBtnNextItem->click();  // nor below the last
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("L000"));
        // Newest first, the rows are L002, L001, L000. Each is reported once, and the presses
        // beyond the first and last row add nothing.
        QCOMPARE(m_host.reads, (QStringList{"L002|log", "L001|log", "L000|log"}));
        dialog->OnCloseSlot();

        QVERIFY(p.Run([&] {
            p.ui->m_pBtnPaylog->setChecked(true);
            p.ui->m_pBtnClubInfoPage->click();
        }));
        // The dialog was closed before, so its staying hidden shows that a payment row opens
        // nothing.
        p.page.OnDbClickedItem(p.page.VisibleList()->model()->index(0, 0));
        QVERIFY(!dialog->isVisible());
    }

    // Handling a row from the page's dialog: the row takes the state, the operator and the time.
    void handlingUpdatesTheRow() {
        LoadAlarms(2, 0);
        // The account that handles the alarm. Its alias in the world is 超级管理员, so the operator
        // cells read alias and then the name in brackets.
        m_trees.account = "admin";
        Page p(m_host);
        QVERIFY(p.Search());
        // Row 1 is the older of the two alarms, L000. Taking the second row shows that the update
        // reaches the row that was opened and not simply the first.
        p.page.OnDbClickedItem(p.page.VisibleList()->model()->index(1, 0));
        QPickupAlarmWidget* dialog = p.page.PickupDialog();
        QCOMPARE(dialog->AlarmKey().constData(), QByteArray("L000"));
        dialog->ui->m_pLeAlarmRemark->setText(U("已通知"));
        dialog->ui->m_pBtnPickupAlarm->click();
        // The row changes when the platform's answer arrives, so the state is waited for. The
        // cells after it are compared at once and must have changed together with it.
        QTRY_COMPARE_WITH_TIMEOUT(p.Cell(1, 8), U("处理中"), 20000);
        QCOMPARE(p.Cell(1, 18), U("超级管理员(admin)"));
        QVERIFY(QDateTime::fromString(p.Cell(1, 19), "yyyy-MM-dd hh:mm:ss").isValid());
        QCOMPARE(p.Cell(1, 9), U("已通知"));
        // The second step, from state 1 to 2, fills an operator column of its own, 20, and leaves
        // the one that took the alarm in column 18.
        dialog->ui->m_pBtnProcessAlarm->click();
        QTRY_COMPARE_WITH_TIMEOUT(p.Cell(1, 8), U("已处理"), 20000);
        QCOMPARE(p.Cell(1, 20), U("超级管理员(admin)"));
        QVERIFY(dialog->ui->widget->isHidden());
        // The platform has to hold the new state too, not just the row on the page.
        QCOMPARE(pembrook::AlarmStateOf("L000").state, 2);
        dialog->OnCloseSlot();
    }
};

// Makes the application object that widgets need and runs the tests. The class is declared in a
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(LogPageTest)
#include "LogPageTest.moc"
