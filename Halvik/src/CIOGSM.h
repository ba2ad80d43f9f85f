#pragma once
// A client program's connection to the server side: identify, login and logout with a user
// record, short-message requests, transferred alarms and acknowledgements of alarm pushes.
// Logins are decided by the host program; only a logged-in connection receives alarms and
// has its short messages, transferred alarms and acknowledgements handled.
#include "CIOBase.h"
#include "FrameReader.h"
#include "Halvik.h"

#include <atomic>
#include <mutex>
#include <string>

namespace halvik {

class CIOGSM : public CIOBase {
public:
    static constexpr uint32_t kIdleCloseMs = 60000;
    static constexpr uint16_t kIdentify = 0x6000;
    static constexpr uint16_t kLogout = 0x6001;
    static constexpr uint16_t kLogin = 0x6002;
    static constexpr uint16_t kShortMessage = 0x6005;
    static constexpr uint16_t kAlarmAck = 0x1098;
    static constexpr uint16_t kKeepAlive = 0x5001;
    static constexpr uint16_t kTransferredAlarm = 0x8098;
    static constexpr uint16_t kOnlineNotice = 0x1205;
    static constexpr int kExtraSize = 128;
    static constexpr int kNoticeSize = 244;

    int Check() override;
    void OnClosed() override;

    // One receive without the socket: appended, frames handled, consumed bytes removed;
    // false when it overflowed the reassembly buffer.
    bool ProcessReceived(const uint8_t* data, size_t n);

    int IsOnline() const { return online_.load(); }
    std::string UserName();
    _tagUserInfo UserInfo();

    // The 244-byte online notice for the alarm server; the password never leaves.
    static void BuildOnlineNotice(uint8_t* frame, const _tagUserInfo& user, const char* extra, int state);

protected:
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;
    void DoSendCompletionROUTINE(const std::error_code& error) override;

private:
    void Parse();
    void Handle(const FrameView& frame);
    void SendResult(uint16_t command, int32_t result);
    void OnIdentify(const FrameView& frame);
    void OnLogout(const FrameView& frame);
    void OnLogin(const FrameView& frame);
    void OnShortMessage(const FrameView& frame);
    void OnAcknowledge(const FrameView& frame);
    void OnTransferredAlarm(const FrameView& frame);
    // Goes online (1) or offline (0): registry, host callback and online notice.
    void GoOnline(const _tagUserInfo& user, const char* extra);
    void GoOffline();
    void SendOnlineNotice(const _tagUserInfo& user, const char* extra, int state);
    bool HasPayload(const FrameView& frame, int needed);

    std::mutex replyLock_;
    std::atomic<int> online_{0};
    std::mutex userLock_;
    _tagUserInfo user_{};
    char extra_[kExtraSize] = {};
};

} // namespace halvik
