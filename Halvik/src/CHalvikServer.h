#pragma once
// The library's one server object: the listen and alarm-server addresses, the alarm-server
// record, the short-message settings, the host program's callbacks (each with the lock that
// serialises its calls), the listener, the alarm-server client, and the report routine for
// progress texts.
#include "CIOCPAccept.h"
#include "Halvik.h"
#include "ShortMessage.h"

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>

namespace halvik {

class CAlarmServerClient;

// Report masks.
constexpr int kReportToCallback = 0x10;
constexpr int kReportToLog = 0x100;

class CHalvikServer {
public:
    CHalvikServer();
    ~CHalvikServer();
    CHalvikServer(const CHalvikServer&) = delete;
    CHalvikServer& operator=(const CHalvikServer&) = delete;

    // Mask 0x10 passes the text to the text-message callback, one call at a time; 0x100 logs it
    // under 1010120, which has no printer. The text is ANSI.
    void Report(const char* text, int mask);
    void ReportFormat(int mask, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The server side.
    int Startup(const char* alarmServerHost, unsigned long alarmServerPort, const char* listenHost,
                unsigned long listenPort);
    int StartListen();
    int Stop();
    // Stops the listener and the alarm-server client; the library's unload calls it before the
    // I/O pool stops.
    void Shutdown();
    bool IsListening() const { return listening_.load(); }
    CIOCPAccept& Listener() { return listener_; }
    CAlarmServerClient* AlarmServerClient();

    uint32_t AlarmServerAddress() const { return alarmServerAddress_.load(); }
    uint16_t AlarmServerPort() const { return alarmServerPort_.load(); }
    uint32_t ListenAddress() const { return listenAddress_.load(); }
    uint16_t ListenPort() const { return listenPort_.load(); }

    void SetMsgCallBack(GSMMsgCallback callback, unsigned long user);
    void SetTranAlarmCallBack(GSMTranAlarmCallback callback, unsigned long user);
    void SetShortMsgCallBack(GSMShortMsgCallback callback, unsigned long user);
    void SetLoginCheckCallBack(GSMClientLoginCheckCallback callback, unsigned long user);

    void SetAlarmServerInfo(const _tagUserInfo& info, int a, int b);
    _tagUserInfo AlarmServerRecord();

    // Templates over 254 characters are cut at a whole character.
    void SetFlag(const int flags[4], const char* const templates[4]);
    ShortMessageSettings ShortMessages();
    // Formats the alarm's short message and hands it over when its kind is on.
    void SendShortMessage(const DIVOAlarmCompleteInfo& info);

    // Hands a copy of a 580-byte short-message record to the short-message callback.
    void HandOverShortMessage(const uint8_t* record);
    void CallTransferredAlarm(tagTranAlarmInfo* block);
    // 0 accepts the login; with no callback set every login is refused (-1).
    int CheckLogin(_tagUserInfo* user, char* extra);

private:
    static void OnAccept(void* user, int fd);

    std::recursive_mutex reportLock_;
    GSMMsgCallback msgCallback_ = nullptr;
    unsigned long msgUser_ = 0;

    std::recursive_mutex shortMessageLock_;
    GSMShortMsgCallback shortMsgCallback_ = nullptr;
    unsigned long shortMsgUser_ = 0;

    std::recursive_mutex tranAlarmLock_;
    GSMTranAlarmCallback tranAlarmCallback_ = nullptr;
    unsigned long tranAlarmUser_ = 0;

    std::mutex loginCheckLock_;
    GSMClientLoginCheckCallback loginCheckCallback_ = nullptr;
    unsigned long loginCheckUser_ = 0;

    std::mutex settingsLock_;
    _tagUserInfo alarmServerRecord_{};
    int alarmServerA_ = 0;
    int alarmServerB_ = 0;
    ShortMessageSettings shortMessages_;

    std::atomic<uint32_t> listenAddress_{0};
    std::atomic<uint16_t> listenPort_{0};
    std::atomic<uint32_t> alarmServerAddress_{0};
    std::atomic<uint16_t> alarmServerPort_{0};
    std::atomic<bool> listening_{false};

    std::mutex serverLock_;
    CIOCPAccept listener_;
    std::unique_ptr<CAlarmServerClient> alarmServerClient_;
};

} // namespace halvik
