// Alarm pushes to logged-in clients: three pushes ten seconds apart, acknowledgement or
// expiry, several connections of one user, and alarms waiting for the workers.
#include "ServerSideFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace halvik;
using namespace halvik_test;

namespace {
std::string PushedKey(const Bytes& push) {
    if (push.size() != 3728)
        return "(no push)";
    return reinterpret_cast<const char*>(push.data() + 12 + 1804);
}
} // namespace

TEST_F(HalvikServerSide, AnAlarmIsPushedThreeTimesTenSecondsApartThenExpires) {
    FixedTick tick;
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    DIVOAlarmCompleteInfo alarm = Alarm("K1");
    ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>("alice"), &alarm), 1);

    Bytes push = ReadPush(fd);
    ASSERT_EQ(push.size(), 3728u);
    EXPECT_EQ(Bytes(push.begin(), push.begin() + 12), (Bytes{0x55, 0xAA, 0x88, 0x0E, 0, 0, 0x98, 0x10, 0, 0, 0, 0}));
    EXPECT_EQ(memcmp(push.data() + 12, &alarm, sizeof(alarm)), 0);

    // A millisecond short of each ten seconds, a pass of the workers leaves K1 alone.
    for (int repeat = 2; repeat <= 3; ++repeat) {
        tick.Advance(9999);
        ASSERT_TRUE(PushedNextIs(fd, "alice", "P" + std::to_string(repeat)));
        tick.Advance(1);
        EXPECT_EQ(PushedKey(ReadPush(fd)), "K1") << "push " << repeat;
    }
    tick.Advance(9999);
    ASSERT_TRUE(PushedNextIs(fd, "alice", "P4"));
    EXPECT_TRUE(events_.NoticeStates("K1").empty());
    tick.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return !events_.NoticeStates("K1").empty(); }));
    EXPECT_EQ(events_.NoticeStates("K1"), std::vector<int>{2});
    IoBarrier();
    EXPECT_TRUE(FakePeer::NothingToRead(fd)) << "no fourth push";
}

TEST_F(HalvikServerSide, OnlyTheAlarmsOwnUserCanAcknowledgeIt) {
    FixedTick tick;
    int alice = Connect();
    int bob = Connect();
    ASSERT_EQ(Login(alice, "alice"), 0);
    ASSERT_EQ(Login(bob, "bob"), 0);
    DIVOAlarmCompleteInfo alarm = Alarm("K2");
    ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>("alice"), &alarm), 1);
    ASSERT_EQ(PushedKey(ReadPush(alice)), "K2");

    // Bob's acknowledgement of Alice's alarm changes nothing: the second push comes.
    ASSERT_TRUE(SendFrame(bob, 0x1098, Bytes{'K', '2'}));
    ASSERT_TRUE(SendFrame(bob, 0x6000, UserRecord("bob", "pw")));
    ASSERT_EQ(Result(bob, 0x6000), 0);
    tick.Advance(10000);
    ASSERT_EQ(PushedKey(ReadPush(alice)), "K2");

    // Alice's acknowledgement finishes it with 1, and no third push follows.
    ASSERT_TRUE(SendFrame(alice, 0x1098, Bytes{'K', '2'}));
    ASSERT_TRUE(WaitUntil([&] { return events_.NoticeCount() == 1; }));
    {
        std::lock_guard<std::mutex> lock(events_.lock);
        EXPECT_EQ(events_.notices[0], std::make_pair(1, std::string("K2")));
    }
    tick.Advance(10000);
    ASSERT_TRUE(PushedNextIs(alice, "alice", "P2"));
    EXPECT_EQ(Library().Registry().QueuedAlarms(), 0u);
}

TEST_F(HalvikServerSide, EveryConnectionOfTheUserIsPushedInTheSamePass) {
    int first = Connect();
    int second = Connect();
    int other = Connect();
    ASSERT_EQ(Login(first, "alice"), 0);
    ASSERT_EQ(Login(second, "alice"), 0);
    ASSERT_EQ(Login(other, "bob"), 0);
    DIVOAlarmCompleteInfo alarm = Alarm("K3");
    ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>("alice"), &alarm), 1);
    EXPECT_EQ(PushedKey(ReadPush(first)), "K3");
    EXPECT_EQ(PushedKey(ReadPush(second)), "K3");
    // Alice's acknowledgement finishes K3 only once its pass is over: a push of it to Bob would
    // have been handed to his connection's thread by then.
    ASSERT_TRUE(SendFrame(first, 0x1098, Bytes{'K', '3'}));
    ASSERT_TRUE(WaitUntil([&] { return events_.NoticeStates("K3") == std::vector<int>{1}; }));
    IoBarrier();
    EXPECT_TRUE(FakePeer::NothingToRead(other));
}

TEST_F(HalvikServerSide, AlarmsWaitForTheWorkersAndNamesMustFit) {
    FixedTick tick;
    ASSERT_EQ(GSM_Stop(), 0);
    DIVOAlarmCompleteInfo alarm = Alarm("K4");
    ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>("alice"), &alarm), 1);
    const std::string longName(32, 'n');
    EXPECT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>(longName.c_str()), &alarm), 0);
    EXPECT_EQ(GSM_AddAlarmCompleteInfo(nullptr, &alarm), 0);
    EXPECT_EQ(Library().Registry().QueuedAlarms(), 1u);

    ASSERT_EQ(GSM_StartListen(), 0);
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    // The workers push at once, before or after the login; ten seconds on, the next push has
    // reached Alice in any case.
    tick.Advance(10000);
    EXPECT_EQ(PushedKey(ReadPush(fd)), "K4");
}

TEST_F(HalvikServerSide, AnAcknowledgementRightAfterThePushIsNotLost) {
    // The client answers each push at once, while the worker may still be busy with it.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int fd = Connect();
        const std::string user = "quick" + std::to_string(round);
        ASSERT_EQ(Login(fd, user), 0);
        const std::string key = "Q" + std::to_string(round);
        DIVOAlarmCompleteInfo alarm = Alarm(key);
        ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>(user.c_str()), &alarm), 1);
        ASSERT_EQ(PushedKey(ReadPush(fd)), key);
        ASSERT_TRUE(SendFrame(fd, 0x1098, Bytes(key.begin(), key.end())));
        ASSERT_TRUE(WaitUntil([&] { return events_.NoticeCount() == size_t(round + 1); }));
        std::lock_guard<std::mutex> lock(events_.lock);
        EXPECT_EQ(events_.notices.back(), std::make_pair(1, key));
    }
}
