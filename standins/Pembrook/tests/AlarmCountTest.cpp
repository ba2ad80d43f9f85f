// The alarm gauge's counts come from the alarms the simulated platform keeps: the day's alarms in
// every state, the unread ones in a span with the query's device filters, and pushed alarms join.
#include <gtest/gtest.h>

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

// 2026-01-01 00:00:00 UTC; the day the world's alarms are placed around.
constexpr int64_t kDay = 1767225600;

// Carries one callback's result back to the test thread. It lives on the caller's stack and its
// address travels as the user pointer, so the caller must wait before it leaves scope.
struct Answer {
    std::mutex mutex;
    std::condition_variable arrived;
    bool done = false;
    int result = 0;
    int count = 0;

    void Set(int r, int c) {
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        count = c;
        done = true;
        // Notifying under the lock keeps the waiting thread from returning, and destroying this
        // object, while notify_all still uses the condition variable.
        arrived.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(20), [this] { return done; });
    }
};

void CALLBACK OnDayCount(int result, int count, void* user) {
    static_cast<Answer*>(user)->Set(result, count);
}

// Used for count requests, where the first four bytes of the record are read as the count. Without
// a record -100 is reported, which no expected count equals.
void CALLBACK OnUnread(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user) {
    int32_t count = -100;
    if (record) std::memcpy(&count, record, sizeof count);
    static_cast<Answer*>(user)->Set(result, count);
}

void CALLBACK OnLogin(int, char*, int, char, char, char, int, void* user) {
    static_cast<Answer*>(user)->Set(0, 0);
}
void CALLBACK OnAlarm(_ALARM_INFO*) {}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO*) {}
void CALLBACK OnDevStatus(char*, char*, int, int) {}

// The alarms have no keys here; the tests expect W2 and W5 for the second and fifth entries. An
// entry without a state counts as unread. In seconds from kDay they lie at -1, 0, 3600, 14400,
// 86399, 86400 and minus seven days, so both edges of the day are covered from either side.
const std::string kWorld = R"({
  "accounts": [ { "name": "admin", "password": "1", "userType": 1 } ],
  "devices": [ { "id": "GATE01", "name": "北门", "type": 2 },
               { "id": "STORE02", "name": "仓库", "type": 2 } ],
  "alarms": [ { "device": "GATE01", "time": 1767225599 },
              { "device": "GATE01", "time": 1767225600 },
              { "device": "STORE02", "time": 1767229200, "state": 0 },
              { "device": "STORE02", "time": 1767240000, "state": 2 },
              { "device": "STORE02", "time": 1767311999 },
              { "device": "GATE01", "time": 1767312000 },
              { "device": "GATE01", "time": 1766620800, "state": 1 } ]
})";

class PembrookAlarmCounts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "alarms.json", &error)) << error;
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    }
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::ForgetWorld();
    }

    static int DayCount(int64_t day) {
        Answer answer;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // helper returns an int.
        EXPECT_EQ(IPNC_GetDayAlarms(OnDayCount, day, &answer, 0), 1);
        EXPECT_TRUE(answer.Wait());
        EXPECT_EQ(answer.result, 0);
        return answer.count;
    }
    static int UnreadCount(const char* id, const char* name, int64_t begin, int64_t end) {
        Answer answer;
        // The 1 asks for a count instead of records, the 0 for any alarm type, and the two -1 for
        // no paging.
        EXPECT_EQ(IPNC_QueryNoReadAlarmInfo(OnUnread, 1, id, name, 0, begin, end, -1, -1, &answer, 0), 1);
        EXPECT_TRUE(answer.Wait());
        EXPECT_EQ(answer.result, 0);
        return answer.count;
    }
};

TEST_F(PembrookAlarmCounts, DayCountTakesEveryStateOfThatDayOnly) {
    EXPECT_EQ(DayCount(kDay), 4) << "the first second counts, the next day's first does not";
    EXPECT_EQ(DayCount(kDay - 86400), 1);
    EXPECT_EQ(DayCount(kDay + 86400), 1);
    EXPECT_EQ(DayCount(kDay + 5 * 86400), 0);
}

TEST_F(PembrookAlarmCounts, UnreadCountFollowsSpanAndDeviceFilters) {
    // Begin is included and end is not: the week from kDay - 7 * 86400 holds the unread alarms at
    // -1, 0 and 86399 and gives 3, and one more day adds the one at 86400 for 4. A filter may be a
    // part of the id, and id and name must both match.
    const struct {
        const char* id;
        const char* name;
        int64_t begin, end;
        int expected;
    } cases[] = {
        {"", "", kDay - 7 * 86400, kDay + 86400, 3},  // the gauge's week: read ones left out
        {"", "", kDay, kDay + 86400, 2},
        {"", "", kDay - 7 * 86400, kDay + 2 * 86400, 4},
        {"GATE", "", kDay - 7 * 86400, kDay + 86400, 2},
        {"", "仓库", kDay - 7 * 86400, kDay + 86400, 1},
        {"GATE", "仓库", kDay - 7 * 86400, kDay + 86400, 0},
        {"", "", kDay + 3 * 86400, kDay + 4 * 86400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "/" + c.name + " from " + std::to_string(c.begin));
        EXPECT_EQ(UnreadCount(c.id, c.name, c.begin, c.end), c.expected);
    }
}

struct Listed {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::vector<std::string> keys;
};

void CALLBACK OnUnreadRecord(int result, _GET_DEV_ALARMLIST_RESPONSE* record, void* user) {
    auto* listed = static_cast<Listed*>(user);
    std::lock_guard<std::mutex> lock(listed->mutex);
    // A call without a record ends the list, and so does an error; keys gathered before it stay.
    if (result != 0 || !record) {
        listed->done = true;
        listed->ended.notify_all();
        return;
    }
    listed->keys.emplace_back(record->alarmInfo.szAlarmKey, strnlen(record->alarmInfo.szAlarmKey, 16));
}

TEST_F(PembrookAlarmCounts, RecordRequestListsTheUnreadAlarmsNewestFirst) {
    // The first index counts from zero in the newest-first list, so 1 skips W5; -1 turns paging
    // off, and a start past the end still brings the closing call, with no keys.
    const struct {
        int first, count;
        std::vector<std::string> keys;
    } pages[] = {{0, 32, {"W5", "W2"}}, {1, 32, {"W2"}}, {-1, -1, {"W5", "W2"}}, {2, 32, {}}};
    for (const auto& page : pages) {
        Listed listed;
        ASSERT_EQ(IPNC_QueryNoReadAlarmInfo(OnUnreadRecord, 0, "", "", 0, kDay, kDay + 86400, page.first,
                                            page.count, &listed, 0),
                  1);
        // Declared after listed, so the lock is released before the mutex it holds is destroyed;
        // until then the keys cannot change under the comparison.
        std::unique_lock<std::mutex> lock(listed.mutex);
        ASSERT_TRUE(listed.ended.wait_for(lock, std::chrono::seconds(20), [&] { return listed.done; }));
        EXPECT_EQ(listed.keys, page.keys) << "from " << page.first;
    }
}

TEST_F(PembrookAlarmCounts, PushedAlarmIsCountedUnreadToday) {
    Answer login;
    char account[] = "admin";
    char password[] = "1";
    ASSERT_EQ(IPNC_LoginPlatform(OnLogin, OnAlarm, OnHostStatus, OnDevStatus, account, password, &login, 0), 1);
    ASSERT_TRUE(login.Wait());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Counted before the push so that the check is on the difference; the push names a device and
    // no time, and is expected within a minute of now.
    const int unreadBefore = UnreadCount("", "", now - 60, now + 60);
    pembrook::AlarmPush push;
    push.devId = "STORE02";
    std::string error;
    ASSERT_TRUE(pembrook::PushAlarm(push, &error)) << error;
    EXPECT_EQ(UnreadCount("", "", now - 60, now + 60), unreadBefore + 1);
    EXPECT_EQ(UnreadCount("STORE", "", now - 60, now + 60), 1);
}

} // namespace
