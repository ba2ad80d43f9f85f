// The platform's alarm log: picking up and processing (and refusing the wrong step), read marks,
// the alarm, device, login, expiry and payment queries with their filters and rows, and the
// picture service over HTTP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"

namespace {

// Drives the simulated platform through its C-style calls and checks what comes back. Each test
// starts from the world in kWorld: the fixture loads it, starts the platform, and afterwards stops
// it and drops the world. A request returns 1 and its outcome arrives in a callback, which
// Exchange gathers for record lists and counts and Result for single codes; the test waits on
// either before reading it. Alarms and Update wrap the alarm query and the handling step, while
// State and the other pembrook calls look at or change the platform from behind.
constexpr int64_t kDay = 1767225600;  // 2026-01-01 00:00:00 UTC

// Alarms A to E lie 0, 3600, 7200, 10800 and 86400 seconds after kDay, so A and E sit exactly on
// the ends of a one-day span. The tests treat state 3 as unread, 0 as read, 1 as picked up and 2
// as processed. The devices differ in createTime and expireTime for the expiry query, and NEW03
// has no expiry.
const std::string kWorld = R"({
  "accounts": [ { "name": "admin", "password": "1", "userType": 1, "alias": "管理员" },
                { "name": "op4", "password": "1", "userType": 4 } ],
  "areas": [ { "id": 3, "name": "东区" } ],
  "devices": [ { "id": "GATE01", "name": "北门", "type": 2, "area": 3,
                 "createTime": 1767225600, "expireTime": 1767312000 },
               { "id": "STORE02", "name": "仓库", "type": 2, "createTime": 1700000000, "expireTime": 1700086400 },
               { "id": "NEW03", "name": "新门", "type": 2, "createTime": 1767225600 } ],
  "alarms": [ { "device": "GATE01", "key": "A", "time": 1767225600, "state": 3, "code": "1130" },
              { "device": "GATE01", "key": "B", "time": 1767229200, "state": 0, "code": "3401" },
              { "device": "STORE02", "key": "C", "time": 1767232800, "state": 1, "code": "1401",
                "takerId": "admin", "takerName": "管理员", "takeTime": 1767232900, "opinion": "看过" },
              { "device": "STORE02", "key": "D", "time": 1767236400, "state": 2, "code": "1110",
                "picture": true, "record": true, "zone": 4, "zoneName": "后门", "channel": 1 },
              { "device": "GATE01", "key": "E", "time": 1767312000, "state": 3, "code": "1301" } ],
  "logs": [ { "subject": 6, "id": "GATE01", "name": "北门", "time": 1767225700, "event": 221049 },
            { "subject": 6, "id": "GATE01", "name": "北门", "time": 1767225800, "event": 221048 },
            { "subject": 4, "id": "op4", "name": "接警员", "time": 1767225900, "event": 221000 },
            { "subject": 5, "id": "t5", "name": "终端", "time": 1767226000, "event": 221050 },
            { "subject": 3, "id": "c3", "name": "运营", "time": 1767226100, "event": 221001 } ],
  "payments": [ { "user": "c3", "userName": "运营", "amount": 500, "time": 1767226200, "from": 1, "to": 2 },
                { "user": "c4", "userName": "运营四", "amount": 700, "time": 1767300000 } ]
})";

// Collects one exchange: the records of every call, until a call without a record or a result.
template <typename Record>
struct Exchange {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int result = 0;
    std::vector<Record> records;

    // Static, so it fits the platform's callback type for this Record; the object comes back
    // through user. Records are copied into the vector for the test to read after the exchange
    // ends.
    static void CALLBACK On(int result, Record* record, void* user) {
        auto* self = static_cast<Exchange*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->result = result;
        if (record) self->records.push_back(*record);
        // A count comes as one record; lists end with a call without one.
        if (!record || result != 0 || self->countOnly) {
            self->done = true;
            self->ended.notify_all();
        }
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, std::chrono::seconds(20), [this] { return done; });
    }
    // Must be set before the request is sent, since the callback reads it: with it the first
    // record ends the exchange, without it Wait goes on for a call with no record.
    bool countOnly = false;
};

// Holds the code of a request answered by one call. Wait hands back -100 when nothing comes in 20
// seconds, a value none of the tests expects, so a lost answer shows as a mismatch wherever the
// code is compared.
struct Result {
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    int result = -100;
    void Set(int r) {
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        done = true;
        arrived.notify_all();
    }
    int Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(20), [this] { return done; });
        return result;
    }
    static void CALLBACK On(int result, void* user) { static_cast<Result*>(user)->Set(result); }
    // The read-mark call takes a callback with a const user pointer. Casting const away is allowed
    // here because the object behind it was not declared const.
    static void CALLBACK OnConst(int result, const void* user) {
        static_cast<Result*>(const_cast<void*>(user))->Set(result);
    }
};

void CALLBACK OnLogin(int, char*, int, char, char, char, int, void* user) { static_cast<Result*>(user)->Set(0); }
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
void CALLBACK OnDevStatus(char*, char*, int, int) {}

std::string Key(const _GET_DEV_ALARMLIST_RESPONSE& record) {
    return std::string(record.alarmInfo.szAlarmKey, strnlen(record.alarmInfo.szAlarmKey, 16));
}

class PembrookAlarmLog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "log.json", &error)) << error;
        // Has to be set before IPNC_Init starts the service. Port 0 leaves the choice to the
        // system, so runs side by side do not collide; PictureServicePort tells the port taken.
        setenv(pembrook::kPicturePortVariable, "0", 1);
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    }
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::ForgetWorld();
    }
    static void Login(const char* name) {
        Result login;
        std::vector<char> account(name, name + std::strlen(name) + 1);
        char password[] = "1";
        ASSERT_EQ(IPNC_LoginPlatform(OnLogin, OnAlarm, OnHostStatus, OnDevStatus, account.data(), password, &login, 0), 1);
        login.Wait();
    }
    // Sends one handling step, where kind 1 picks the alarm up and kind 2 processes it, and
    // returns the platform's code, or -100 without an answer.
    static int Update(const char* key, int kind, const char* opinion = "") {
        _UPDATE_DEV_ALARMINFO_REQUEST request{};
        // The request starts zeroed and the copy is capped at the field, so a short key is padded
        // with zeros and a key of full length has no terminator.
        std::memcpy(request.szAlarmKey, key, std::min(std::strlen(key), sizeof request.szAlarmKey));
        request.byFlag = 1;
        request.wKind = static_cast<uint16_t>(kind);
        std::strncpy(request.szOpinion, opinion, sizeof request.szOpinion - 1);
        Result result;
        EXPECT_EQ(IPNC_UpdateAlarmInfo(Result::On, &request, &result, 0), 1);
        return result.Wait();
    }
    // Asks for the records, then repeats the query as a count, and returns the keys in the order
    // received. State 0xFF and type 0 match everything, an empty id or name does not filter, and
    // first and count of -1 ask for the whole list.
    static std::vector<std::string> Alarms(int state, int type, int64_t begin, int64_t end, const char* id = "",
                                           const char* name = "", int first = -1, int count = -1) {
        _GET_DEV_ALARMLIST_REQUEST request{};
        request.byState = static_cast<uint8_t>(state);
        request.wAlarmType = static_cast<uint16_t>(type);
        request.nFirstIndex = first;
        request.nCount = count;
        request.llBegin = begin;
        request.llEnd = end;
        std::strncpy(request.szDevId, id, sizeof request.szDevId - 1);
        std::strncpy(request.szDevName, name, sizeof request.szDevName - 1);
        Exchange<_GET_DEV_ALARMLIST_RESPONSE> exchange;
        EXPECT_EQ(IPNC_GetDevAlarmList(exchange.On, &request, &exchange, 0), 1);
        EXPECT_TRUE(exchange.Wait());
        std::vector<std::string> keys;
        for (const auto& record : exchange.records) keys.push_back(Key(record));
        // The count of the same query agrees.
        request.byCountOnly = 1;
        // A new exchange is needed: done stays true in the first, so waiting on it again would
        // return before the count came.
        Exchange<_GET_DEV_ALARMLIST_RESPONSE> counted;
        counted.countOnly = true;
        EXPECT_EQ(IPNC_GetDevAlarmList(counted.On, &request, &counted, 0), 1);
        EXPECT_TRUE(counted.Wait());
        // A page may be shorter than the total, so the two are compared only for unpaged queries.
        if (first < 0 && counted.records.size() == 1) {
            EXPECT_EQ(counted.records[0].nTotal, int(keys.size()));
        }
        return keys;
    }
    static pembrook::AlarmState State(const char* key) { return pembrook::AlarmStateOf(key); }
};

// A, B, C, D and E, with codes 1130, 3401, 1401, 1110 and 1301, are expected under types 9, 2, 3,
// 7 and 4. Type 16 matches none of them, and 0xFFFF matches all but B and C, those of types 2 and
// 3.
TEST_F(PembrookAlarmLog, EventCodesFallIntoTheTypesOfTheFilter) {
    // Through the filter: one alarm of each code, asked for by type.
    const struct {
        int type;
        std::vector<std::string> keys;
    } cases[] = {{9, {"A"}}, {2, {"B"}}, {3, {"C"}}, {7, {"D"}}, {4, {"E"}}, {16, {}}, {0xFFFF, {"E", "D", "A"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Alarms(0xFF, c.type, kDay, kDay + 86400), c.keys);
    }
}

TEST_F(PembrookAlarmLog, AlarmQueriesFilterPageAndComeNewestFirst) {
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400), (std::vector<std::string>{"E", "D", "C", "B", "A"}))
        << "the end of the span belongs to it";
    EXPECT_EQ(Alarms(0xFF, 0, kDay + 1, kDay + 86399), (std::vector<std::string>{"D", "C", "B"}));
    EXPECT_EQ(Alarms(3, 0, kDay, kDay + 86400), (std::vector<std::string>{"E", "A"}));
    EXPECT_EQ(Alarms(1, 0, kDay, kDay + 86400), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400, "STORE"), (std::vector<std::string>{"D", "C"}));
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400, "", "北"), (std::vector<std::string>{"E", "B", "A"}));
    // The index counts from zero in the newest-first list: two records from index 1 skip E and
    // give D and C. Index 4 is the last record, and 5 is past the end, which gives an empty list.
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400, "", "", 1, 2), (std::vector<std::string>{"D", "C"}));
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400, "", "", 4, 32), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Alarms(0xFF, 0, kDay, kDay + 86400, "", "", 5, 32), (std::vector<std::string>{}));
}

TEST_F(PembrookAlarmLog, LogRecordCarriesTheAlarmAndItsHandling) {
    _GET_DEV_ALARMLIST_REQUEST request{};
    request.byState = 0xFF;
    request.nFirstIndex = -1;
    request.nCount = -1;
    request.llBegin = kDay;
    request.llEnd = kDay + 86400;
    std::strcpy(request.szDevId, "STORE02");
    Exchange<_GET_DEV_ALARMLIST_RESPONSE> exchange;
    ASSERT_EQ(IPNC_GetDevAlarmList(exchange.On, &request, &exchange, 0), 1);
    ASSERT_TRUE(exchange.Wait());
    ASSERT_EQ(exchange.records.size(), 2u);
    const _GET_DEV_ALARMLIST_RESPONSE& d = exchange.records[0];
    EXPECT_EQ(Key(d), "D");
    EXPECT_STREQ(d.alarmInfo.szDevId, "STORE02");
    EXPECT_STREQ(d.alarmInfo.szDevName, "仓库");
    EXPECT_STREQ(d.alarmInfo.szEventCode, "1110");
    EXPECT_EQ(d.alarmInfo.nChannel, 1);
    EXPECT_EQ(d.alarmInfo.byZone, 4);
    EXPECT_STREQ(d.alarmInfo.szZoneName, "后门");
    EXPECT_EQ(d.alarmInfo.byHasRecord, 1);
    EXPECT_EQ(std::string(d.alarmInfo.szPictureName), pembrook::PictureAddress("D"));
    EXPECT_STREQ(d.szPictureFile, d.alarmInfo.szPictureName);
    EXPECT_STREQ(d.szVideoFile, "D.264");
    EXPECT_EQ(d.byState, 2);
    EXPECT_EQ(std::strlen(d.alarmInfo.szExtraText), 19u) << "the alarm time, yyyy-MM-dd hh:mm:ss";
    const _GET_DEV_ALARMLIST_RESPONSE& c = exchange.records[1];
    EXPECT_EQ(c.byState, 1);
    EXPECT_STREQ(c.szTakerId, "admin");
    EXPECT_STREQ(c.szTakerName, "管理员");
    EXPECT_EQ(c.llTakeTime, 1767232900);
    EXPECT_STREQ(c.szOpinion, "看过");
    // C has been picked up but not processed, so its handler is empty and its handling time zero.
    EXPECT_STREQ(c.szHandlerId, "");
    EXPECT_EQ(c.llHandleTime, 0);
}

TEST_F(PembrookAlarmLog, PickingUpAndProcessingFollowTheSteps) {
    Login("admin");
    // The rows run in order on one world, so later ones depend on those before: A goes from 3 to 1
    // to 2, and the refused steps give 26 and leave the state as it was. An unknown key gives 12,
    // and the -1 in its row skips the state check.
    const struct {
        const char* key;
        int kind;
        int result;
        int state;  // afterwards
    } steps[] = {
        {"A", 2, 26, 3},   // an unread alarm is picked up first
        {"A", 1, 0, 1},    {"A", 1, 26, 1},   // not twice
        {"B", 1, 0, 1},    // a read alarm too
        {"A", 2, 0, 2},    {"A", 2, 26, 2},   // processed once
        {"A", 1, 26, 2},   {"C", 3, 26, 1},   // no third kind
        {"NOPE", 1, 12, -1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " kind " + std::to_string(step.kind));
        EXPECT_EQ(Update(step.key, step.kind, "已处理"), step.result);
        if (step.state >= 0) {
            EXPECT_EQ(State(step.key).state, step.state);
        }
    }
    const pembrook::AlarmState a = State("A");
    EXPECT_EQ(a.takerId, "admin");
    EXPECT_EQ(a.handlerId, "admin");
    EXPECT_EQ(a.opinion, "已处理");
    EXPECT_EQ(Alarms(2, 0, kDay, kDay + 86400), (std::vector<std::string>{"D", "A"}));
}

TEST_F(PembrookAlarmLog, HandlingNeedsSomeoneLoggedIn) {
    EXPECT_EQ(Update("A", 1), 14);
    EXPECT_EQ(State("A").state, 3);
}

// Marking works without a login. C and D also give 0, though their states stay 1 and 2, so success
// does not mean that the state changed.
TEST_F(PembrookAlarmLog, ReadMarksTouchOnlyUnreadAlarms) {
    const struct {
        const char* key;
        int result;
        int state;
    } marks[] = {{"A", 0, 0}, {"C", 0, 1}, {"D", 0, 2}, {"NOPE", 12, -1}};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.key);
        Result result;
        ASSERT_EQ(IPNC_SetAlarmInfoReaded(Result::OnConst, mark.key, &result, 0), 1);
        EXPECT_EQ(result.Wait(), mark.result);
        if (mark.state >= 0) {
            EXPECT_EQ(State(mark.key).state, mark.state);
        }
    }
}

TEST_F(PembrookAlarmLog, UnreadRecordsFollowTypeAndSpan) {
    Exchange<_GET_DEV_ALARMLIST_RESPONSE> exchange;
    // The end is one second later than in the other queries because this call leaves the end of
    // its span out; with kDay + 86400, E would be missed.
    ASSERT_EQ(IPNC_QueryNoReadAlarmInfo(exchange.On, 0, "", "", 4, kDay, kDay + 86401, -1, -1, &exchange, 0), 1);
    ASSERT_TRUE(exchange.Wait());
    ASSERT_EQ(exchange.records.size(), 1u);
    EXPECT_EQ(Key(exchange.records[0]), "E");
}

TEST_F(PembrookAlarmLog, DeviceAndLoginLogs) {
    // Subject 9 takes in subjects 3, 4 and 5 but not the devices of subject 6; record type 3 asks
    // for on/off-line records and 0xFF for any. Rows are id and event, newest first.
    auto query = [](int subject, int recordType, const char* id = "") {
        _GET_DEV_ONOFFLINE_LOG_REQUEST request{};
        request.bySubject = static_cast<uint8_t>(subject);
        request.byRecordType = static_cast<uint8_t>(recordType);
        request.nFirstIndex = -1;
        request.nCount = -1;
        request.llBegin = kDay;
        request.llEnd = kDay + 86400;
        std::strcpy(request.szId, id);
        Exchange<_GET_DEV_ONOFFLINE_LOG_RESPONSE> exchange;
        EXPECT_EQ(IPNC_GetDevOnOfflineLogList(exchange.On, &request, &exchange, 0), 1);
        EXPECT_TRUE(exchange.Wait());
        std::vector<std::string> rows;
        for (const auto& r : exchange.records) rows.push_back(std::string(r.szId) + ":" + std::to_string(r.nEvent));
        return rows;
    };
    EXPECT_EQ(query(6, 3), (std::vector<std::string>{"GATE01:221048", "GATE01:221049"}));
    EXPECT_EQ(query(4, 0xFF), (std::vector<std::string>{"op4:221000"}));
    EXPECT_EQ(query(9, 0xFF), (std::vector<std::string>{"c3:221001", "t5:221050", "op4:221000"}));
    EXPECT_EQ(query(4, 3), (std::vector<std::string>{})) << "logins are no on/off-line records";
    EXPECT_EQ(query(9, 0xFF, "t"), (std::vector<std::string>{"t5:221050"}));

    // A login and a device going off line join the log.
    Login("op4");
    std::string error;
    ASSERT_TRUE(pembrook::SetDeviceOnline("NEW03", false, &error)) << error;
    _GET_DEV_ONOFFLINE_LOG_REQUEST recent{};
    recent.bySubject = 4;
    recent.byRecordType = 0xFF;
    recent.nFirstIndex = -1;
    recent.nCount = -1;
    // Two minutes around now keep out the world's entries, which are fixed near kDay, so the new
    // login and the new device event stand alone.
    recent.llBegin = static_cast<int64_t>(std::time(nullptr)) - 60;
    recent.llEnd = recent.llBegin + 120;
    Exchange<_GET_DEV_ONOFFLINE_LOG_RESPONSE> logins;
    ASSERT_EQ(IPNC_GetDevOnOfflineLogList(logins.On, &recent, &logins, 0), 1);
    ASSERT_TRUE(logins.Wait());
    ASSERT_EQ(logins.records.size(), 1u);
    EXPECT_STREQ(logins.records[0].szId, "op4");
    recent.bySubject = 6;
    recent.byRecordType = 3;
    Exchange<_GET_DEV_ONOFFLINE_LOG_RESPONSE> devices;
    ASSERT_EQ(IPNC_GetDevOnOfflineLogList(devices.On, &recent, &devices, 0), 1);
    ASSERT_TRUE(devices.Wait());
    ASSERT_EQ(devices.records.size(), 1u);
    EXPECT_STREQ(devices.records[0].szId, "NEW03");
    EXPECT_EQ(devices.records[0].nEvent, 221049);
}

TEST_F(PembrookAlarmLog, ExpiredDevicesAndPayments) {
    // The span applies to the creation time. STORE02 has expired as well but was created long
    // before kDay, and NEW03 has no expiry, which leaves GATE01.
    _GET_EXPIRED_DEVLIST_REQUEST expired{};
    expired.nFirstIndex = -1;
    expired.nCount = -1;
    expired.llBegin = kDay;
    expired.llEnd = kDay + 86400;
    Exchange<_GET_EXPIRED_DEVLIST_RESPONSE> devices;
    ASSERT_EQ(IPNC_GetExpiredDevList(devices.On, &expired, &devices, 0), 1);
    ASSERT_TRUE(devices.Wait());
    ASSERT_EQ(devices.records.size(), 1u) << "created in the span and expired; never-expiring ones are not";
    EXPECT_STREQ(devices.records[0].szDevId, "GATE01");
    EXPECT_STREQ(devices.records[0].szAreaName, "东区");
    EXPECT_EQ(devices.records[0].llEndTime, 1767312000);

    _GET_CLUBUSER_PAY_LOG_REQUEST pay{};
    pay.byCountOnly = 1;
    pay.nFirstIndex = -1;
    pay.nCount = -1;
    pay.llBegin = kDay;
    pay.llEnd = kDay + 86400;
    Exchange<_GET_CLUBUSER_PAY_LOG_RESPONSE> count;
    count.countOnly = true;
    ASSERT_EQ(IPNC_GetClubUserPayLogList(count.On, &pay, &count, 0), 1);
    ASSERT_TRUE(count.Wait());
    ASSERT_EQ(count.records.size(), 1u);
    EXPECT_EQ(count.records[0].nTotal, 2);
    pay.byCountOnly = 0;
    Exchange<_GET_CLUBUSER_PAY_LOG_RESPONSE> payments;
    ASSERT_EQ(IPNC_GetClubUserPayLogList(payments.On, &pay, &payments, 0), 1);
    ASSERT_TRUE(payments.Wait());
    ASSERT_EQ(payments.records.size(), 2u);
    EXPECT_STREQ(payments.records[0].szUserId, "c4");
    EXPECT_EQ(payments.records[1].nAmount, 500);
}

TEST_F(PembrookAlarmLog, LastRequestRecordIsKeptByCall) {
    // Alarms sends two requests, records and then the count; the kept bytes are those of the
    // second, with the count flag first and the device id from byte 32.
    Alarms(0xFF, 0, kDay, kDay + 86400, "GATE");
    const std::vector<uint8_t> bytes = pembrook::LastRequestRecord("IPNC_GetDevAlarmList");
    ASSERT_EQ(bytes.size(), 248u);
    EXPECT_EQ(bytes[0], 1) << "the count came last";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 32), "GATE");
    EXPECT_TRUE(pembrook::LastRequestRecord("IPNC_GetDevList").empty()) << "kept for the log calls only";
}

// The picture service, asked as any HTTP client asks.
std::string Get(int port, const std::string& path) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return "no connection";
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(s, request.data(), request.size(), 0);
    std::string answer;
    char buffer[65536];
    // Reads until the service closes the connection, which marks the end of the answer here. A
    // picture of 691254 bytes is larger than the buffer and takes at least eleven reads.
    for (ssize_t n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    close(s);
    return answer;
}

TEST_F(PembrookAlarmLog, PictureServiceAnswersPicturesOnly) {
    const int port = pembrook::PictureServicePort();
    ASSERT_GT(port, 0);
    EXPECT_EQ(pembrook::PictureAddress("K1"), "http://127.0.0.1:" + std::to_string(port) + "/alarm/K1.bmp");
    const std::string picture = Get(port, "/alarm/K1.bmp");
    ASSERT_EQ(picture.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << picture.substr(0, 40);
    const size_t body = picture.find("\r\n\r\n") + 4;
    EXPECT_EQ(picture.substr(body, 2), "BM");
    // A 54-byte head and 640 by 360 pixels of three bytes make 691254. A row of 1920 bytes is a
    // multiple of four and needs no padding.
    EXPECT_EQ(picture.size() - body, 54u + 640u * 360u * 3u);
    EXPECT_NE(Get(port, "/alarm/a/K1.bmp"), picture) << "another folder, other colours";
    EXPECT_EQ(Get(port, "/open/%2F..%2Fanything").rfind("HTTP/1.1 200", 0), 0u);
    // One folder before the name is accepted but two are not; another extension, a parent step and
    // an empty name also give 404.
    for (const char* missing : {"/alarm/K1.jpg", "/alarm/../K1.bmp", "/alarm/a/b/K1.bmp", "/", "/alarm/.bmp"})
        EXPECT_EQ(Get(port, missing).rfind("HTTP/1.1 404", 0), 0u) << missing;
    // Stops the service while the test still holds its port number. TearDown then calls IPNC_UInt
    // again, so a second stop must be tolerated.
    IPNC_UInt(0);
    EXPECT_EQ(pembrook::PictureServicePort(), 0);
    EXPECT_EQ(Get(port, "/alarm/K1.bmp"), "no connection");
}

} // namespace
