// The cells the workers make of the platform's records, column by column, in the fixed time zone
// of the test (UTC+8).
#include "ExportExpiredDevThread.h"
#include "ExportLogThread.h"
#include "ExportOnOfflineLogThread.h"
#include "ExportPayLogThread.h"
#include "ExportPredistributionDevListThread.h"
#include "ExportTestSupport.h"
#include "ExportUserThread.h"

#include <QtTest>

#include <cstring>

namespace {

// Clears every byte of the record, padding included. The bytes that PutAt and PutValue reach only
// by offset therefore start as zero, and a text that a test leaves out reads as empty. Record has
// to be a plain C struct, since memset overwrites it whole.
template <typename Record>
Record Zeroed() {
    Record r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// N is deduced from the array, so the call fails to compile on a bare pointer. qstrncpy copies at
// most N - 1 bytes and adds the terminator; a longer text is cut.
template <size_t N>
void Put(char (&field)[N], const char* text) {
    qstrncpy(field, text, N);
}

// Writes at a byte offset from the start of the record, terminator included. Nothing checks the
// length: offset plus text must stay inside the record, and a later write to an overlapping range
// replaces it.
void PutAt(void* record, size_t offset, const char* text) {
    std::memcpy(static_cast<char*>(record) + offset, text, std::strlen(text) + 1);
}

// memcpy works at any offset, aligned or not. Callers spell out T, because its size decides how
// many bytes are written: a plain literal 5 would write four bytes at 681 instead of one.
template <typename T>
void PutValue(void* record, size_t offset, T value) {
    std::memcpy(static_cast<char*>(record) + offset, &value, sizeof value);
}

// Gives 0 to count - 1, so a test that passes the full column count checks the whole row in its
// natural order.
QList<int> Columns(int count) {
    QList<int> columns;
    for (int i = 0; i < count; ++i)
        columns << i;
    return columns;
}

// Calls FormatRecord directly on a worker that is not started, so the cells are made on the test's
// own thread. The template lets each export worker run through the same constructor arguments;
// only the columns vary.
template <typename Worker, typename Record>
QStringList Format(const Record& record, const QList<int>& columns) {
    Worker worker(QString(), QString(), QString(), QStringList(), columns, nullptr, 1, nullptr);
    QStringList cells;
    worker.FormatRecord(cells, record);
    return cells;
}

// The base record for the alarm tests, which change single fields of it. 1559541909 is 06:05:09
// UTC on 2019-06-03, so it reads 14:05:09 in UTC+8; the process must already run in that zone for
// the time cells to match.
_GET_DEV_ALARMLIST_RESPONSE Alarm() {
    auto r = Zeroed<_GET_DEV_ALARMLIST_RESPONSE>();
    PutAt(&r, 8, "AK-0001");
    PutAt(&r, 40, "NVR0001");
    PutAt(&r, 168, "大门");
    PutAt(&r, 232, "1130");
    PutAt(&r, 264, "盗警");
    PutAt(&r, 648, "2019-06-03 14:05:09");
    r.alarmInfo.nChannel = -1;
    PutValue<int8_t>(&r, 681, 5);
    PutAt(&r, 682, "后门");
    PutValue<int32_t>(&r, 760, 2);
    r.byState = 2;
    Put(r.szTakerId, "op1");
    Put(r.szTakerName, "张三");
    r.llTakeTime = 1559541909;
    r.llHandleTime = 0;
    Put(r.szDetails, "详情");
    r.nPartition = 1;
    Put(r.szOpinion, "已处理");
    Put(r.szPictureFile, "a.jpg");
    Put(r.szVideoFile, "a.264");
    r.dLatitude = 22.5;
    r.dLongitude = 113.9472;
    r.dAltitude = 0;
    return r;
}

// Shared by the account and the predistribution tests. The password is filled in on purpose:
// "secret" must turn up in none of the expected cells.
_ADDNEWACCOUNTINFO Account() {
    auto r = Zeroed<_ADDNEWACCOUNTINFO>();
    Put(r.alias, "值班员");
    Put(r.accountId, "zhang");
    Put(r.password, "secret");
    r.createTime = 0;
    r.expireTime = 0;
    r.score = 12;
    r.smsCount = 34;
    r.areaId = 7;
    Put(r.email, "a@b.cn");
    Put(r.contact1.name, "c1");
    Put(r.contact1.mobile, "138");
    Put(r.contact1.phone, "021");
    Put(r.contact1.address, "addr1");
    Put(r.contact2.name, "c2");
    Put(r.contact2.mobile, "139");
    Put(r.contact2.phone, "010");
    Put(r.contact2.address, "addr2");
    Put(r.remarks, "备注");
    return r;
}

}  // namespace

// Each slot fills one record, formats chosen columns and compares the texts. The tree host is
// registered around every test, because area names and code texts are looked up through it.
class FormatRecordTest : public QObject {
    Q_OBJECT

    FixtureTreeHost* m_host = nullptr;

private slots:
    // A new host for each test puts the area table and the lookup counter back to their start. Its
    // constructor registers it and its destructor unregisters it, so the old one has to be gone
    // before the next is made.
    void init() { m_host = new FixtureTreeHost; }
    void cleanup() {
        delete m_host;
        m_host = nullptr;
    }

    void alarmLog() {
        // Channel -1 reads as "无", a handling time of 0 gives an empty cell, and 113.9472 is
        // shortened to six significant digits, 113.947. Columns 8 and 9 hold the same text here,
        // so the state is told apart from the opinion only by the tests below.
        const QStringList expected{
            "NVR0001", Utf8("大门"), "2019-06-03 14:05:09", Utf8("盗警"), "1:5", Utf8("后门"), "a.264", "a.jpg",
            Utf8("已处理"), Utf8("已处理"), "AK-0001", Utf8("详情"), Utf8("无"), "1130", "2", "113.947", "22.5", "0",
            Utf8("张三(op1)"), "2019-06-03 14:05:09", "", ""};
        QCOMPARE((Format<ExportLogThread>(Alarm(), Columns(22))), expected);
    }

    // Channels count from 0 in the record and from 1 in the cell, so 15 becomes "16". States
    // without a text of their own fall back to "其他".
    void alarmLogCodes_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("channel 0 is the first") << 12 << 0 << "1";
        QTest::newRow("channel 15") << 12 << 15 << "16";
        QTest::newRow("state unread") << 8 << 3 << Utf8("未读");
        QTest::newRow("state 7") << 8 << 7 << Utf8("其他");
        QTest::newRow("state 255") << 8 << 255 << Utf8("其他");
        QTest::newRow("zone and partition are signed") << 4 << -2 << "-2:-2";
    }
    // The value goes into four fields at once, and the chosen column decides which of them is
    // seen. The casts matter: 255 stays 255 in the unsigned state, while -2 stays negative in the
    // signed partition and zone.
    void alarmLogCodes() {
        QFETCH(int, column);
        QFETCH(int, value);
        QFETCH(QString, text);
        auto r = Alarm();
        r.alarmInfo.nChannel = static_cast<int8_t>(value);
        r.byState = static_cast<uint8_t>(value);
        r.nPartition = static_cast<int8_t>(value);
        PutValue<int8_t>(&r, 681, static_cast<int8_t>(value));
        QCOMPARE((Format<ExportLogThread>(r, {column})), QStringList{text});
    }

    // The id decides whether a person is shown. With an id but no name the cell is still written,
    // as "(op2)".
    void handlerNamedOnlyWithAnId() {
        auto r = Alarm();
        Put(r.szTakerId, "");  // a name without an id is nobody
        Put(r.szHandlerId, "op2");
        Put(r.szHandlerName, "");
        QCOMPARE((Format<ExportLogThread>(r, {18, 20})), (QStringList{"", "(op2)"}));
    }

    // A text may fill its field to the last byte without a terminator, so the worker has to stop
    // at the field's size, here 385 characters.
    void textsStopAtTheirField() {
        auto r = Alarm();
        std::memset(r.szOpinion, 'x', sizeof r.szOpinion);  // no terminator
        std::memset(r.szPictureFile, 0, sizeof r.szPictureFile);
        PutAt(&r, 5675, "next");
        QCOMPARE((Format<ExportLogThread>(r, {9})).first(), QString(385, QLatin1Char('x')));
    }

    // Column 3 shows a zero time as the epoch, 08:00 in UTC+8, where the other exports leave the
    // cell empty. For each contact the phone comes before the mobile number.
    void accounts() {
        const QStringList expected{Utf8("值班员"), "zhang", "", "1970-01-01 08:00:00", "12", "34", Utf8("华东区"),
                                   "a@b.cn", "c1", "021", "138", "addr1", "c2", "010", "139", "addr2", Utf8("备注")};
        QCOMPARE((Format<ExportUserThread>(Account(), Columns(17))), expected);
    }

    // Two formatted rows must cost exactly two lookups, so an unknown id is neither asked for
    // again within a row nor entered into the table.
    void unknownAreaIsOtherAndAddsNothing() {
        auto r = Account();
        r.areaId = 99;
        const QMap<int, QString> before = m_host->areas;
        QCOMPARE((Format<ExportUserThread>(r, {6})), QStringList{Utf8("其他")});
        auto request = Zeroed<_PREDISTRIBUTIONDEV>();
        request.account.areaId = 99;
        QCOMPARE((Format<ExportPredistributionDevListThread>(request, {3})), QStringList{Utf8("其他")});
        QCOMPARE(m_host->areas, before);
        QCOMPARE(m_host->areaLookups.load(), 2);
    }

    // The request id is read as unsigned 32-bit, so -1 becomes 4294967295. Unlike in the account
    // export, an expiry time of 0 gives an empty cell.
    void predistributionRequests() {
        auto r = Zeroed<_PREDISTRIBUTIONDEV>();
        r.account = Account();
        Put(r.account.location, "园区1号");
        r.account.serviceType = 2;
        r.account.createTime = 1559541909;
        r.account.expireTime = 0;
        r.account.latitude = 31.2304;
        r.account.longitude = 121.4737;
        Put(r.account.ownerId, "owner");
        r.operationRight = 1;
        Put(r.submitter, "sub");
        Put(r.processor, "proc");
        r.state = 2;
        Put(r.processRemark, "拒绝");
        r.processTime = 0;
        r.submitTime = 1559541909;
        r.requestId = -1;
        const QStringList expected{"4294967295", "sub", "2019-06-03 14:05:09", Utf8("华东区"), "zhang", Utf8("值班员"),
                                   "owner", Utf8("普通"), "proc", Utf8("已拒绝"), Utf8("拒绝"), "",
                                   "",  // the password never reaches the file
                                   "2019-06-03 14:05:09", "", "a@b.cn", "c1", "021", "138", "addr1", "c2", "010",
                                   "139", "addr2", Utf8("备注"), Utf8("教育类"), Utf8("园区1号"), "121.474", "31.2304"};
        QCOMPARE((Format<ExportPredistributionDevListThread>(r, Columns(29))), expected);
    }

    void predistributionCodesOutsideTheTablesAreEmpty() {
        auto r = Zeroed<_PREDISTRIBUTIONDEV>();
        r.operationRight = 9;
        r.state = 4;
        r.account.serviceType = 0;
        QCOMPARE((Format<ExportPredistributionDevListThread>(r, {7, 9, 25})), (QStringList{"", "", ""}));
    }

    // The second half uses codes missing from the host's tables; the host returns an empty string
    // for them, and the cell stays empty instead of showing the number.
    void onOfflineLog() {
        auto r = Zeroed<_GET_DEV_ONOFFLINE_LOG_RESPONSE>();
        Put(r.szId, "NVR0001");
        Put(r.szName, "录像机");
        r.llRecordTime = 1559541909;
        r.nEvent = 2;
        r.nNetworkType = 0;
        Put(r.szIp, "10.0.0.8");
        QCOMPARE((Format<ExportOnOfflineLogThread>(r, Columns(6))),
                 (QStringList{"NVR0001", Utf8("录像机"), "2019-06-03 14:05:09", Utf8("设备离线"), Utf8("有线"),
                              "10.0.0.8"}));
        r.nEvent = 77;
        r.nNetworkType = 9;
        QCOMPARE((Format<ExportOnOfflineLogThread>(r, {3, 4})), (QStringList{"", ""}));
    }

    void expiredDevices() {
        auto r = Zeroed<_GET_EXPIRED_DEVLIST_RESPONSE>();
        Put(r.szDevId, "IPC0002");
        Put(r.szDevName, "摄像机");
        Put(r.szAreaName, "华东区");
        r.llStartTime = 1559541909;
        r.llEndTime = 0;
        QCOMPARE((Format<ExportExpiredDevThread>(r, Columns(5))),
                 (QStringList{"IPC0002", Utf8("摄像机"), Utf8("华东区"), "2019-06-03 14:05:09", ""}));
    }

    // The amount keeps its sign, and 86400 seconds move the start to the same time on the next
    // day.
    void payLog() {
        auto r = Zeroed<_GET_CLUBUSER_PAY_LOG_RESPONSE>();
        Put(r.szUserId, "u1");
        Put(r.szUserName, "用户");
        r.nAmount = -50;
        r.llPayTime = 1559541909;
        r.llStartTime = 1559541909 + 86400;
        r.llEndTime = 0;
        Put(r.szOperatorId, "op");
        Put(r.szOperatorName, "收费员");
        QCOMPARE((Format<ExportPayLogThread>(r, Columns(8))),
                 (QStringList{"u1", Utf8("用户"), "-50", "2019-06-03 14:05:09", "2019-06-04 14:05:09", "", "op",
                              Utf8("收费员")}));
    }

    // Columns 42 and -1 leave no blank cell behind: four requested columns give two cells.
    void columnsInTheChosenOrderAndUnknownOnesSkipped() {
        auto r = Zeroed<_GET_EXPIRED_DEVLIST_RESPONSE>();
        Put(r.szDevId, "D");
        Put(r.szDevName, "N");
        QCOMPARE((Format<ExportExpiredDevThread>(r, {1, 42, 0, -1})), (QStringList{"N", "D"}));
    }
};

QTEST_MAIN(FormatRecordTest)
#include "FormatRecordTest.moc"
