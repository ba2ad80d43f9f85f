/*
 * Ties the listener, the alarm-server client, the I/O pool and the host program's callbacks
 * together. Startup stores the addresses, starts the pool and puts the alarm-server client on one
 * of its threads. StartListen then listens on the stored address and starts the registry's
 * workers, so Startup has to come first. Each accepted socket is attached to a pooled connection
 * that goes to an I/O thread. Stop and Shutdown both stop the listener and detach the client, but
 * only Stop also clears the registry's connections and stops its workers.
 */
#include "CHalvikServer.h"

#include "CAlarmServerClient.h"
#include "CIOGSM.h"
#include "CIOPool.h"
#include "CIOThread.h"
#include "CLogManager.h"
#include "CTextBuffer.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace halvik {

CHalvikServer::CHalvikServer() = default;

CHalvikServer::~CHalvikServer() { Shutdown(); }

void CHalvikServer::Report(const char* text, int mask) {
    if (!text)
        return;
    if (mask & kReportToCallback) {
        // Held during the call. The lock is recursive, so a callback that leads to another Report
        // on the same thread does not block on itself.
        std::lock_guard<std::recursive_mutex> lock(reportLock_);
        if (msgCallback_) {
            // The callback receives a text of its own to read, valid during the call.
            std::string copy(text);
            msgCallback_(&copy[0], msgUser_);
        }
    }
    if (mask & kReportToLog)
        LogTo(kReportLogger, 1, "%s", text);
}

void CHalvikServer::ReportFormat(int mask, const char* format, ...) {
    CTextBuffer text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    Report(text.Get(), mask);
}

// Waits while another thread is inside the callback, so once this returns that thread is done with
// the old callback and value.
void CHalvikServer::SetMsgCallBack(GSMMsgCallback callback, unsigned long user) {
    std::lock_guard<std::recursive_mutex> lock(reportLock_);
    msgCallback_ = callback;
    msgUser_ = user;
}

void CHalvikServer::SetTranAlarmCallBack(GSMTranAlarmCallback callback, unsigned long user) {
    std::lock_guard<std::recursive_mutex> lock(tranAlarmLock_);
    tranAlarmCallback_ = callback;
    tranAlarmUser_ = user;
}

void CHalvikServer::SetShortMsgCallBack(GSMShortMsgCallback callback, unsigned long user) {
    std::lock_guard<std::recursive_mutex> lock(shortMessageLock_);
    shortMsgCallback_ = callback;
    shortMsgUser_ = user;
}

void CHalvikServer::SetLoginCheckCallBack(GSMClientLoginCheckCallback callback, unsigned long user) {
    std::lock_guard<std::mutex> lock(loginCheckLock_);
    loginCheckCallback_ = callback;
    loginCheckUser_ = user;
}

void CHalvikServer::SetAlarmServerInfo(const _tagUserInfo& info, int a, int b) {
    std::lock_guard<std::mutex> lock(settingsLock_);
    alarmServerRecord_ = info;
    alarmServerA_ = a;
    alarmServerB_ = b;
}

_tagUserInfo CHalvikServer::AlarmServerRecord() {
    std::lock_guard<std::mutex> lock(settingsLock_);
    return alarmServerRecord_;
}

void CHalvikServer::SetFlag(const int flags[4], const char* const templates[4]) {
    std::lock_guard<std::mutex> lock(settingsLock_);
    for (int i = 0; i < 4; ++i) {
        shortMessages_.flags[i] = flags[i];
        const char* text = templates[i] ? templates[i] : "";
        // The bounded scan is enough to show that a text runs over the limit, without walking a
        // long one to its end.
        const size_t length = strnlen(text, ShortMessage::kTemplateLength + 2);
        shortMessages_.templates[i].assign(text, ShortMessage::AnsiCut(text, length, ShortMessage::kTemplateLength));
    }
}

ShortMessageSettings CHalvikServer::ShortMessages() {
    std::lock_guard<std::mutex> lock(settingsLock_);
    return shortMessages_;
}

void CHalvikServer::SendShortMessage(const DIVOAlarmCompleteInfo& info) {
    uint8_t record[ShortMessage::kRecordSize];
    // ShortMessages returns a copy, so settingsLock_ is free again before the record is built and
    // the callback runs.
    if (ShortMessage::BuildRecord(ShortMessages(), info, record))
        HandOverShortMessage(record);
}

void CHalvikServer::HandOverShortMessage(const uint8_t* record) {
    std::lock_guard<std::recursive_mutex> lock(shortMessageLock_);
    if (!shortMsgCallback_)
        return;
    char copy[ShortMessage::kRecordSize];
    memcpy(copy, record, sizeof(copy));
    shortMsgCallback_(copy, shortMsgUser_);
}

void CHalvikServer::CallTransferredAlarm(tagTranAlarmInfo* block) {
    std::lock_guard<std::recursive_mutex> lock(tranAlarmLock_);
    // The caller's own block is passed on, not a copy as with short messages, so it must stay
    // valid until the call returns.
    if (tranAlarmCallback_)
        tranAlarmCallback_(block, tranAlarmUser_);
}

int CHalvikServer::CheckLogin(_tagUserInfo* user, char* extra) {
    GSMClientLoginCheckCallback callback = nullptr;
    unsigned long value = 0;
    {
        // Copied under the lock but called without it, so a slow check does not hold up other
        // logins. The callback can therefore run on several threads at once, and a replaced one
        // may still be finishing after SetLoginCheckCallBack returns.
        std::lock_guard<std::mutex> lock(loginCheckLock_);
        callback = loginCheckCallback_;
        value = loginCheckUser_;
    }
    if (!callback)
        return -1;
    return callback(user, extra, value);
}

int CHalvikServer::Startup(const char* alarmServerHost, unsigned long alarmServerPort, const char* listenHost,
                           unsigned long listenPort) {
    uint32_t listenAddress = 0;
    uint32_t alarmAddress = 0;
    CWinSocket::Resolve(listenHost, &listenAddress);
    CWinSocket::Resolve(alarmServerHost, &alarmAddress);
    // The addresses are stored before the pool starts and stay stored if that fails.
    listenAddress_.store(listenAddress);
    listenPort_.store(uint16_t(listenPort));
    alarmServerAddress_.store(alarmAddress);
    alarmServerPort_.store(uint16_t(alarmServerPort));

    HalvikLibrary& library = HalvikLibrary::Instance();
    if (!library.Pool().StartIOPool()) {
        Report("Fail to start io pool.", kReportToCallback);
        return -1;
    }
    Report("Start io pool success.", kReportToCallback);

    std::lock_guard<std::mutex> lock(serverLock_);
    // A second start reuses the client: it is taken off its thread and given the new address.
    if (!alarmServerClient_)
        alarmServerClient_.reset(new CAlarmServerClient(this));
    else
        alarmServerClient_->Detach();
    // The address is set before AssignIOBase, so the I/O thread that gets the client finds the new
    // one in place.
    alarmServerClient_->SetPeer(alarmAddress, uint16_t(alarmServerPort));
    CIOThread* thread = library.Pool().AssignIOBase(alarmServerClient_.get());
    alarmServerClient_->SetThread(thread);
    return 0;
}

CAlarmServerClient* CHalvikServer::AlarmServerClient() {
    std::lock_guard<std::mutex> lock(serverLock_);
    return alarmServerClient_.get();
}

void CHalvikServer::OnAccept(void*, int fd) {
    HalvikLibrary& library = HalvikLibrary::Instance();
    CIOGSM* connection = library.GsmConnections().Take();
    // No connection has taken the socket yet, so it is closed here. After Attach, a failure goes
    // through the connection's OnClosed instead.
    if (!connection) {
        ::close(fd);
        return;
    }
    connection->Attach(fd);
    CIOThread* thread = library.Pool().AssignIOBase(connection);
    if (!thread) {
        connection->OnClosed();
        return;
    }
    connection->SetThread(thread);
}

int CHalvikServer::StartListen() {
    std::lock_guard<std::mutex> lock(serverLock_);
    // A repeated call reports success and leaves the running listener alone.
    if (listening_.load())
        return 0;
    listener_.SetCallback(&CHalvikServer::OnAccept, this);
    if (!listener_.StartListen(listenAddress_.load(), listenPort_.load())) {
        ReportFormat(kReportToCallback, "Fail to start accept in port %d", int(listenPort_.load()));
        return -1;
    }
    // Set only once the listener has started, so a failed start can be tried again.
    listening_.store(true);
    Report("Start listen  success.", kReportToCallback);
    HalvikLibrary::Instance().Registry().StartWorkers();
    return 0;
}

int CHalvikServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(serverLock_);
        listener_.Stop();
        listening_.store(false);
        if (alarmServerClient_)
            alarmServerClient_->Detach();
    }
    HalvikLibrary& library = HalvikLibrary::Instance();
    // The listener is stopped before the table is cleared, so that newly accepted clients do not
    // fill it again. The I/O pool is left running.
    library.Registry().ClearConnections();
    library.Registry().StopWorkers();
    return 0;
}

// The destructor calls this too, so it has to bear a second run, and the null test covers a server
// that was never started up.
void CHalvikServer::Shutdown() {
    std::lock_guard<std::mutex> lock(serverLock_);
    listener_.Stop();
    listening_.store(false);
    if (alarmServerClient_)
        alarmServerClient_->Detach();
}

} // namespace halvik
