#pragma once
// The server side started on a loopback port with a fake alarm server, callbacks that record
// what reaches the host program, and client programs on plain sockets.
#include "HalvikTestSupport.h"

#include "Halvik.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace halvik_test {

// What the host program's callbacks received.
struct HostEvents {
    std::mutex lock;
    std::vector<std::pair<int, std::string>> online;   // (online, user name)
    std::vector<std::pair<int, std::string>> notices;  // (state, alarm key)
    std::vector<std::string> texts;                    // UTF-8
    std::vector<Bytes> shortMessages;
    std::vector<Bytes> transferred;
    int loginChecks = 0;
    // Written into every transferred-alarm block by its callback.
    Bytes transferAnswer;

    size_t OnlineCount();
    size_t NoticeCount();
    // The states of the notices of the alarm with that key, in order.
    std::vector<int> NoticeStates(const std::string& key);
    size_t ShortMessageCount();
    int TextCount(const std::string& part);
    void Install();
    static void Uninstall();
};

Bytes UserRecord(const std::string& name, const std::string& password);
DIVOAlarmCompleteInfo Alarm(const std::string& key, const std::string& code = "1131", int channel = 0,
                            uint32_t zoneWord = 0);

// Logins are accepted with the password "pw".
class HalvikServerSide : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    halvik::HalvikLibrary& Library() { return halvik::HalvikLibrary::Instance(); }
    void Housekeeping() { Library().Pool().RunHousekeepingNow(); }
    uint16_t ListenPort() { return Library().Server().Listener().BoundPort(); }

    int Connect();
    bool SendFrame(int fd, uint16_t command, const Bytes& payload, uint16_t reserved = 0);
    // The 12-byte result reply of a command; INT32_MIN when none comes or it is another command.
    int32_t Result(int fd, uint16_t command);
    int32_t Login(int fd, const std::string& user, const std::string& password = "pw", const std::string& extra = "");
    // Reads frames until an alarm push (0x1098) comes; empty when none does in time.
    Bytes ReadPush(int fd, int timeoutMs = kWaitMs);
    // The next online notice the alarm server receives.
    Bytes Notice(int timeoutMs = kWaitMs);
    // Shows that the push workers have made a pass since the call without pushing an earlier
    // alarm to fd: queues an alarm of the user under key, which must be the next push fd reads (a
    // worker looks at the alarms in the order they were queued, so an earlier one due would come
    // first), and acknowledges it, so that it is gone again once its notice has come.
    ::testing::AssertionResult PushedNextIs(int fd, const std::string& user, const std::string& key);

    HostEvents events_;
    FakePeer alarmServer_;
};

} // namespace halvik_test
