// Client programs on the server side: logins decided by the host, online callbacks and
// notices, short messages, transferred alarms, framing faults and the idle close.
#include "ServerSideFixture.h"

#include "CAlarmServerClient.h"
#include "CIOGSM.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>

using namespace halvik;
using namespace halvik_test;

namespace {
std::string NoticeUser(const Bytes& notice) {
    return notice.size() == 244 ? reinterpret_cast<const char*>(notice.data() + 8) : "(no notice)";
}
int NoticeState(const Bytes& notice) { return notice.size() == 244 ? ReadI32(notice.data() + 8 + 232) : -99; }
} // namespace

TEST_F(HalvikServerSide, EachTransitionGivesOneCallbackAndOneNotice) {
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice", "pw", "front desk"), 0);
    Bytes notice = Notice();
    ASSERT_EQ(notice.size(), 244u);
    EXPECT_EQ(ReadU16(notice.data() + 6), 0x1205);
    EXPECT_EQ(ReadU16(notice.data() + 2), 236);
    EXPECT_EQ(NoticeUser(notice), "alice");
    EXPECT_EQ(Bytes(notice.begin() + 8 + 64, notice.begin() + 8 + 104), Bytes(40, 0)) << "the password stays home";
    EXPECT_STREQ(reinterpret_cast<const char*>(notice.data() + 8 + 104), "front desk");
    EXPECT_EQ(NoticeState(notice), 1);

    // A second login of the same user changes nothing the host or the alarm server sees: a
    // notice would have been started before the answer, and connected once the threads have run.
    ASSERT_EQ(Login(fd, "alice"), 0);
    IoBarrier();
    EXPECT_FALSE(alarmServer_.AnyConnectionWaiting());

    ASSERT_TRUE(SendFrame(fd, 0x6001, UserRecord("alice", "pw")));
    EXPECT_EQ(Result(fd, 0x6001), 0);
    notice = Notice();
    EXPECT_EQ(NoticeUser(notice), "alice");
    EXPECT_EQ(NoticeState(notice), 0);
    ASSERT_TRUE(SendFrame(fd, 0x6001, UserRecord("alice", "pw")));
    EXPECT_EQ(Result(fd, 0x6001), -1);

    // Logged in again, then the connection drops: one offline call and one notice.
    ASSERT_EQ(Login(fd, "alice"), 0);
    ASSERT_EQ(NoticeState(Notice()), 1);
    close(fd);
    ASSERT_TRUE(WaitUntil([&] { return events_.OnlineCount() == 4; }));
    EXPECT_EQ(NoticeState(Notice()), 0);

    // A connection that never logged in closes without either.
    int quiet = Connect();
    ASSERT_TRUE(SendFrame(quiet, 0x6000, UserRecord("carol", "x")));
    EXPECT_EQ(Result(quiet, 0x6000), 0);
    close(quiet);
    ASSERT_TRUE(WaitUntil([&] {
        return Library().GsmConnections().IdleCount() == Library().GsmConnections().CreatedCount();
    }));
    IoBarrier();
    EXPECT_FALSE(alarmServer_.AnyConnectionWaiting());

    std::lock_guard<std::mutex> lock(events_.lock);
    const std::vector<std::pair<int, std::string>> expected = {{1, "alice"}, {0, "alice"}, {1, "alice"}, {0, "alice"}};
    EXPECT_EQ(events_.online, expected);
}

TEST_F(HalvikServerSide, LoginsAreDecidedByTheHostProgram) {
    int fd = Connect();
    EXPECT_EQ(Login(fd, "alice", "wrong"), 7);
    EXPECT_EQ(Login(fd, "alice", "pw"), 0);
    EXPECT_EQ(events_.loginChecks, 2);
    ASSERT_TRUE(WaitUntil([&] { return events_.OnlineCount() == 1; }));

    // Without a decision every login is refused.
    GSM_SetClientLoginCheckCallBack(nullptr, 0);
    int other = Connect();
    EXPECT_EQ(Login(other, "bob", "pw"), -1);
    ASSERT_TRUE(SendFrame(other, 0x6000, UserRecord("bob", "pw")));
    EXPECT_EQ(Result(other, 0x6000), 0);
    EXPECT_EQ(events_.OnlineCount(), 1u);
    EXPECT_EQ(Library().Registry().ConnectionCount(), 1u);
}

TEST_F(HalvikServerSide, IdentifyAndLogoutNeverMoveALoggedInConnection) {
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    ASSERT_TRUE(SendFrame(fd, 0x6000, UserRecord("mallory", "")));
    EXPECT_EQ(Result(fd, 0x6000), 0);
    DIVOAlarmCompleteInfo alarm = Alarm("K-ID");
    ASSERT_EQ(GSM_AddAlarmCompleteInfo(const_cast<char*>("alice"), &alarm), 1);
    Bytes push = ReadPush(fd);
    ASSERT_EQ(push.size(), 3728u);
    EXPECT_STREQ(reinterpret_cast<const char*>(push.data() + 12 + 1804), "K-ID");

    ASSERT_TRUE(SendFrame(fd, 0x6001, UserRecord("mallory", "")));
    EXPECT_EQ(Result(fd, 0x6001), 0);
    ASSERT_TRUE(WaitUntil([&] { return events_.OnlineCount() == 2; }));
    std::lock_guard<std::mutex> lock(events_.lock);
    EXPECT_EQ(events_.online.back(), std::make_pair(0, std::string("alice")));
}

TEST_F(HalvikServerSide, AnotherUserOnTheSameConnectionIsAnnouncedAsSuch) {
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    ASSERT_EQ(Login(fd, "bob"), 0);
    ASSERT_TRUE(WaitUntil([&] { return events_.OnlineCount() == 3; }));
    std::lock_guard<std::mutex> lock(events_.lock);
    const std::vector<std::pair<int, std::string>> expected = {{1, "alice"}, {0, "alice"}, {1, "bob"}};
    EXPECT_EQ(events_.online, expected);
}

TEST_F(HalvikServerSide, MessagesOfAClientCountOnlyOnceItIsLoggedIn) {
    int fd = Connect();
    Bytes record(580);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = uint8_t(i * 7);
    Bytes block(52);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(0xA0 + i);

    ASSERT_TRUE(SendFrame(fd, 0x6005, record));
    EXPECT_EQ(Result(fd, 0x6005), -1);
    // A transferred alarm of a stranger is not answered: the next reply is the identify's.
    ASSERT_TRUE(SendFrame(fd, 0x8098, block, 0x0203));
    ASSERT_TRUE(SendFrame(fd, 0x6000, UserRecord("alice", "pw")));
    EXPECT_EQ(Result(fd, 0x6000), 0);
    EXPECT_EQ(events_.ShortMessageCount(), 0u);

    ASSERT_EQ(Login(fd, "alice"), 0);
    ASSERT_TRUE(SendFrame(fd, 0x6005, record));
    EXPECT_EQ(Result(fd, 0x6005), 0);
    ASSERT_EQ(events_.ShortMessageCount(), 1u);
    EXPECT_EQ(events_.shortMessages[0], record);

    // The callback writes its answer into the block; the reply echoes the request's word.
    events_.transferAnswer = Bytes(32, 0x5C);
    ASSERT_TRUE(SendFrame(fd, 0x8098, block, 0x0203));
    Bytes reply = FakePeer::ReadFrame(fd);
    ASSERT_EQ(reply.size(), 40u);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), (Bytes{0x55, 0xAA, 32, 0, 0x03, 0x02, 0x98, 0x80}));
    EXPECT_EQ(Bytes(reply.begin() + 8, reply.end()), Bytes(32, 0x5C));
    std::lock_guard<std::mutex> lock(events_.lock);
    ASSERT_EQ(events_.transferred.size(), 1u);
    EXPECT_EQ(events_.transferred[0], block);
}

TEST_F(HalvikServerSide, FramesAreReadWholeWhateverTheirCutAndFaultsAreSkipped) {
    int fd = Connect();
    // A login written one byte at a time.
    Bytes login = Frame(0x6002, Concat({UserRecord("alice", "pw"), Bytes{'x', 0}}));
    for (uint8_t byte : login)
        ASSERT_TRUE(FakePeer::WriteAll(fd, &byte, 1));
    EXPECT_EQ(Result(fd, 0x6002), 0);

    // A short record, an unknown command and a good identify in one write: the first two are
    // skipped, the third answered.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(0x6000, Bytes(50, 1)), Frame(0x7777, Bytes(3, 1)),
                                              Frame(0x6000, UserRecord("alice", "pw"))})));
    EXPECT_EQ(Result(fd, 0x6000), 0);
    EXPECT_EQ(events_.TextCount("消息0x6000长度50不足104"), 1);

    // A bad magic discards what came with it; the connection goes on with the next receive.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Bytes{0x55, 0xAB, 0, 0, 0, 0, 0, 0x60}, Frame(0x6000, UserRecord("a", ""))})));
    ASSERT_TRUE(WaitUntil([&] { return events_.TextCount("标准头错误") == 1; }));
    ASSERT_TRUE(SendFrame(fd, 0x6000, UserRecord("alice", "pw")));
    EXPECT_EQ(Result(fd, 0x6000), 0);
    EXPECT_EQ(events_.TextCount("客户端IP:127.0.0.1 消息:0x6002"), 1);
}

TEST_F(HalvikServerSide, ASilentConnectionClosesAfterSixtySeconds) {
    FixedTick tick;
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    IoBarrier();
    tick.Advance(59999);
    // A close in the checks would have taken the user offline once its completions have run.
    Housekeeping();
    IoBarrier();
    EXPECT_EQ(events_.OnlineCount(), 1u);
    EXPECT_TRUE(FakePeer::NothingToRead(fd));
    // Keep-alives are traffic.
    ASSERT_TRUE(SendFrame(fd, 0x5001, {}));
    ASSERT_TRUE(SendFrame(fd, 0x6000, UserRecord("alice", "pw")));
    EXPECT_EQ(Result(fd, 0x6000), 0);
    IoBarrier();
    tick.Advance(59999);
    Housekeeping();
    IoBarrier();
    EXPECT_EQ(events_.OnlineCount(), 1u);
    EXPECT_TRUE(FakePeer::NothingToRead(fd));
    tick.Advance(1);
    Housekeeping();
    EXPECT_TRUE(FakePeer::WaitClosed(fd));
    ASSERT_TRUE(WaitUntil([&] { return events_.OnlineCount() == 2; }));
}

TEST_F(HalvikServerSide, ListeningStartsOnceAndAFailureIsReported) {
    const uint16_t port = ListenPort();
    EXPECT_EQ(GSM_StartListen(), 0);
    EXPECT_EQ(ListenPort(), port);
    EXPECT_EQ(events_.TextCount("Start listen  success."), 1);

    EXPECT_EQ(GSM_Stop(), 0);
    EXPECT_FALSE(Library().Server().IsListening());
    FakePeer taken;
    ASSERT_EQ(GSM_Startup(const_cast<char*>("127.0.0.1"), alarmServer_.Port(), const_cast<char*>("127.0.0.1"),
                          taken.Port()),
              0);
    EXPECT_EQ(GSM_StartListen(), -1);
    EXPECT_EQ(events_.TextCount("Fail to start accept in port " + std::to_string(taken.Port())), 1);
    EXPECT_FALSE(Library().Server().IsListening());
    // One pool, whatever the starts.
    EXPECT_EQ(Library().Pool().ThreadCount(), 2);
}

TEST_F(HalvikServerSide, StartupTakesUnresolvableHostsAsAddressZero) {
    ASSERT_EQ(GSM_Stop(), 0);
    EXPECT_EQ(GSM_Startup(const_cast<char*>("no-such-host.invalid"), 9, const_cast<char*>("no-such-host.invalid"), 0), 0);
    EXPECT_EQ(Library().Server().ListenAddress(), 0u);
    EXPECT_EQ(Library().Server().AlarmServerAddress(), 0u);
    EXPECT_TRUE(Library().Pool().IsRunning());
    ASSERT_NE(Library().Server().AlarmServerClient(), nullptr);
    EXPECT_NE(Library().Server().AlarmServerClient()->GetThread(), nullptr);
}

namespace {
int g_firstCalls = 0;
int g_secondCalls = 0;
void FirstTransferHandler(tagTranAlarmInfo*, unsigned long) { ++g_firstCalls; }
void SecondTransferHandler(tagTranAlarmInfo*, unsigned long) { ++g_secondCalls; }
} // namespace

TEST_F(HalvikServerSide, BothNamesSetTheOneTransferredAlarmCallback) {
    g_firstCalls = g_secondCalls = 0;
    EXPECT_EQ(GSM_SetTranAlarmCallBack(&FirstTransferHandler, 0), 0);
    EXPECT_EQ(GSM_SetGSMCallBack(&SecondTransferHandler, 0), 0);
    int fd = Connect();
    ASSERT_EQ(Login(fd, "alice"), 0);
    ASSERT_TRUE(SendFrame(fd, 0x8098, Bytes(52, 1)));
    EXPECT_EQ(FakePeer::ReadFrame(fd).size(), 40u);
    EXPECT_EQ(g_firstCalls, 0);
    EXPECT_EQ(g_secondCalls, 1);
}
