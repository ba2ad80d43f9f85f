#pragma once
// The connection to the alarm server: registers with the alarm-server record right after each
// connect, and turns every alarm (0xB002) into a text for the host program.
#include "CIOConnector.h"
#include "Halvik.h"

#include <string>

namespace halvik {

class CAlarmServerClient : public CIOConnector {
public:
    static constexpr uint16_t kRegistration = 0x1000;
    static constexpr uint16_t kAlarm = 0xB002;
    static constexpr uint16_t kAccepted = 1;
    static constexpr int kRegistrationSize = 112;

    explicit CAlarmServerClient(CHalvikServer* server);

    void OnData(int length) override;
    void OnRegistrationReply(const uint8_t* payload, int length) override;
    // Queues the registration; 0 without a password, which the client never makes up.
    int SendRegistration() override;

    // "警情:...\n通道:...\n防区:...\n分区:...\n用户ID:...\n用户名称:..." in ANSI.
    static std::string AlarmText(const DIVOAlarmCompleteInfo& info);

protected:
    void OnConnected() override;

private:
    void OnAlarm(const uint8_t* frame, int length);
};

} // namespace halvik
