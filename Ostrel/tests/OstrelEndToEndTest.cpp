// Login, lists, channel information and the three pushes end to end: Ostrel over the simulated
// platform with a small world file, records checked field by field.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"
#include "platform/TextCodec.h"

namespace {

// Upper bound for a wait, not a fixed delay: a wait ends as soon as its condition holds, so the
// full 20 seconds are spent only when something expected doesn't come.
constexpr auto kTimeout = std::chrono::seconds(20);

// What the callbacks saw, copied during the call as the records are valid only then.
struct Seen {
    // Guards the fields below, as the callbacks write on a platform thread while the test thread
    // reads. Tests lock it before they look at the fields, but must not hold it when calling
    // WaitFor, which locks it too and would lock a non-recursive mutex twice.
    std::mutex mutex;
    std::condition_variable changed;
    // Note fills results, users and threads together, so index i in each of the three describes
    // the same callback. The alarm, host status and device status callbacks don't go through Note
    // and therefore never change these counts.
    std::vector<int> results;
    std::vector<std::thread::id> threads;
    std::vector<void*> users;
    std::vector<_AREA_NODE> areas;
    std::vector<_DEVICE_NODE> devices;
    std::vector<_ALARM_INFO> alarms;
    std::vector<_ALARMHOST_STATUS_INFO> hostStates;
    struct DevStatus {
        std::string devId;
        int status;
        int flags;
    };
    std::vector<DevStatus> devStates;
    std::vector<_CHANNEL_ANALOG> analogs;
    std::vector<int> values;
    std::string alias;
    int userType = 0;
    int areaId = 0;
    // Counts list callbacks that came with a null record. Area and device lists share the counter,
    // so a test that asks for one after the other waits for 1 and then for 2.
    int listEnds = 0;

    // The predicate runs under the lock and is tested before the first sleep, so an answer that
    // came before the wait began isn't missed. On a timeout the result is the predicate's last
    // value, which is false unless the condition was met at that moment.
    template <typename Predicate>
    bool WaitFor(Predicate done) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kTimeout, [&] { return done(*this); });
    }
    // The caller must hold the mutex already, since Note doesn't lock. Callbacks store their
    // record first and call Note last; the waiting test sees both together because it can't
    // continue until the callback gives up the lock.
    void Note(int result, void* user) {
        results.push_back(result);
        users.push_back(user);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
};

// The callbacks write through this pointer instead of the user value, so the user value stays a
// plain token that tests can compare, and the pushes, which get no user value, can record too. It
// owns nothing: whoever replaces seen_ must also set it again before the next request.
Seen* g_seen = nullptr;

// Keeps the alias, the user type and the area id besides the result; the three char arguments are
// ignored. A null alias is stored as an empty text, because a std::string can't be built from a
// null pointer.
void CALLBACK OnLogin(int result, char* alias, int userType, char, char, char, int areaId,
                      void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->alias = alias ? alias : "";
    g_seen->userType = userType;
    g_seen->areaId = areaId;
    g_seen->Note(result, user);
}
// A push adds nothing to results, so tests wait on alarms.size() instead. As Note isn't called,
// the waiting thread has to be woken here.
void CALLBACK OnAlarm(_ALARM_INFO* alarm) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->alarms.push_back(*alarm);
    g_seen->changed.notify_all();
}
void CALLBACK OnHostStatus(_ALARMHOST_STATUS_INFO* status) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->hostStates.push_back(*status);
    g_seen->changed.notify_all();
}
// Records the id, the status and the flags; the second text isn't kept. Like the other pushes it
// leaves results alone, so a login followed by two status pushes still counts as one result.
void CALLBACK OnDevStatus(char* devId, char*, int status, int flags) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->devStates.push_back({devId, status, flags});
    g_seen->changed.notify_all();
}
// A record is stored, and a null node marks the end of the list. Both go through Note, so a list
// of three areas leaves three entries in areas, one in listEnds and four in results.
void CALLBACK OnArea(int result, _AREA_NODE* node, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    if (node) {
        g_seen->areas.push_back(*node);
    } else {
        ++g_seen->listEnds;
    }
    g_seen->Note(result, user);
}
void CALLBACK OnDevice(int result, _DEVICE_NODE* node, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    if (node) {
        g_seen->devices.push_back(*node);
    } else {
        ++g_seen->listEnds;
    }
    g_seen->Note(result, user);
}
// Adds to the same devices vector as the device list, but a null node isn't counted as a list end
// here: it only means that the answer has no record. Tests therefore wait on results.size().
void CALLBACK OnChannelInfo(int result, const _DEVICE_NODE* node, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    if (node) g_seen->devices.push_back(*node);
    g_seen->Note(result, user);
}
// An answer without a record adds a result but no analog, so the index in analogs can lag behind
// the index in results.
void CALLBACK OnAnalog(int result, _CHANNEL_ANALOG* analog, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    if (analog) g_seen->analogs.push_back(*analog);
    g_seen->Note(result, user);
}
void CALLBACK OnResult(int result, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->Note(result, user);
}
// The value is stored even when the result is a failure, so values and results stay in step as
// long as a Seen gets its answers from this callback alone.
void CALLBACK OnValue(int result, int value, void* user) {
    std::lock_guard<std::mutex> lock(g_seen->mutex);
    g_seen->values.push_back(value);
    g_seen->Note(result, user);
}

std::string Field(const char* field, size_t size) { return platform::BoundedField(field, size); }
// Takes the bound from the array type, so a record's field is read with its own declared size and
// no test has to repeat that number.
template <size_t N>
std::string Field(const char (&field)[N]) {
    return Field(field, N);
}
// Used on the reserved ranges of records. A non-zero byte there would show that a neighbouring
// field was written too far or that the record wasn't cleared before it was filled.
template <size_t N>
bool AllZero(const uint8_t (&bytes)[N]) {
    for (uint8_t b : bytes)
        if (b) return false;
    return true;
}

class OstrelEndToEnd : public ::testing::Test {
protected:
    // The order matters: the library is stopped in case it still runs, then the world is loaded
    // afresh, because tests change it (one gives admin a new password), and g_seen points to an
    // empty Seen before OSTREL_Init makes callbacks possible.
    void SetUp() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldFile(TARSEL_TEST_DATA_DIR "/world.json", &error)) << error;
        seen_ = std::make_unique<Seen>();
        g_seen = seen_.get();
        ASSERT_EQ(OSTREL_Init(), 1);
    }
    // The stop comes before g_seen is cleared: OSTREL_UnInit waits for a running callback, which
    // would otherwise write through a null pointer.
    void TearDown() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
        g_seen = nullptr;
    }

    // Waits for exactly one result, so it needs a Seen that has none yet. It checks only that the
    // call was accepted and answered; whether the login succeeded is left to the caller, who reads
    // results[0]. The texts are copied because the export takes writable char pointers.
    void LogIn(const char* account, const char* password) {
        std::string a = account, p = password;
        ASSERT_EQ(OSTREL_LoginPlatform(OnLogin, OnAlarm, OnHostStatus, OnDevStatus, a.data(),
                                       p.data(), user_),
                  1);
        ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 1; }));
    }

    std::unique_ptr<Seen> seen_;
    // A made-up address that is only compared, never dereferenced, to show that the library hands
    // the user value back unchanged.
    void* user_ = reinterpret_cast<void*>(0x7e57);
};

TEST_F(OstrelEndToEnd, LoginAnswersFromTheWorldOnAPlatformThread) {
    struct Case {
        const char* account;
        const char* password;
        int result;
        const char* alias;
        int userType;
        int areaId;
    };
    // "pa55" and "PA55" differ only in case, and the second must be refused, so passwords are
    // compared exactly. In the three failing rows the alias is empty and the user type and area id
    // are 0, so a refused login gives away no account data.
    const Case cases[] = {
        {"admin", "123456", PLATFORM_OK, "超级管理员", 1, 0},
        {"duty", "pa55", PLATFORM_OK, "值班员", 4, 11},
        {"duty", "PA55", PLATFORM_WRONG_PASSWORD, "", 0, 0},
        {"admin", "", PLATFORM_WRONG_PASSWORD, "", 0, 0},
        {"nobody", "123456", PLATFORM_NO_SUCH_USER, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        // LogIn waits for a size of exactly 1. With the previous case's result still there, the
        // size would go from 1 to 2 and the wait could end before the new answer came.
        seen_ = std::make_unique<Seen>();
        g_seen = seen_.get();
        LogIn(c.account, c.password);
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->results[0], c.result);
        EXPECT_EQ(seen_->users[0], user_);
        // An answer given from inside the login call itself would carry the test's own thread id.
        EXPECT_NE(seen_->threads[0], std::this_thread::get_id());
        EXPECT_EQ(seen_->alias, c.alias);
        EXPECT_EQ(seen_->userType, c.userType);
        EXPECT_EQ(seen_->areaId, c.areaId);
    }
}

TEST_F(OstrelEndToEnd, WeChatCodeCompletesTheLogin) {
    LogIn("wx", "wxpass");
    {
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->results[0], PLATFORM_WECHAT_CODE_REQUIRED);
        EXPECT_EQ(seen_->userType, 9) << "the login data comes as for a success";
    }
    // Each code is sent only after the previous answer has come, so the four results stand in
    // request order. The wrong code leaves the login open, the right one completes it, and the
    // same right code sent again finds no login waiting for it and gets PLATFORM_NO_ANSWER.
    std::string wrong = "000000", right = "778899";
    ASSERT_EQ(OSTREL_WeChatSecurityCode(OnResult, wrong.data(), user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 2; }));
    ASSERT_EQ(OSTREL_WeChatSecurityCode(OnResult, right.data(), user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 3; }));
    ASSERT_EQ(OSTREL_WeChatSecurityCode(OnResult, right.data(), user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 4; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    EXPECT_EQ(seen_->results, (std::vector<int>{PLATFORM_WECHAT_CODE_REQUIRED,
                                                PLATFORM_WRONG_CHECK_CODE, PLATFORM_OK,
                                                PLATFORM_NO_ANSWER}));
}

// Sign-up and password reset: a check code first, then the record.
TEST_F(OstrelEndToEnd, SignUpAndPasswordResetFollowTheCheckCode) {
    struct Step {
        const char* label;
        const char* account;
        int codeMode;      // -1: no code request; 1 new account, 0 reset
        int codeResult;
        const char* password;
        int checkCode;
        uint8_t recordMode;  // 0 register, 1 reset
        int result;
    };
    // The steps share one world and build on each other, so their order can't be changed. The code
    // requested in the fourth step survives the wrong attempt with 1111, which lets the fifth
    // register with 4321 without a new request. That uses the code up, so the sixth finds it
    // expired, and the reset of admin in the last step asks for a new one.
    const Step steps[] = {
        {"code for an existing id", "admin", 1, PLATFORM_USER_EXISTS, "", 0, 0, 0},
        {"reset of an unknown id", "ghost", 0, PLATFORM_NO_SUCH_USER, "", 0, 0, 0},
        {"register without a code", "newbie", -1, 0, "pw", 4321, 0, PLATFORM_CHECK_CODE_EXPIRED},
        {"register with a wrong code", "newbie", 1, PLATFORM_OK, "pw", 1111, 0,
         PLATFORM_WRONG_CHECK_CODE},
        {"register", "newbie", -1, 0, "pw", 4321, 0, PLATFORM_OK},
        {"code is used up", "newbie", -1, 0, "pw", 4321, 1, PLATFORM_CHECK_CODE_EXPIRED},
        {"reset", "admin", 0, PLATFORM_OK, "fresh", 4321, 1, PLATFORM_OK},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        seen_ = std::make_unique<Seen>();
        g_seen = seen_.get();
        // Answers seen in this step before the record is sent: 0 without a code request, 1 with
        // one. The answer to the record is then the first or the second result.
        size_t expected = 0;
        std::string account = step.account;
        if (step.codeMode >= 0) {
            ASSERT_EQ(OSTREL_GetSecurityCode(OnResult, account.data(),
                                             static_cast<char>(step.codeMode), user_),
                      1);
            expected = 1;
            ASSERT_TRUE(seen_->WaitFor([&](Seen& s) { return s.results.size() == expected; }));
            std::lock_guard<std::mutex> lock(seen_->mutex);
            EXPECT_EQ(seen_->results.back(), step.codeResult);
            // A refused code request is the whole step, as in the first two rows, whose record
            // fields are only fillers. Going on would send a record with an empty password.
            if (step.codeResult != PLATFORM_OK) continue;
        }
        _REGNEWACCOUNTINFO info{};
        std::strcpy(info.szAccountId, step.account);
        std::strcpy(info.szPassword, step.password);
        info.nCheckCode = step.checkCode;
        // Chooses between creating the account and replacing the password of an existing one; the
        // same export serves both.
        info.byMode = step.recordMode;
        ASSERT_EQ(OSTREL_RegisterUser(OnResult, info, user_), 1);
        ASSERT_TRUE(seen_->WaitFor([&](Seen& s) { return s.results.size() == expected + 1; }));
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->results.back(), step.result);
    }
    // The new account and the new password log in.
    for (auto [account, password] : {std::pair{"newbie", "pw"}, std::pair{"admin", "fresh"}}) {
        // LogIn again needs an empty Seen. A successful login with each pair shows that the steps
        // above changed the stored accounts and didn't merely report success.
        seen_ = std::make_unique<Seen>();
        g_seen = seen_.get();
        LogIn(account, password);
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->results[0], PLATFORM_OK) << account;
    }
}

TEST_F(OstrelEndToEnd, LoginNeverLogsThePassword) {
    LogIn("admin", "123456");
    // Looks through the arguments of each logged call and not just those of the login. The search
    // is for a substring, so a password inside a longer text is found as well.
    for (const pembrook::CallRecord& record : pembrook::CallLog()) {
        for (const std::string& arg : record.args) EXPECT_EQ(arg.find("123456"), std::string::npos);
    }
}

TEST_F(OstrelEndToEnd, AreaListComesOneRecordPerCallThenAnEnd) {
    ASSERT_EQ(OSTREL_GetAreaList(OnArea, 2, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.listEnds == 1; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    struct Expected {
        int parent;
        int id;
        const char* name;
    };
    // Area 10 is at the top with parent 0 and has 11 and 12 below it; the parent comes before its
    // children in the list.
    const Expected expected[] = {{0, 10, "总部"}, {10, 11, "一号楼"}, {10, 12, "Gate"}};
    ASSERT_EQ(seen_->areas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const _AREA_NODE& node = seen_->areas[i];
        EXPECT_EQ(node.nParentId, expected[i].parent);
        EXPECT_EQ(node.nAreaId, expected[i].id);
        EXPECT_EQ(Field(node.szAreaName), expected[i].name);
        // Each record carries the size of the whole list and its own position counted from 0, so a
        // receiver can tell how many more are to come.
        EXPECT_EQ(node.nTotal, 3);
        EXPECT_EQ(node.nIndex, static_cast<int>(i));
        EXPECT_TRUE(AllZero(node.reserved0));
    }
    // Three records and the closing null call, each with PLATFORM_OK.
    EXPECT_EQ(seen_->results, std::vector<int>(4, PLATFORM_OK));
}

TEST_F(OstrelEndToEnd, DeviceListRecordsCarryEveryField) {
    ASSERT_EQ(OSTREL_GetDevList(OnDevice, 2, 0, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.listEnds == 1; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    struct Expected {
        const char* id;
        const char* name;
        int area;
        const char* channelNames;
        int channelCount;
        uint32_t info;
        const char* conn1;
        const char* conn2;
        int online;
        int arm;
    };
    // Each channel name is followed by the four characters `'~0, the last one too, so three
    // channels give three separators and a device without channels gives an empty text. In these
    // rows the low byte of info equals the channel count: 33554433 is 0x02000001, which goes with
    // one channel.
    const Expected expected[] = {
        {"NVR0001", "大门录像机", 11, "前门`'~0后门`'~0车库`'~0", 3, 0x01000003u, "p2p-first",
         "second", 1, 0},
        {"IPC0002", "Lobby", 12, "Lobby`'~0", 1, 33554433u, "", "", 0, 0},
        {"ALH0003", "报警主机", 10, "", 0, 0x60000000u, "", "", 1, 3},
        {"FEC0004", "鱼眼", 0, "全景`'~0", 1, 0x5F000001u, "", "", 1, 0},
    };
    ASSERT_EQ(seen_->devices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].id);
        const _DEVICE_NODE& node = seen_->devices[i];
        EXPECT_EQ(node.nAreaId, expected[i].area);
        EXPECT_EQ(Field(node.szDevId), expected[i].id);
        EXPECT_EQ(Field(node.szDevName), expected[i].name);
        EXPECT_EQ(Field(node.szChannelNames), expected[i].channelNames);
        EXPECT_EQ(node.byHasChannelNames, expected[i].channelCount);
        // Cast so that both sides of the comparison are unsigned.
        EXPECT_EQ(static_cast<uint32_t>(node.nDevInfo), expected[i].info);
        EXPECT_EQ(Field(node.szConnText1), expected[i].conn1);
        EXPECT_EQ(Field(node.szConnText2), expected[i].conn2);
        EXPECT_EQ(node.byOnline, expected[i].online);
        EXPECT_EQ(node.nArmState, expected[i].arm);
        EXPECT_EQ(node.nTotal, 4);
        EXPECT_EQ(node.nIndex, static_cast<int>(i));
        EXPECT_TRUE(AllZero(node.reserved4) && AllZero(node.reserved3340));
    }
}

TEST_F(OstrelEndToEnd, EachListTypeHoldsItsOwnAreasAndDevices) {
    // Area 11 is in list 2 only, area 12 and device IPC0002 in lists 2 and 5, the rest in all.
    ASSERT_EQ(OSTREL_GetAreaList(OnArea, 5, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.listEnds == 1; }));
    ASSERT_EQ(OSTREL_GetDevList(OnDevice, 0, 0, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.listEnds == 2; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    ASSERT_EQ(seen_->areas.size(), 2u);
    // Total and index count within the requested list and not within the whole world: area 12 is
    // the third area in list 2, but in list 5, which lacks area 11, it has index 1 of 2. The
    // devices of list 0 are numbered 0 to 2 of 3 in the same way.
    EXPECT_EQ(seen_->areas[0].nAreaId, 10);
    EXPECT_EQ(seen_->areas[1].nAreaId, 12);
    EXPECT_EQ(seen_->areas[1].nTotal, 2);
    EXPECT_EQ(seen_->areas[1].nIndex, 1);
    ASSERT_EQ(seen_->devices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(Field(seen_->devices[i].szDevId), "IPC0002");
        EXPECT_EQ(seen_->devices[i].nTotal, 3);
        EXPECT_EQ(seen_->devices[i].nIndex, static_cast<int>(i));
    }
}

TEST_F(OstrelEndToEnd, ChannelInfoOfKnownAndUnknownDevices) {
    ASSERT_EQ(OSTREL_GetDevChnnlInfo(OnChannelInfo, "NVR0001", user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 1; }));
    ASSERT_EQ(OSTREL_GetDevChnnlInfo(OnChannelInfo, "NOPE", user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 2; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    EXPECT_EQ(seen_->results, (std::vector<int>{PLATFORM_OK, PLATFORM_NO_SUCH_DEVICE}));
    ASSERT_EQ(seen_->devices.size(), 1u) << "an unknown device comes with no record";
    EXPECT_EQ(Field(seen_->devices[0].szChannelNames), "前门`'~0后门`'~0车库`'~0");
    // A single answer is numbered as a list of one.
    EXPECT_EQ(seen_->devices[0].nTotal, 1);
}

TEST_F(OstrelEndToEnd, ChannelPictureSettingsAreKeptAndReset) {
    char dev[] = "NVR0001";
    // The record is compared byte for byte further down, so the fields start at zero. The six
    // values all differ, so a value that landed in the wrong field would show.
    _CHANNEL_ANALOG wanted{};
    wanted.nBrightness = -100;
    wanted.byContrast = 200;
    wanted.bySaturation = 7;
    wanted.nHue = 128;
    wanted.bySharpness = 1;
    wanted.byGain = 255;
    // Answers may overtake each other, so each request waits for the one before.
    ASSERT_EQ(OSTREL_SetChannelAnalog(OnResult, dev, 2, &wanted, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 1; }));
    ASSERT_EQ(OSTREL_GetChannelAnalog(OnAnalog, dev, 2, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 2; }));
    // Unlike OSTREL_SetChannelAnalog, this call takes no settings: it puts the channel's picture
    // back and answers with a record, which becomes analogs[1]. The first call answers without a
    // record and channel 9 fails, so four results come with two records.
    ASSERT_EQ(OSTREL_SetChannelAna(OnAnalog, dev, 2, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 3; }));
    ASSERT_EQ(OSTREL_GetChannelAnalog(OnAnalog, dev, 9, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 4; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    EXPECT_EQ(seen_->results,
              (std::vector<int>{PLATFORM_OK, PLATFORM_OK, PLATFORM_OK, PLATFORM_NO_ANSWER}));
    ASSERT_EQ(seen_->analogs.size(), 2u);
    EXPECT_EQ(std::memcmp(&seen_->analogs[0], &wanted, sizeof wanted), 0);
    EXPECT_NE(std::memcmp(&seen_->analogs[1], &wanted, sizeof wanted), 0) << "reset";
}

TEST_F(OstrelEndToEnd, NewAreaTakesTheNextIdOrFailsWhenNoneIsLeft) {
    struct Case {
        const char* label;
        const char* highestId;
        int result;
        int newId;
    };
    // The new id is the highest one plus 1, so 41 gives 42. 2147483647 is the largest 32-bit
    // signed int and has no successor; the request must then fail with id 0 instead of wrapping to
    // a negative number.
    const Case cases[] = {
        {"after the highest id", "41", PLATFORM_OK, 42},
        {"no id left", "2147483647", PLATFORM_NO_ANSWER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        // Replaces the world while the library is running. Area 7, which the request names, exists
        // in both cases, so only the second area's id decides the outcome.
        ASSERT_TRUE(pembrook::LoadWorldText(
            std::string("{\"areas\": [{\"id\": 7, \"name\": \"a\"}, {\"id\": ") + c.highestId +
                ", \"name\": \"b\"}]}",
            "areas.json", &error))
            << error;
        seen_ = std::make_unique<Seen>();
        g_seen = seen_.get();
        std::string name = "新区";
        ASSERT_EQ(OSTREL_AddArea(OnValue, 7, name.data(), user_), 1);
        ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 1; }));
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->results[0], c.result);
        EXPECT_EQ(seen_->values[0], c.newId);
        EXPECT_EQ(seen_->users[0], user_);
    }
}

TEST_F(OstrelEndToEnd, AlarmPushCarriesTheDeviceAccount) {
    LogIn("admin", "123456");
    pembrook::AlarmPush push;
    push.devId = "NVR0001";
    push.alarmKey = "K42";
    push.eventCode = "3401";
    push.eventText = "布防";
    push.pictureName = "pic.jpg";
    push.extraText = "extra";
    push.channel = 2;
    // Above 127, so a zone that passed through a signed char on its way would arrive as -56.
    push.zone = 200;
    push.hasRecord = true;
    push.colorClass = 3;
    std::string error;
    ASSERT_TRUE(pembrook::PushAlarm(push, &error)) << error;
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.alarms.size() == 1; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    const _ALARM_INFO& a = seen_->alarms[0];
    EXPECT_EQ(Field(a.szAlarmKey), "K42");
    EXPECT_EQ(Field(a.szDevId), "NVR0001");
    EXPECT_EQ(Field(a.szEventCode), "3401");
    EXPECT_EQ(Field(a.szEventText), "布防");
    EXPECT_EQ(Field(a.szPictureName), "pic.jpg");
    EXPECT_EQ(Field(a.szExtraText), "extra");
    EXPECT_EQ(a.nChannel, 2);
    EXPECT_EQ(a.byZone, 200);
    EXPECT_EQ(a.byHasRecord, 1);
    EXPECT_EQ(a.byColorClass, 3);
    // None of the account data is in the push. It is looked up in the world through the device id,
    // which is why the alias and area 11 match the device list's entry for NVR0001.
    EXPECT_EQ(a.accountInfo.accountType, 6);
    EXPECT_EQ(Field(a.accountInfo.accountId), "NVR0001");
    EXPECT_EQ(Field(a.accountInfo.alias), "大门录像机");
    EXPECT_EQ(a.accountInfo.areaId, 11);
    EXPECT_EQ(a.accountInfo.serviceType, 4);
    EXPECT_DOUBLE_EQ(a.accountInfo.latitude, 22.5);
    EXPECT_DOUBLE_EQ(a.accountInfo.longitude, 113.9);
}

TEST_F(OstrelEndToEnd, AlarmWithoutChannelAndBadPushesAreRefused) {
    LogIn("admin", "123456");
    // Sets nothing but the device, so the checks at the end show what the callback gets for fields
    // a push leaves at their defaults.
    pembrook::AlarmPush plain;
    plain.devId = "ALH0003";
    std::string error;
    ASSERT_TRUE(pembrook::PushAlarm(plain, &error)) << error;
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.alarms.size() == 1; }));

    pembrook::AlarmPush unknown = plain;
    unknown.devId = "NOPE";
    // A refused push returns false and names the cause in the error text: the device id here, the
    // field that is too long below.
    EXPECT_FALSE(pembrook::PushAlarm(unknown, &error));
    EXPECT_NE(error.find("NOPE"), std::string::npos);
    pembrook::AlarmPush longKey = plain;
    longKey.alarmKey = std::string(16, 'k');  // no room for its NUL in 16 bytes
    EXPECT_FALSE(pembrook::PushAlarm(longKey, &error));
    EXPECT_NE(error.find("alarm key"), std::string::npos);

    std::lock_guard<std::mutex> lock(seen_->mutex);
    EXPECT_EQ(seen_->alarms[0].nChannel, -1);
    // The push gave no alarm key, yet the record that arrives has one.
    EXPECT_FALSE(Field(seen_->alarms[0].szAlarmKey).empty());
}

TEST_F(OstrelEndToEnd, AlarmHostStatusPush) {
    LogIn("admin", "123456");
    std::string error;
    // The four states all differ, so two that were swapped on the way into the record would be
    // noticed.
    ASSERT_TRUE(pembrook::PushAlarmHostStatus("ALH0003", 3, 2, 1, 0, &error)) << error;
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.hostStates.size() == 1; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    const _ALARMHOST_STATUS_INFO& s = seen_->hostStates[0];
    EXPECT_EQ(Field(s.szDevId), "ALH0003");
    EXPECT_EQ(s.nSubSystem1State, 3);
    EXPECT_EQ(s.nSubSystem2State, 2);
    EXPECT_EQ(s.nSubSystem3State, 1);
    EXPECT_EQ(s.nSubSystem4State, 0);
    EXPECT_TRUE(AllZero(s.reserved100));
}

TEST_F(OstrelEndToEnd, DeviceOfflineAndOnlinePushesChangeTheLists) {
    LogIn("admin", "123456");
    std::string error;
    // Each push is a real change: in the world file ALH0003 is online and IPC0002 offline. The
    // second is sent only after the first has arrived, which fixes their order in devStates.
    ASSERT_TRUE(pembrook::SetDeviceOnline("ALH0003", false, &error)) << error;
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.devStates.size() == 1; }));
    ASSERT_TRUE(pembrook::SetDeviceOnline("IPC0002", true, &error)) << error;
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.devStates.size() == 2; }));
    EXPECT_FALSE(pembrook::SetDeviceOnline("NOPE", true, &error));
    {
        std::lock_guard<std::mutex> lock(seen_->mutex);
        EXPECT_EQ(seen_->devStates[0].devId, "ALH0003");
        EXPECT_EQ(seen_->devStates[0].status, 0);
        EXPECT_EQ(seen_->devStates[0].flags, 3) << "the arm state travels in the flags";
        EXPECT_EQ(seen_->devStates[1].devId, "IPC0002");
        EXPECT_EQ(seen_->devStates[1].status, 1);
    }
    ASSERT_EQ(OSTREL_GetDevChnnlInfo(OnChannelInfo, "ALH0003", user_), 1);
    // The login was the first result and status pushes add none, so this answer is the second. It
    // shows that the push changed the device's stored state as well as calling back.
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 2; }));
    std::lock_guard<std::mutex> lock(seen_->mutex);
    EXPECT_EQ(seen_->devices.back().byOnline, 0);
}

TEST_F(OstrelEndToEnd, PushesNeedALoginAndStopAtLogout) {
    std::string error;
    // The library is already initialised here, so it is the missing login that makes the push
    // fail.
    EXPECT_FALSE(pembrook::PushAlarmHostStatus("ALH0003", 3, 0, 0, 0, &error));
    LogIn("admin", "123456");
    ASSERT_EQ(OSTREL_LogoutPlatform(OnResult, user_), 1);
    // Waits for the logout's answer, the second result after the login's, so that the push below
    // meets a completed logout.
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.results.size() == 2; }));
    pembrook::AlarmPush push;
    push.devId = "NVR0001";
    EXPECT_FALSE(pembrook::PushAlarm(push, &error));
}

// A callback that holds the platform thread until released.
std::promise<void>* g_entered = nullptr;
// Both pointers refer to locals of the test that uses them, so the callback has to finish before
// that test returns.
std::shared_future<void>* g_release = nullptr;
// Counts the callbacks in both stop tests, which set it to 0 first. It is atomic because a
// platform thread raises it while the test thread reads it.
std::atomic<int> g_heldCalls{0};
// Good for one call per test only, since setting a promise a second time throws. It signals that
// it is running first and blocks afterwards.
void CALLBACK OnHeldResult(int, void*) {
    ++g_heldCalls;
    g_entered->set_value();
    g_release->wait();
}
void CALLBACK OnLateResult(int, void*) { ++g_heldCalls; }

TEST_F(OstrelEndToEnd, UnInitWaitsForARunningCallbackAndDropsTheRest) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    g_entered = &entered;
    g_release = &released;
    g_heldCalls = 0;

    // This answer runs and blocks inside its callback. HoldNextAnswer comes after this call, so it
    // catches only the second logout, which gives one callback in progress and one answer still
    // waiting when the stop begins.
    ASSERT_EQ(OSTREL_LogoutPlatform(OnHeldResult, user_), 1);
    pembrook::HoldNextAnswer();  // queued when the stop comes, never released
    ASSERT_EQ(OSTREL_LogoutPlatform(OnLateResult, user_), 1);
    ASSERT_EQ(pembrook::HeldAnswers(), 1);
    // The stop must not begin before the callback is running: the first answer could then be
    // dropped like the second, and nothing would be left to wait for.
    ASSERT_EQ(entered.get_future().wait_for(kTimeout), std::future_status::ready);

    // Runs on a thread of its own because the call blocks until the callback returns, and it is
    // this thread that has to release the callback.
    auto stopping = std::async(std::launch::async, [] { return OSTREL_UnInit(); });
    // Here the timeout is the wanted outcome: after 100 ms the stop must still be waiting.
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "OSTREL_UnInit returned while a callback was still running";
    release.set_value();
    ASSERT_EQ(stopping.wait_for(kTimeout), std::future_status::ready);
    EXPECT_EQ(stopping.get(), 1);
    // Only the blocked callback ran; OnLateResult would have made the count 2.
    EXPECT_EQ(g_heldCalls, 1);
    EXPECT_FALSE(pembrook::IsRunning());
    EXPECT_EQ(pembrook::PendingAnswers(), 0);
    EXPECT_EQ(pembrook::HeldAnswers(), 0) << "the answer still held must be dropped";
}

// -1 means that the callback hasn't finished its stop yet. It can't be mistaken for a result, as
// OSTREL_UnInit gives 0 or 1 in these tests.
std::atomic<int> g_unInitInCallback{-1};
// Stops the library from the platform thread itself. A stop that waited here for all running
// callbacks would wait for its own caller and never return.
void CALLBACK OnResultThatStops(int, void*) {
    ++g_heldCalls;
    g_unInitInCallback = OSTREL_UnInit();
}

TEST_F(OstrelEndToEnd, UnInitFromInsideACallbackDoesNotDeadlock) {
    g_heldCalls = 0;
    g_unInitInCallback = -1;
    // The first answer, whose callback stops the library, comes only once the second request
    // has been made; the second is still held when the stop comes.
    pembrook::HoldNextAnswer();
    ASSERT_EQ(OSTREL_LogoutPlatform(OnResultThatStops, user_), 1);
    pembrook::HoldNextAnswer();
    ASSERT_EQ(OSTREL_LogoutPlatform(OnLateResult, user_), 1);
    // Lets one of the two held answers go, the older one, whose callback stops the library.
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(1), 1);
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    // Polls because this callback writes no Seen that WaitFor could watch. The deadline turns a
    // deadlock into a failed check instead of a hanging test.
    while (g_unInitInCallback == -1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(g_unInitInCallback, 1);
    EXPECT_FALSE(pembrook::IsRunning());
    EXPECT_EQ(pembrook::PendingAnswers(), 0);
    EXPECT_EQ(pembrook::HeldAnswers(), 0);
    // The stop made in the callback was complete, so another one finds nothing to stop.
    EXPECT_EQ(OSTREL_UnInit(), 0);
    EXPECT_EQ(g_heldCalls, 1);
    // A new start serves again.
    ASSERT_EQ(OSTREL_Init(), 1);
    ASSERT_EQ(OSTREL_GetAreaList(OnArea, 2, user_), 1);
    ASSERT_TRUE(seen_->WaitFor([](Seen& s) { return s.listEnds == 1; }));
}

} // namespace
