// The recordings the simulated devices keep: the day and section queries, where a replay may start
// and where it ends, alarm replays, and downloads into record files that the record-file library
// lists and replays.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dorvalis/Dorvalis.h"
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"

namespace {

// Upper bound for each wait. The waits return as soon as their condition holds, so the length
// costs time only when a test is failing.
constexpr auto kPatience = std::chrono::seconds(15);

// Turns a local wall-clock time into seconds since the epoch. struct tm counts years from 1900 and
// months from 0, so December 2026 goes in as 126 and 11. The -1 lets mktime work out daylight
// saving itself, which keeps the alarm times in step with the local times of the sections.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// NVR1 has two channels, addressed as 0 and 1. AL1 at 14:00:30 lies inside channel 1's section of
// that day, while no section covers AL2 at 13:00:00. CAM2 has no recordings entry at all, which is
// a different case from a day without sections. The tests' expected numbers derive from these
// times, so change both together.
std::string World() {
    return R"({
  "devices": [
    { "id": "NVR1", "name": "n", "type": 1, "channels": ["1", "2"] },
    { "id": "CAM2", "name": "c", "type": 2, "channels": ["1"] }
  ],
  "alarms": [
    { "device": "NVR1", "channel": 1, "key": "AL1", "time": )" +
           std::to_string(LocalSeconds(2026, 12, 18, 14, 0, 30)) + R"( },
    { "device": "NVR1", "key": "AL2", "time": )" +
           std::to_string(LocalSeconds(2026, 12, 18, 13, 0, 0)) + R"( }
  ],
  "recordings": [
    { "device": "NVR1", "channel": 0, "date": "2026-12-17",
      "sections": [["08:00:00", "09:00:00"], ["10:00:00", "10:02:00"], ["10:05:00", "10:06:00"]] },
    { "device": "NVR1", "channel": 0, "date": "2026-12-20", "sections": [["00:00:00", "23:59:59"]] },
    { "device": "NVR1", "channel": 0, "date": "2026-11-30", "sections": [["12:00:00", "12:30:00"]] },
    { "device": "NVR1", "channel": 1, "date": "2026-12-18", "sections": [["14:00:00", "14:10:00"]] }
  ]
})";
}

// Collects what the callbacks report so that the test thread can wait for it. An entry in items
// and the entry in records at the same index come from the same report. The callbacks get a raw
// pointer to this object, so it has to outlive the request it was passed to.
struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, unsigned>> items;
    std::vector<std::vector<uint8_t>> records;  // a copy of each reply record, as it came

    // A report without a record passes null and size 0, which stores an empty vector and so keeps
    // both lists the same length.
    void Add(int result, unsigned value, const uint8_t* record = nullptr, size_t size = 0) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            items.emplace_back(result, value);
            records.emplace_back(record, record + size);
        }
        changed.notify_all();
    }
    // Returns false if the condition still fails after kPatience. The condition runs with the
    // mutex held, so it must look only at the items it is given: calling Copy or Add from it would
    // lock the same mutex twice.
    bool WaitFor(const std::function<bool(const std::vector<std::pair<int, unsigned>>&)>& done) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return done(items); });
    }
    std::vector<std::pair<int, unsigned>> Copy() {
        std::lock_guard<std::mutex> lock(mutex);
        return items;
    }
};

// The reply's length depends on its day count, so the size is worked out from nCount before the
// bytes are copied. The copy lets the test read the reply after the callback has returned. A null
// reply becomes an empty record.
void CALLBACK OnDays(int result, _REPLAYDATEINFORES* reply, void* user) {
    const size_t size = reply ? ReplayDateInfoSize(reply->nCount) : 0;
    static_cast<Reports*>(user)->Add(result, 0, reinterpret_cast<const uint8_t*>(reply), size);
}
void CALLBACK OnSections(int result, _REPLAY_TIMELINE_RES* reply, void* user) {
    const size_t size = reply ? ReplayTimelineSize(reply->nCount) : 0;
    static_cast<Reports*>(user)->Add(result, 0, reinterpret_cast<const uint8_t*>(reply), size);
}
void CALLBACK OnReplay(int result, unsigned int seconds, void* user) { static_cast<Reports*>(user)->Add(result, seconds); }

// A replay or download is over once its latest report has a non-zero result: 1 for a normal end,
// other values such as 60 or -1 for a failure. Progress reports carry 0 and keep the wait going.
bool EndedWith(const std::vector<std::pair<int, unsigned>>& items) {
    return !items.empty() && items.back().first != 0;
}

// mkdtemp writes the chosen name over the six X characters, so the pattern has to be a writable
// array, not a pointer to a literal. A failure gives an empty string, which SetUp checks for.
std::string TempFolder() {
    char pattern[] = "/tmp/pembrook-recording-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? folder : "";
}

class PembrookRecordings : public ::testing::Test {
protected:
    // The media folder and the world are in place before IPNC_Init. A failed ASSERT here skips the
    // test body, but googletest still runs TearDown.
    void SetUp() override {
        pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(World(), "recordings.json", &error)) << error;
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
        folder_ = TempFolder();
        ASSERT_FALSE(folder_.empty());
    }
    // Shuts the client down before the world is forgotten, and puts back settings that would
    // otherwise carry over to the next test in this process, such as the download pace of 100 that
    // two tests set. If SetUp stopped before making a folder, the rm command gets an empty name
    // and removes nothing.
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::SetDownloadPace(0);
        pembrook::ResetShaping();
        pembrook::ForgetWorld();
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    std::string folder_;
};

// Checks that a month or day without recordings is a success with a count of 0, while an unknown
// device is a failure, here result 17, with no reply at all.
TEST_F(PembrookRecordings, MonthsListTheirRecordedDaysAndDaysTheirSections) {
    struct Case {
        const char* device;
        int channel;
        int year;
        int month;
        int result;
        std::vector<int> days;
    };
    // The columns are device, channel, year, month, expected result and expected days. December on
    // channel 0 gives 17 and 20; the 18th belongs to channel 1 and must not show up there.
    const Case cases[] = {
        {"NVR1", 0, 2026, 12, 0, {17, 20}}, {"NVR1", 0, 2026, 11, 0, {30}}, {"NVR1", 1, 2026, 12, 0, {18}},
        {"NVR1", 0, 2027, 1, 0, {}},        {"CAM2", 0, 2026, 12, 0, {}},   {"NOPE", 0, 2026, 12, 17, {}},
    };
    for (const Case& c : cases) {
        Reports reports;
        ASSERT_EQ(IPNC_GetRecordDateInfo(OnDays, c.device, c.channel, c.year, c.month, 0, &reports, 0), 1);
        ASSERT_TRUE(reports.WaitFor([](const auto& items) { return !items.empty(); }));
        ASSERT_EQ(reports.items.size(), 1u);
        EXPECT_EQ(reports.items[0].first, c.result) << c.device << " " << c.month;
        // A failed query stores an empty record, so there is no header to read and the case ends
        // here.
        if (c.result != 0) {
            EXPECT_TRUE(reports.records[0].empty());
            continue;
        }
        const auto* reply = reinterpret_cast<const _REPLAYDATEINFORES*>(reports.records[0].data());
        ASSERT_EQ(reply->nCount, static_cast<int>(c.days.size()));
        // Days are compared by position, so their order in the reply matters as well as their
        // values.
        for (size_t i = 0; i < c.days.size(); ++i) {
            EXPECT_EQ(ReplayDays(reply)[i].wYear, c.year);
            EXPECT_EQ(ReplayDays(reply)[i].byMonth, c.month);
            EXPECT_EQ(ReplayDays(reply)[i].byDay, c.days[i]);
        }
    }

    Reports sections;
    _REPLAYDATE day{2026, 12, 17};
    ASSERT_EQ(IPNC_GetRecordDateTimeInfo(OnSections, "NVR1", 0, &day, 0, &sections, 0), 1);
    ASSERT_TRUE(sections.WaitFor([](const auto& items) { return !items.empty(); }));
    ASSERT_EQ(sections.items[0].first, 0);
    const auto* reply = reinterpret_cast<const _REPLAY_TIMELINE_RES*>(sections.records[0].data());
    ASSERT_EQ(reply->nCount, 3);
    EXPECT_EQ(reply->date.byDay, 17);
    // Reading the second of three sections also shows that the entries behind the header are laid
    // out where ReplaySegments expects them.
    const _REPLAY_SEGMENT& second = ReplaySegments(reply)[1];
    EXPECT_EQ(second.start.wHour, 10);
    EXPECT_EQ(second.end.wHour, 10);
    EXPECT_EQ(second.end.byMinute, 2);

    // The 19th lies between two recorded days, the 17th and the 20th. The reply still arrives as a
    // full record, with nCount 0.
    Reports empty;
    _REPLAYDATE other{2026, 12, 19};
    ASSERT_EQ(IPNC_GetRecordDateTimeInfo(OnSections, "NVR1", 0, &other, 0, &empty, 0), 1);
    ASSERT_TRUE(empty.WaitFor([](const auto& items) { return !items.empty(); }));
    EXPECT_EQ(empty.items[0].first, 0);
    EXPECT_EQ(reinterpret_cast<const _REPLAY_TIMELINE_RES*>(empty.records[0].data())->nCount, 0);
}

// A section includes its first second and excludes its end: 08:00:00 and 08:59:59 replay, 07:59:59
// and 09:00:00 are refused with 60. The refusal comes through the callback, since StartRePlay
// returns a handle in both cases.
TEST_F(PembrookRecordings, AReplayStartsOnlyInsideASectionOfTheListedDeviceChannel) {
    struct Case {
        const char* device;
        int channel;
        _REPLAY_TIME time;
        int result;
    };
    // NVR1's channel 1 is recorded only on the 18th, so 08:30:00 on the 17th is refused there
    // although channel 0 has it.
    const Case cases[] = {
        {"NVR1", 0, {7, 59, 59}, 60}, {"NVR1", 0, {8, 0, 0}, 0},  {"NVR1", 0, {8, 59, 59}, 0},
        {"NVR1", 0, {9, 0, 0}, 60},   {"NVR1", 0, {10, 1, 0}, 0}, {"NVR1", 1, {8, 30, 0}, 60},
        {"CAM2", 0, {3, 0, 0}, 0},  // nothing listed for it: any time replays
    };
    _REPLAYDATE date{2026, 12, 17};
    for (const Case& c : cases) {
        Reports reports;
        _REPLAY_TIME time = c.time;
        // The argument after the duration selects the kind of request: 0 replays a device's
        // channel, 1 takes an alarm key in place of the device, and 2 downloads into the file
        // named next.
        void* handle = IPNC_StartRePlay(OnReplay, c.device, c.channel, &date, &time, 0, 0, nullptr, &reports, 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(reports.WaitFor([](const auto& items) { return !items.empty(); }));
        EXPECT_EQ(reports.items[0].first, c.result) << c.device << " " << time.wHour << ":" << int(time.byMinute);
        if (c.result == 0) {
            // The start report carries the second of the day that was asked for, for example 8 *
            // 3600 + 59 * 60 + 59 = 32399 for 08:59:59.
            EXPECT_EQ(reports.items[0].second, unsigned(time.wHour * 3600 + time.byMinute * 60 + time.bySecond));
        }
        // Refused replays are stopped too, because reports goes out of scope with this iteration
        // and the request still holds its address.
        IPNC_StopRePlay(handle, nullptr, nullptr, 0);
    }
}

// The channel passed is 0 for each case, yet AL1 has to replay channel 1. AL2 is refused although
// the time passed, 14:00:30, is a recorded one on channel 1: what counts is the alarm's own
// 13:00:00. An unknown key gives 17, as an unknown device does.
TEST_F(PembrookRecordings, AnAlarmReplayTakesDeviceChannelAndTimeFromTheAlarmLog) {
    struct Case {
        const char* alarm;
        int result;
        const char* device;
        int channel;
    };
    const Case cases[] = {{"AL1", 0, "NVR1", 1}, {"AL2", 60, nullptr, 0}, {"NOPE", 17, nullptr, 0}};
    for (const Case& c : cases) {
        Reports reports;
        _REPLAYDATE date{2026, 12, 18};
        _REPLAY_TIME time{14, 0, 30};
        void* handle = IPNC_StartRePlay(OnReplay, c.alarm, 0, &date, &time, 0, 1, nullptr, &reports, 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(reports.WaitFor([](const auto& items) { return !items.empty(); }));
        EXPECT_EQ(reports.items[0].first, c.result) << c.alarm;
        // A null device marks the cases in which no replay starts, so there is no state to look
        // up.
        if (c.device) {
            EXPECT_EQ(reports.items[0].second, 14u * 3600 + 30);
            // Looked up by the alarm's device and channel while the replay is still open, so it
            // has to come before the stop.
            pembrook::ReplayState state;
            EXPECT_TRUE(pembrook::CurrentReplayState(c.device, c.channel, &state)) << "the alarm's device replays";
        }
        IPNC_StopRePlay(handle, nullptr, nullptr, 0);
    }
}

// Fast replay to the end of a section: nothing of the gap after it is delivered.
TEST_F(PembrookRecordings, AReplayEndsWithItsSection) {
    // Shared by the data callback and the test thread under its mutex. The initial -1 can't be
    // mistaken for a second of the day.
    struct Seen {
        std::mutex mutex;
        int lastSecond = -1;
        int packets = 0;
    } seen;
    // The lambda captures nothing, so that it converts to a plain function pointer, and reaches
    // Seen through the user argument. The length test comes first and so guards the byte reads
    // after it. Bytes 8 to 10 hold the packet's hour, minute and second.
    auto onData = [](void*, unsigned char* data, unsigned int length, void* user, int) {
        auto* s = static_cast<Seen*>(user);
        if (length < 32 || (data[1] == '1' && data[2] == 'w')) return;
        std::lock_guard<std::mutex> lock(s->mutex);
        s->lastSecond = data[8] * 3600 + data[9] * 60 + data[10];
        ++s->packets;
    };
    Reports reports;
    _REPLAYDATE date{2026, 12, 17};
    // Starts three seconds before the section ends at 10:02:00, so the last second expected is
    // 10:01:59, or 36119. Anything from the next section would show up as 36300 or later.
    _REPLAY_TIME time{10, 1, 57};
    void* handle = IPNC_StartRePlay(OnReplay, "NVR1", 0, &date, &time, 0, 0, nullptr, &reports, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(reports.WaitFor([](const auto& items) { return !items.empty(); }));
    ASSERT_EQ(IPNC_SetReplayVideoDataCallbackFun(handle, onData, &seen, 0), 1);
    ASSERT_EQ(IPNC_SetRePlayRate(handle, 2, 0), 1);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The inner braces release the mutex before the sleep; holding it through the sleep would keep
    // the data callback from recording packets.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(seen.mutex);
            if (seen.lastSecond == 10 * 3600 + 2 * 60 - 1) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the section's last second never came";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // shows that nothing follows
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.lastSecond, 10 * 3600 + 2 * 60 - 1);
    IPNC_StopRePlay(handle, nullptr, nullptr, 0);
}

// A download reports its start, seconds of the day while it writes, and its end; the file is a
// record file that the record-file library lists with the downloaded times and replays.
TEST_F(PembrookRecordings, ADownloadReportsLikeADeviceAndWritesARecordFileOverItsSections) {
    struct Case {
        const char* what;
        _REPLAY_TIME start;
        int duration;
        int firstSecond;  // of the section the record-file library lists
        int lastSecond;
    };
    // Ends are inclusive: 120 seconds from 08:00:00 finish with second 28919, which is 08:02:00
    // less one. The second case reaches to 10:06:00 across the gap from 10:02:00 to 10:05:00, and
    // the library is expected to list it as one section from 10:01:00 to 10:05:59.
    const Case cases[] = {
        {"within a section", {8, 0, 0}, 120, 8 * 3600, 8 * 3600 + 119},
        {"over a gap", {10, 1, 0}, 300, 10 * 3600 + 60, 10 * 3600 + 6 * 60 - 1},
    };
    pembrook::SetDownloadPace(100);
    const std::string root = folder_ + "/root";
    ::setenv("TARSEL_RECORD_ROOT", root.c_str(), 1);
    ::setenv("TARSEL_DORVALIS_HOME", (folder_ + "/home").c_str(), 1);
    // Counts the files written so far. Both cases write to the same day folder, so the library
    // lists n sections after case n, with the newest last.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last two folder names are the device name and the day that the library is asked for
        // below.
        const std::string dayFolder = root + "/D/NVR1_0/2026-12-17";
        std::system(("mkdir -p '" + dayFolder + "'").c_str());
        const std::string path = dayFolder + "/0" + std::to_string(++n) + ".trec";
        Reports reports;
        _REPLAYDATE date{2026, 12, 17};
        _REPLAY_TIME time = c.start;
        void* handle = IPNC_StartRePlay(OnReplay, "NVR1", 0, &date, &time, c.duration, 2, path.c_str(), &reports, 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(reports.WaitFor(EndedWith));
        const auto items = reports.Copy();
        // At least the start, one progress report and the end.
        ASSERT_GE(items.size(), 3u);
        EXPECT_EQ(items.front(), std::make_pair(0, 0u)) << "the start";
        EXPECT_EQ(items.back(), std::make_pair(1, 0u)) << "the end";
        unsigned previous = 0;
        // Skips the first and last reports and checks those between. Their seconds may repeat but
        // never go back, stay within the expected range, and none falls in the gap, seconds 36120
        // to 36299.
        for (size_t i = 1; i + 1 < items.size(); ++i) {
            EXPECT_EQ(items[i].first, 0);
            EXPECT_GE(items[i].second, previous);
            EXPECT_GE(items[i].second, unsigned(c.firstSecond));
            EXPECT_LE(items[i].second, unsigned(c.lastSecond));
            const bool inGap = items[i].second >= 10 * 3600 + 2 * 60 && items[i].second < 10 * 3600 + 5 * 60;
            EXPECT_FALSE(inGap) << items[i].second;
            previous = items[i].second;
        }
        EXPECT_EQ(IPNC_StopRePlay(handle, nullptr, nullptr, 0), 0) << "the device ended it already";

        DVL_DATE day{2026, 12, 17};
        RecordSectionList list{};
        ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"NVR1_0", &day, &list), 1);
        ASSERT_EQ(list.nCount, n);
        const DVL_SECTION& section = list.sections[n - 1];
        EXPECT_EQ(section.start.wHour * 3600 + section.start.byMinute * 60 + section.start.bySecond, c.firstSecond);
        EXPECT_EQ(section.end.wHour * 3600 + section.end.byMinute * 60 + section.end.bySecond, c.lastSecond);
    }
    ::unsetenv("TARSEL_RECORD_ROOT");
    ::unsetenv("TARSEL_DORVALIS_HOME");
}

// A download that can't start gives its failure as its only report, without a start report. One
// that breaks off later has a start report first and the failure last.
TEST_F(PembrookRecordings, ADownloadOutsideASectionOrFailedMidwayEndsWithItsFailure) {
    pembrook::SetDownloadPace(100);
    const std::string path = folder_ + "/failing.264";
    _REPLAYDATE date{2026, 12, 17};

    Reports outside;
    // 09:30:00 lies between the sections that end at 09:00:00 and start at 10:00:00.
    _REPLAY_TIME gap{9, 30, 0};
    ASSERT_NE(IPNC_StartRePlay(OnReplay, "NVR1", 0, &date, &gap, 60, 2, path.c_str(), &outside, 0), nullptr);
    ASSERT_TRUE(outside.WaitFor(EndedWith));
    EXPECT_EQ(outside.Copy(), (std::vector<std::pair<int, unsigned>>{{60, 0u}}));

    // The value given here is the result that the download's last report must carry.
    pembrook::FailNextDownloadMidway(-1);
    Reports failing;
    _REPLAY_TIME start{8, 0, 0};
    ASSERT_NE(IPNC_StartRePlay(OnReplay, "NVR1", 0, &date, &start, 600, 2, path.c_str(), &failing, 0), nullptr);
    ASSERT_TRUE(failing.WaitFor(EndedWith));
    const auto items = failing.Copy();
    EXPECT_EQ(items.front(), std::make_pair(0, 0u));
    EXPECT_EQ(items.back(), std::make_pair(-1, 0u));
    // The entry before the last is the latest report ahead of the failure. Half of 600 seconds
    // from 08:00:00 is 08:05:00, or second 29100, and the download must not have got past it.
    EXPECT_LE(items[items.size() - 2].second, 8u * 3600 + 300) << "it failed halfway";
    // Neither handle was stopped by the test, so the count shows that failed downloads drop out of
    // the running replays by themselves.
    EXPECT_EQ(pembrook::CurrentStreamCounts().replays, 0);
}

// The demo world's alarms marked as recorded, those it starts with and those pushed while an
// operator works, all replay: each has a recording around its time.
struct AlarmLogRows {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::vector<_ALARM_INFO> alarms;
    // A static member can be passed as a plain callback, with the object coming in through user.
    // Rows arrive one per call, and a null row or a non-zero result closes the list. Notifying
    // under the lock keeps Wait from returning, and the object from being destroyed, before
    // notify_all is done.
    static void CALLBACK On(int result, _GET_DEV_ALARMLIST_RESPONSE* row, void* user) {
        auto* self = static_cast<AlarmLogRows*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (row) self->alarms.push_back(row->alarmInfo);
        if (!row || result != 0) {
            self->done = true;
            self->ended.notify_all();
        }
    }
    // The done flag also covers a list that was complete before the wait began. Returns false on
    // timeout.
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return ended.wait_for(lock, kPatience, [this] { return done; });
    }
};

// Set from the login callback and polled by the test. It is a global because the login below
// passes no user pointer, and it is cleared before the login so that an earlier result can't
// count.
std::atomic<bool> g_demoLoggedIn{false};
void CALLBACK OnDemoLogin(int result, char*, int, char, char, char, int, void*) { g_demoLoggedIn = result == 0; }
void CALLBACK OnDemoAlarm(_ALARM_INFO*) {}
void CALLBACK OnDemoHostStatus(_ALARMHOST_STATUS_INFO*) {}
void CALLBACK OnDemoDevStatus(char*, char*, int, int) {}

// Works on the demo world without the fixture, so it does its own set-up and, at the end, its own
// shutdown.
TEST(PembrookDemoAlarms, EveryRecordedAlarmReplays) {
    pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
    pembrook::LoadDemoWorld();
    ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    char account[] = "admin";
    char password[] = "123456";
    g_demoLoggedIn = false;
    ASSERT_EQ(IPNC_LoginPlatform(OnDemoLogin, OnDemoAlarm, OnDemoHostStatus, OnDemoDevStatus, account, password,
                                 nullptr, 0),
              1);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Ends on login or at the deadline; the assertion after it tells the two apart.
    while (!g_demoLoggedIn && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(g_demoLoggedIn);

    // Online recorders, cameras (their first channels keep recordings up to the world's making) and
    // a fisheye camera (none listed), each with a recorded alarm now.
    const char* const devices[] = {"NVR260001", "NVR260002", "NVR260004", "IPC260007", "IPC260011", "FEC260019"};
    for (const char* device : devices) {
        pembrook::AlarmPush alarm;
        alarm.devId = device;
        alarm.eventCode = "1130";
        alarm.channel = 0;
        alarm.zone = 1;
        alarm.hasRecord = true;
        std::string error;
        ASSERT_TRUE(pembrook::PushAlarm(alarm, &error)) << device << ": " << error;
    }

    _GET_DEV_ALARMLIST_REQUEST request{};
    request.byState = 0xFF;
    request.nFirstIndex = -1;
    request.nCount = -1;
    request.llBegin = 0;
    // One day (86400 seconds) past the present, so that alarms pushed a moment ago fall inside the
    // range.
    request.llEnd = static_cast<int64_t>(std::time(nullptr)) + 86400;
    AlarmLogRows log;
    ASSERT_EQ(IPNC_GetDevAlarmList(AlarmLogRows::On, &request, &log, 0), 1);
    ASSERT_TRUE(log.Wait());
    int recorded = 0;
    for (const _ALARM_INFO& alarm : log.alarms) {
        if (!alarm.byHasRecord) continue;
        ++recorded;
        // strnlen stops at the field's size, so a key that fills the whole field without a
        // terminating zero is still read correctly.
        const std::string key(alarm.szAlarmKey, strnlen(alarm.szAlarmKey, sizeof alarm.szAlarmKey));
        Reports reports;
        // The date and time are fixed fillers: an alarm replay takes its time from the alarm log,
        // so they need not match the alarm.
        _REPLAYDATE date{2026, 12, 18};
        _REPLAY_TIME time{0, 0, 0};
        void* handle = IPNC_StartRePlay(OnReplay, key.c_str(), 0, &date, &time, 0, 1, nullptr, &reports, 0);
        ASSERT_NE(handle, nullptr) << key;
        ASSERT_TRUE(reports.WaitFor([](const auto& items) { return !items.empty(); })) << key;
        EXPECT_EQ(reports.Copy()[0].first, 0) << "alarm " << key << " of " << alarm.szDevId;
        IPNC_StopRePlay(handle, nullptr, nullptr, 0);
    }
    EXPECT_GE(recorded, 3 + 6);  // the world's own and the pushed ones (the demo pushes more on its own)
    IPNC_UInt(0);
    pembrook::ForgetWorld();
}

// Each recording is valid JSON with one thing wrong, and the error text must contain the given
// part, which ties the refusal to that fault and not to some other one.
TEST(PembrookRecordingWorld, BrokenRecordingsAreRefusedWithTheirField) {
    struct Case {
        const char* recording;
        const char* message;
    };
    // 2026 is not a leap year, so 29 February doesn't exist. A date and daysAgo exclude each
    // other. Two channels allow 0 and 1 but not 2. The second section starting at 08:30:00
    // overlaps one that runs to 09:00:00, and 24:00:00 is past the last time of day, 23:59:59.
    const Case cases[] = {
        {R"({"device": "NVR1", "date": "2026-02-29", "sections": []})", "recordings[0].date"},
        {R"({"device": "NVR1", "date": "2026-12-17", "daysAgo": 1, "sections": []})", "either"},
        {R"({"device": "NOPE", "date": "2026-12-17", "sections": []})", "recordings[0].device"},
        {R"({"device": "NVR1", "channel": 2, "date": "2026-12-17", "sections": []})", "recordings[0].channel"},
        {R"({"device": "NVR1", "date": "2026-12-17", "sections": [["09:00:00", "08:00:00"]]})", "ends before"},
        {R"({"device": "NVR1", "date": "2026-12-17", "sections": [["08:00:00", "09:00:00"], ["08:30:00", "10:00:00"]]})",
         "overlaps"},
        {R"({"device": "NVR1", "date": "2026-12-17", "sections": [["08:00:00", "24:00:00"]]})", "sections[0]"},
    };
    for (const Case& c : cases) {
        const std::string world = std::string(R"({"devices": [{"id": "NVR1", "name": "n", "type": 1,
            "channels": ["1", "2"]}], "recordings": [)") + c.recording + "]}";
        std::string error;
        EXPECT_FALSE(pembrook::LoadWorldText(world, "broken.json", &error)) << c.recording;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The counterpart: daysAgo on its own is accepted, and so is leaving out the channel.
    std::string error;
    EXPECT_TRUE(pembrook::LoadWorldText(R"({"devices": [{"id": "NVR1", "name": "n", "type": 1}],
        "recordings": [{"device": "NVR1", "daysAgo": 2, "sections": [["00:00:00", "01:00:00"]]}]})",
                                        "fine.json", &error))
        << error;
    pembrook::ForgetWorld();
}

} // namespace
