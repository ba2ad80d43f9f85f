/*
 * Serves a client program's connection: received bytes are cut into frames, and Handle passes each
 * one to the handler for its command. CheckLogin decides a login, after which GoOnline and
 * GoOffline keep the registry, online_, the host's notification and the alarm server's notice in
 * step. The online_ flag gates short messages, acknowledgements and transferred alarms. userLock_
 * guards user_ and extra_, while replyLock_ covers the queuing of replies. On closing, an online
 * user is taken offline before the stored record is wiped.
 */
#include "CIOGSM.h"

#include "AnsiText.h"
#include "CClientRegistry.h"
#include "CHalvikServer.h"
#include "CIODataRequest.h"
#include "CIOThread.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"
#include "ShortMessage.h"

#include <cstring>

namespace halvik {

namespace {
// The name may fill its field without a terminator, so the length is bounded by the field size.
std::string UserNameOf(const _tagUserInfo& user) {
    return std::string(user.szUserName, BoundedLength(user.szUserName, sizeof(user.szUserName)));
}
} // namespace

std::string CIOGSM::UserName() {
    std::lock_guard<std::mutex> lock(userLock_);
    return UserNameOf(user_);
}

_tagUserInfo CIOGSM::UserInfo() {
    std::lock_guard<std::mutex> lock(userLock_);
    return user_;
}

bool CIOGSM::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    Parse();
    return true;
}

void CIOGSM::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this] { Parse(); });
}

void CIOGSM::DoSendCompletionROUTINE(const std::error_code& error) {
    if (error) {
        // A failed send closes the connection and does not reach the base class, whose completion
        // handling runs for successful sends.
        HalvikLibrary::Instance().Server().ReportFormat(kReportToCallback, "IOGSM DoSendCompletionROUTINE Fail err=%d IP:%s",
                                                        error.value(), PeerText().c_str());
        Close();
        return;
    }
    CIOBase::DoSendCompletionROUTINE(error);
}

void CIOGSM::Parse() {
    CHalvikServer& server = HalvikLibrary::Instance().Server();
    FrameReadResult result = ReadFrames(reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
                                        [&](const FrameView& frame) {
                                            server.ReportFormat(kReportToCallback, HALVIK_ANSI("客户端IP:%s 消息:0x%x"),
                                                                PeerText().c_str(), unsigned(frame.command));
                                            // An exception from a handler becomes a false result
                                            // here, so it does not pass through the frame reader
                                            // into the I/O code.
                                            try {
                                                Handle(frame);
                                            } catch (...) {
                                                return false;
                                            }
                                            return true;
                                        });
    if (result.badMagic)
        server.ReportFormat(kReportToCallback, HALVIK_ANSI("IP:%s Gorvent CIOGSM 标准头错误!"), PeerText().c_str());
    reassembly_.Consume(int(result.consumed));
}

// Checks a minimum, not an exact size; OnLogin relies on longer payloads for its extra text.
// Handlers return at once when this fails, so a client that sends too short a frame gets a report
// on the server side but no reply.
bool CIOGSM::HasPayload(const FrameView& frame, int needed) {
    if (frame.payloadLength >= needed)
        return true;
    HalvikLibrary::Instance().Server().ReportFormat(kReportToCallback,
                                                    HALVIK_ANSI("IP:%s Gorvent CIOGSM 消息0x%x长度%d不足%d!"),
                                                    PeerText().c_str(), unsigned(frame.command),
                                                    int(frame.payloadLength), needed);
    return false;
}

void CIOGSM::Handle(const FrameView& frame) {
    switch (frame.command) {
    case kIdentify: OnIdentify(frame); return;
    case kLogout: OnLogout(frame); return;
    case kLogin: OnLogin(frame); return;
    case kShortMessage: OnShortMessage(frame); return;
    case kAlarmAck: OnAcknowledge(frame); return;
    // A keep-alive gets no reply and changes no login state.
    case kKeepAlive: return;
    case kTransferredAlarm: OnTransferredAlarm(frame); return;
    default:
        HalvikLibrary::Instance().Server().ReportFormat(kReportToLog, HALVIK_ANSI("IP:%s  Gorvent CIOGSM 未知消息!"),
                                                        PeerText().c_str());
        return;
    }
}

void CIOGSM::SendResult(uint16_t command, int32_t result) {
    // 12 bytes: the 8-byte header and a 4-byte result, which is also the payload length given to
    // BuildHeader.
    uint8_t reply[12] = {};
    BuildHeader(reply, command, 4);
    WriteI32(reply + 8, result);
    std::lock_guard<std::mutex> lock(replyLock_);
    Send(reply, sizeof(reply));
}

void CIOGSM::OnIdentify(const FrameView& frame) {
    if (!HasPayload(frame, sizeof(_tagUserInfo)))
        return;
    // A logged-in connection keeps the user it logged in as: an identify cannot move its alarms.
    if (!online_.load()) {
        std::lock_guard<std::mutex> lock(userLock_);
        memcpy(&user_, frame.payload, sizeof(user_));
    }
    // The result is 0 even when a logged-in connection's record was left unchanged.
    SendResult(kIdentify, 0);
}

void CIOGSM::OnLogout(const FrameView& frame) {
    if (!HasPayload(frame, sizeof(_tagUserInfo)))
        return;
    if (!online_.load()) {
        std::lock_guard<std::mutex> lock(userLock_);
        memcpy(&user_, frame.payload, sizeof(user_));
    }
    // Result 0 needs a connection that is both online and registered; otherwise the client gets -1
    // and nothing is announced. The record in the frame is not compared with the logged-in user,
    // so the logout applies to whoever this connection is logged in as.
    const bool wasRegistered = online_.load() && HalvikLibrary::Instance().Registry().IsRegistered(this);
    if (wasRegistered)
        GoOffline();
    SendResult(kLogout, wasRegistered ? 0 : -1);
}

void CIOGSM::OnLogin(const FrameView& frame) {
    if (!HasPayload(frame, sizeof(_tagUserInfo)))
        return;
    _tagUserInfo received{};
    memcpy(&received, frame.payload, sizeof(received));
    char extra[kExtraSize] = {};
    if (frame.payloadLength > sizeof(received)) {
        const char* text = reinterpret_cast<const char*>(frame.payload + sizeof(received));
        const size_t available = frame.payloadLength - sizeof(received);
        // Text after the user record is optional and capped at 127 bytes, so the zeroed buffer
        // keeps a terminator. A 300-byte payload leaves 196 bytes after the 104-byte record, of
        // which at most 127 are copied.
        memcpy(extra, text, BoundedLength(text, available < size_t(kExtraSize - 1) ? available : size_t(kExtraSize - 1)));
    }
    const int decision = HalvikLibrary::Instance().Server().CheckLogin(&received, extra);
    // A nonzero decision goes to the client unchanged. The connection's state is not touched, so a
    // refused second login leaves the earlier user online.
    if (decision != 0) {
        SendResult(kLogin, decision);
        return;
    }
    if (!online_.load()) {
        GoOnline(received, extra);
    } else if (UserNameOf(received) != UserName()) {
        // Another user on the same connection: the first one leaves, the second arrives.
        GoOffline();
        GoOnline(received, extra);
    } else {
        // The same user logging in again replaces the stored record, without a second registration
        // or online notice.
        std::lock_guard<std::mutex> lock(userLock_);
        user_ = received;
    }
    SendResult(kLogin, 0);
}

void CIOGSM::GoOnline(const _tagUserInfo& user, const char* extra) {
    {
        // The record is stored before Register, so whoever finds this connection in the registry
        // reads the new user. The lock is released before the calls below because userLock_ is not
        // recursive: a callee asking for UserName() would otherwise deadlock.
        std::lock_guard<std::mutex> lock(userLock_);
        user_ = user;
        memset(extra_, 0, sizeof(extra_));
        memcpy(extra_, extra, strnlen(extra, kExtraSize - 1));
    }
    HalvikLibrary& library = HalvikLibrary::Instance();
    library.Registry().Register(this);
    online_.store(1);
    library.Registry().NotifyOnline(user, 1);
    SendOnlineNotice(user, extra, 1);
}

void CIOGSM::GoOffline() {
    _tagUserInfo user{};
    char extra[kExtraSize] = {};
    {
        // Copies are taken under the lock and used after it is released, so the notifications run
        // without holding userLock_. The stored record itself stays in place; OnClosed or a later
        // login replaces it.
        std::lock_guard<std::mutex> lock(userLock_);
        user = user_;
        memcpy(extra, extra_, sizeof(extra));
    }
    HalvikLibrary& library = HalvikLibrary::Instance();
    library.Registry().Unregister(this);
    online_.store(0);
    library.Registry().NotifyOnline(user, 0);
    SendOnlineNotice(user, extra, 0);
}

void CIOGSM::OnShortMessage(const FrameView& frame) {
    if (!HasPayload(frame, ShortMessage::kRecordSize))
        return;
    // A client that is not logged in is told -1, unlike one with a short payload, which gets no
    // reply. A 0 below means the record was handed over and says nothing about its later delivery.
    if (!online_.load()) {
        SendResult(kShortMessage, -1);
        return;
    }
    HalvikLibrary::Instance().Server().HandOverShortMessage(frame.payload);
    SendResult(kShortMessage, 0);
}

void CIOGSM::OnAcknowledge(const FrameView& frame) {
    if (!online_.load() || frame.payloadLength == 0)
        return;
    const char* text = reinterpret_cast<const char*>(frame.payload);
    // The payload need not be terminated: reading stops at its end or after 127 bytes, so 200
    // bytes without a terminator yield 127. Empty text is ignored, and acknowledgements get no
    // reply.
    const size_t length = BoundedLength(text, frame.payloadLength < 127 ? frame.payloadLength : 127);
    if (length == 0)
        return;
    // The user name goes along so that the registry knows who acknowledged.
    HalvikLibrary::Instance().Registry().Acknowledge(std::string(text, length), UserName());
}

void CIOGSM::OnTransferredAlarm(const FrameView& frame) {
    if (!HasPayload(frame, sizeof(tagTranAlarmInfo)) || !online_.load())
        return;
    tagTranAlarmInfo block{};
    // The callback works on a local copy, so what it writes does not alter the receive buffer.
    memcpy(&block, frame.payload, sizeof(block));
    HalvikLibrary::Instance().Server().CallTransferredAlarm(&block);
    // The reply repeats the request's header word and carries what the callback left.
    uint8_t reply[40] = {};
    memcpy(reply, frame.frame, kHeaderSize);
    // The copied header still holds the request's payload length. It is replaced by 32, the part
    // of the block sent back, which with the 8-byte header fills the 40-byte reply.
    WriteU16(reply + 2, 32);
    memcpy(reply + kHeaderSize, &block, 32);
    std::lock_guard<std::mutex> lock(replyLock_);
    Send(reply, sizeof(reply));
}

// The frame buffer must hold kNoticeSize bytes. The layout is header at 0, name at 8, extra text
// at 112 and state at 240, which ends at 244. Clearing the buffer first also terminates the text,
// which is cut to 127 bytes.
void CIOGSM::BuildOnlineNotice(uint8_t* frame, const _tagUserInfo& user, const char* extra, int state) {
    memset(frame, 0, kNoticeSize);
    WriteHeader(frame, kOnlineNotice, kNoticeSize - kHeaderSize);
    memcpy(frame + kHeaderSize, user.szUserName, sizeof(user.szUserName));
    // Payload bytes 64-103 (the password) stay zero.
    memcpy(frame + kHeaderSize + sizeof(_tagUserInfo), extra, strnlen(extra, kExtraSize - 1));
    WriteI32(frame + kHeaderSize + sizeof(_tagUserInfo) + kExtraSize, state);
}

void CIOGSM::SendOnlineNotice(const _tagUserInfo& user, const char* extra, int state) {
    CHalvikServer& server = HalvikLibrary::Instance().Server();
    const uint32_t address = server.AlarmServerAddress();
    // Without an alarm server there is nobody to tell.
    if (address == 0)
        return;
    uint8_t frame[kNoticeSize];
    BuildOnlineNotice(frame, user, extra, state);
    _tagServerDataPara para{};
    para.pData = reinterpret_cast<char*>(frame);
    para.nLength = kNoticeSize;
    para.wCommand = kOnlineNotice;
    // Submit takes the host as text, so the numeric address is converted first. The result is not
    // used: a refused notice does not stop the login or logout. No window is set, so Deliver drops
    // whatever the alarm server answers.
    CIODataRequest::Submit(&para, CWinSocket::DottedText(address).c_str(), server.AlarmServerPort());
}

int CIOGSM::Check() {
    if (IdleFor(kIdleCloseMs)) {
        Close();
        return 1;
    }
    return 0;
}

void CIOGSM::OnClosed() {
    if (CIOThread* thread = GetThread())
        thread->RemoveIOBase(this);
    SetThread(nullptr);
    // A client that disconnects without a logout is still announced as offline. This must come
    // before the wipe below, because GoOffline reads the user and extra text for its notices.
    if (online_.load())
        GoOffline();
    {
        std::lock_guard<std::mutex> lock(userLock_);
        memset(&user_, 0, sizeof(user_));
        memset(extra_, 0, sizeof(extra_));
    }
    ResetConnection();
    // Comes last, since the object may be reused as soon as the pool has it.
    HalvikLibrary::Instance().GsmConnections().Give(this);
}

} // namespace halvik
