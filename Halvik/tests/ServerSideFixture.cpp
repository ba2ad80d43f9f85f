/*
 * Runs the server side inside the test process and lets tests act as its client programs and its
 * alarm server. SetUp points the host callbacks at one HostEvents object, then initialises the
 * library and listens on a loopback port. Frames sent through SendFrame or Login are answered on
 * the same socket, while their effects on the host arrive through the callbacks, which append to
 * vectors guarded by the mutex in HostEvents. Tests therefore read replies from the socket and
 * poll the recorded events. TearDown stops the library before it removes the callbacks.
 */
#include "ServerSideFixture.h"

#include "CClientRegistry.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace halvik_test {

// Callbacks append while a test polls, so the size is read under the lock. The mutex is not
// recursive: a test that already holds it must not call this or the other counting methods.
size_t HostEvents::OnlineCount() {
    std::lock_guard<std::mutex> guard(lock);
    return online.size();
}

size_t HostEvents::NoticeCount() {
    std::lock_guard<std::mutex> guard(lock);
    return notices.size();
}

size_t HostEvents::ShortMessageCount() {
    std::lock_guard<std::mutex> guard(lock);
    return shortMessages.size();
}

std::vector<int> HostEvents::NoticeStates(const std::string& key) {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<int> states;
    for (const auto& notice : notices)
        if (notice.second == key)
            states.push_back(notice.first);
    return states;
}

// Counts texts, not occurrences: a text that contains the part twice adds one.
int HostEvents::TextCount(const std::string& part) {
    std::lock_guard<std::mutex> guard(lock);
    return int(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; }));
}

namespace {
// The callbacks' user value carries the recorder's address, which needs an unsigned long as wide
// as a pointer.
HostEvents* Of(unsigned long user) { return reinterpret_cast<HostEvents*>(user); }

void OnOnline(int online, _tagUserInfo* user, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    Of(value)->online.emplace_back(online, user->szUserName);
}

void OnNotice(int state, DIVOAlarmCompleteInfo* info, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    Of(value)->notices.emplace_back(state, info->szAlarmKey);
}

void OnText(char* text, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    Of(value)->texts.push_back(platform::GbkToUtf8(text));
}

void OnShortMessage(char* record, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    // The callback is given no length, so the record must hold at least 580 bytes.
    Of(value)->shortMessages.emplace_back(record, record + 580);
}

void OnTransferred(tagTranAlarmInfo* block, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    // The request is copied first, because the answer is written over the same block.
    Of(value)->transferred.emplace_back(block->data, block->data + 52);
    const Bytes& answer = Of(value)->transferAnswer;
    // An answer shorter than the block leaves the remaining bytes as they came, and an empty one
    // changes nothing.
    memcpy(block->data, answer.data(), std::min(answer.size(), sizeof(block->data)));
}

// The refusal code 7 differs from the -1 a login gets when no check callback is set, so tests can
// tell who refused.
int CheckLogin(_tagUserInfo* user, char*, unsigned long value) {
    std::lock_guard<std::mutex> guard(Of(value)->lock);
    ++Of(value)->loginChecks;
    return strcmp(user->szPassword, "pw") == 0 ? 0 : 7;
}
} // namespace

void HostEvents::Install() {
    const unsigned long self = reinterpret_cast<unsigned long>(this);
    GSM_SetClientOnlineCallBack(&OnOnline, self);
    GSM_SetSendAlarmNoticeCallBack(&OnNotice, self);
    GSM_SetMsgCallBack(&OnText, self);
    GSM_SetShortMsgCallBack(&OnShortMessage, self);
    GSM_SetTranAlarmCallBack(&OnTransferred, self);
    GSM_SetClientLoginCheckCallBack(&CheckLogin, self);
}

void HostEvents::Uninstall() {
    GSM_SetClientOnlineCallBack(nullptr, 0);
    GSM_SetSendAlarmNoticeCallBack(nullptr, 0);
    GSM_SetMsgCallBack(nullptr, 0);
    GSM_SetShortMsgCallBack(nullptr, 0);
    GSM_SetTranAlarmCallBack(nullptr, 0);
    GSM_SetClientLoginCheckCallBack(nullptr, 0);
}

// The name fills bytes 0 to 63 and the password bytes 64 to 103. Copying at most 63 and 39 bytes
// keeps a zero at the end of each field.
Bytes UserRecord(const std::string& name, const std::string& password) {
    Bytes record(104, 0);
    memcpy(record.data(), name.data(), std::min<size_t>(name.size(), 63));
    memcpy(record.data() + 64, password.data(), std::min<size_t>(password.size(), 39));
    return record;
}

DIVOAlarmCompleteInfo Alarm(const std::string& key, const std::string& code, int channel, uint32_t zoneWord) {
    DIVOAlarmCompleteInfo info{};
    strcpy(info.szUserId, "U100");
    strcpy(info.szUserName, "shop");
    strcpy(info.szAlarmKey, key.c_str());
    strcpy(info.szEventCode, code.c_str());
    info.nChannel = channel;
    info.dwZoneWord = zoneWord;
    return info;
}

void HalvikServerSide::SetUp() {
    halvik::SetProcessorCountForTesting(1);
    // Installed before the start, so that texts reported while starting, such as the one for a
    // successful listen, are recorded too.
    events_.Install();
    ASSERT_EQ(GSM_Init(), 0);
    // Listen port 0 lets the system choose a free one; ListenPort then gives the port actually
    // bound.
    ASSERT_EQ(GSM_Startup(const_cast<char*>("127.0.0.1"), alarmServer_.Port(), const_cast<char*>("127.0.0.1"), 0), 0);
    ASSERT_EQ(GSM_StartListen(), 0);
    ASSERT_NE(ListenPort(), 0);
}

void HalvikServerSide::TearDown() {
    GSM_Stop();
    Library().StopAll();
    // The library is a single instance shared by all tests, so alarms left in the registry would
    // reach the next one.
    Library().Registry().ClearAlarms();
    HostEvents::Uninstall();
    halvik::SetProcessorCountForTesting(0);
    halvik::ClearTickForTesting();
}

int HalvikServerSide::Connect() {
    int fd = ConnectTo(ListenPort());
    EXPECT_GE(fd, 0);
    return fd;
}

bool HalvikServerSide::SendFrame(int fd, uint16_t command, const Bytes& payload, uint16_t reserved) {
    return FakePeer::WriteAll(fd, Frame(command, payload, reserved));
}

int32_t HalvikServerSide::Result(int fd, uint16_t command) {
    Bytes reply = FakePeer::ReadFrame(fd);
    // A user is online before the login's answer is written: a waiting alarm may be pushed first.
    while (command == 0x6002 && reply.size() > 8 && halvik::ReadU16(reply.data() + 6) == 0x1098)
        reply = FakePeer::ReadFrame(fd);
    // A reply is an 8-byte header, with the length at 2 and the command at 6, and a 4-byte result.
    // The size is tested first, so an empty frame is not read.
    if (reply.size() != 12 || halvik::ReadU16(reply.data() + 6) != command || halvik::ReadU16(reply.data() + 2) != 4)
        return INT32_MIN;
    return halvik::ReadI32(reply.data() + 8);
}

int32_t HalvikServerSide::Login(int fd, const std::string& user, const std::string& password, const std::string& extra) {
    // The extra text follows the 104-byte record and ends with a zero: "front desk" makes 104 + 10
    // + 1 = 115 bytes.
    Bytes payload = UserRecord(user, password);
    payload.insert(payload.end(), extra.begin(), extra.end());
    payload.push_back(0);
    SendFrame(fd, 0x6002, payload);
    return Result(fd, 0x6002);
}

// The timeout applies to each frame, so skipped frames can lengthen the whole wait. Skipped
// replies are lost to a later Result.
Bytes HalvikServerSide::ReadPush(int fd, int timeoutMs) {
    for (;;) {
        Bytes frame = FakePeer::ReadFrame(fd, timeoutMs);
        if (frame.empty() || halvik::ReadU16(frame.data() + 6) == 0x1098)
            return frame;
    }
}

::testing::AssertionResult HalvikServerSide::PushedNextIs(int fd, const std::string& user, const std::string& key) {
    DIVOAlarmCompleteInfo probe = Alarm(key);
    if (GSM_AddAlarmCompleteInfo(const_cast<char*>(user.c_str()), &probe) != 1)
        return ::testing::AssertionFailure() << key << " was not queued";
    const Bytes push = ReadPush(fd);
    if (push.size() != size_t(halvik::CClientRegistry::kPushSize))
        return ::testing::AssertionFailure() << "no push came for " << key;
    // The key lies 1804 bytes into the data that starts at offset 12 of the push, so at byte 1816.
    const std::string pushed = reinterpret_cast<const char*>(push.data() + 12 + 1804);
    if (pushed != key)
        return ::testing::AssertionFailure() << pushed << " was pushed before " << key;
    if (!SendFrame(fd, halvik::CClientRegistry::kPushCommand, Bytes(key.begin(), key.end())))
        return ::testing::AssertionFailure() << "the acknowledgement of " << key << " was not sent";
    // The states must be exactly one 1. A key already acknowledged in the same test would give {1,
    // 1} and fail here, so each call needs a fresh key.
    if (!WaitUntil([&] { return events_.NoticeStates(key) == std::vector<int>{1}; }))
        return ::testing::AssertionFailure() << "no acknowledgement notice came for " << key;
    return ::testing::AssertionSuccess();
}

Bytes HalvikServerSide::Notice(int timeoutMs) {
    int fd = alarmServer_.Accept(timeoutMs);
    if (fd < 0)
        return Bytes();
    return FakePeer::ReadFrame(fd, timeoutMs);
}

} // namespace halvik_test
