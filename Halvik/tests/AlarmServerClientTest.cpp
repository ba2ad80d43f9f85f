// The alarm-server client: registration after connect, its reply, alarms turned into texts.
#include "ServerSideFixture.h"

#include "CAlarmServerClient.h"
#include "CIOConnector.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace halvik;
using namespace halvik_test;

namespace {

// The payload of an alarm frame is the memory image of the struct, so its length is the sizeof
// that the client checks against.
Bytes AlarmPayload(const DIVOAlarmCompleteInfo& info) {
    const auto* p = reinterpret_cast<const uint8_t*>(&info);
    return Bytes(p, p + sizeof(info));
}

void SetServerRecord(const std::string& name, const std::string& password) {
    // Zeroed first, so an empty name or password reaches the library as an empty string.
    _tagUserInfo record{};
    strcpy(record.szUserName, name.c_str());
    strcpy(record.szPassword, password.c_str());
    GSM_SetAlarmServerInfo(&record, 3, 4);
}

} // namespace

TEST(HalvikAlarmText, ChannelZoneAndPartitionAreSpelledOut) {
    struct Case {
        int channel;
        uint32_t zoneWord;
        const char* expected;
    };
    // The channels sit on both sides of the valid range: 0 and 15 print as 1 and 16, while -1 and
    // 16 leave the line empty. In the zone word the low byte is the zone and the next one the
    // partition, so 0x0203 means zone 3, partition 2.
    const Case cases[] = {
        {-1, 0x0203, "警情:1131\n通道:\n防区:3\n分区:2\n用户ID:U100\n用户名称:shop"},
        {0, 0x0203, "警情:1131\n通道:1\n防区:3\n分区:2\n用户ID:U100\n用户名称:shop"},
        {15, 0, "警情:1131\n通道:16\n防区:0\n分区:0\n用户ID:U100\n用户名称:shop"},
        {16, 0x00FF, "警情:1131\n通道:\n防区:255\n分区:0\n用户ID:U100\n用户名称:shop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::GbkToUtf8(CAlarmServerClient::AlarmText(Alarm("K", "1131", c.channel, c.zoneWord))),
                  c.expected);
}

TEST_F(HalvikServerSide, TheAlarmServerClientRegistersAfterConnectingAndReadsAlarms) {
    SetServerRecord("", "secret");
    CAlarmServerClient* client = Library().Server().AlarmServerClient();
    ASSERT_NE(client, nullptr);
    Bytes report(CIOConnector::kReportRecordSize, 0x42);
    // Queued while no connection has been accepted yet. The test then expects the registration on
    // the wire ahead of this report.
    client->QueueReport(report.data());
    Housekeeping();

    int fd = alarmServer_.Accept();
    ASSERT_GE(fd, 0);
    Bytes registration = FakePeer::ReadFrame(fd);
    // 112 bytes are the 8-byte header and a 104-byte body, with the name at its start and the
    // password 64 bytes further on. The record's name was empty, and "admin" is sent in its place.
    ASSERT_EQ(registration.size(), 112u);
    EXPECT_EQ(ReadU16(registration.data() + 6), 0x1000);
    EXPECT_STREQ(reinterpret_cast<const char*>(registration.data() + 8), "admin");
    EXPECT_STREQ(reinterpret_cast<const char*>(registration.data() + 8 + 64), "secret");
    Bytes message = FakePeer::ReadFrame(fd);
    ASSERT_EQ(message.size(), 500u);
    // The report is the tail of the 500-byte frame, from byte 112 on, and must arrive unchanged.
    EXPECT_EQ(Bytes(message.begin() + 112, message.end()), report);

    // The reply, a short alarm, an accepted-without-action frame and an alarm in one receive.
    DIVOAlarmCompleteInfo alarm = Alarm("K", "1131", 2, 0x0105);
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(0x1000, {0, 0, 0, 0}), Frame(0xB002, Bytes(100, 0)), Frame(1, {}),
                                              Frame(0xB002, AlarmPayload(alarm))})));
    // The last frame's text is awaited, so the texts of the frames before it are already present
    // when the list is compared.
    ASSERT_TRUE(WaitUntil([&] { return events_.TextCount("用户名称:shop") == 1; }));
    EXPECT_EQ(client->IsRegistered(), 1);
    std::lock_guard<std::mutex> lock(events_.lock);
    // The exact order matters. The 100-byte alarm gives a message line and a length complaint but
    // does not stop the frames behind it, and command 1 leaves no text. Channel 2 prints as 3, and
    // zone word 0x0105 as zone 5, partition 1.
    const std::vector<std::string> expected = {
        "Start io pool success.",
        "Start listen  success.",
        "连接服务器成功",
        "向报警服务器注册",
        "服务器IP:127.0.0.1 消息:0x1000",
        "报警服务器注册成功",
        "服务器IP:127.0.0.1 消息:0xb002",
        "服务器IP:127.0.0.1 消息0xb002长度100不足3716!",
        "服务器IP:127.0.0.1 消息:0xb002",
        "警情:1131\n通道:3\n防区:5\n分区:1\n用户ID:U100\n用户名称:shop",
    };
    EXPECT_EQ(events_.texts, expected);
}

TEST_F(HalvikServerSide, WithoutAPasswordTheClientDoesNotRegister) {
    LogCapture log;
    SetServerRecord("centre", "");
    CAlarmServerClient* client = Library().Server().AlarmServerClient();
    Bytes report(CIOConnector::kReportRecordSize, 0x17);
    client->QueueReport(report.data());
    Housekeeping();
    int fd = alarmServer_.Accept();
    ASSERT_GE(fd, 0);
    Bytes first = FakePeer::ReadFrame(fd);
    ASSERT_EQ(first.size(), 500u);
    // With no registration sent, the queued report is the first frame to arrive. The log line
    // about the missing password must appear exactly once.
    EXPECT_EQ(ReadU16(first.data() + 6), 0x1006);
    EXPECT_EQ(log.Count("没有设置密码"), 1);

    // A refused registration changes nothing.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(0x1000, {1, 0, 0, 0}), Frame(1, {})})));
    ASSERT_TRUE(WaitUntil([&] { return events_.TextCount("报警服务器注册失败") == 1; }));
    EXPECT_EQ(client->IsRegistered(), 0);
}
