/*
 * Cuts the alarm server's byte stream into frames and reports what they say to the host program as
 * text. A new connection queues one registration; the bytes received afterwards gather in
 * reassembly_, where OnData takes off the frames it can read and leaves an unfinished one for the
 * next receive. A registration reply may set registered_, while an alarm goes through OnAlarm and
 * AlarmText. Settings and reports both go through server_, which must stay valid as long as the
 * connection is in use.
 */
#include "CAlarmServerClient.h"

#include "AnsiText.h"
#include "CHalvikServer.h"
#include "CLogManager.h"
#include "FrameReader.h"

#include <cstring>

namespace halvik {

CAlarmServerClient::CAlarmServerClient(CHalvikServer* server) : CIOConnector(server) {}

void CAlarmServerClient::OnConnected() { SendRegistration(); }

int CAlarmServerClient::SendRegistration() {
    // Lengths and bytes below come from this one copy, so they match even if the record is set
    // anew meanwhile.
    const _tagUserInfo record = server_->AlarmServerRecord();
    // The last byte of the field is never counted: at most 39 password characters and 63 name
    // characters are sent, and the zero-filled message supplies the terminators.
    const size_t passwordLength = BoundedLength(record.szPassword, sizeof(record.szPassword) - 1);
    if (passwordLength == 0) {
        LogImportant(1, "报警服务器没有设置密码, 不注册.");
        return 0;
    }
    uint8_t message[kRegistrationSize] = {};
    BuildHeader(message, kRegistration, kRegistrationSize - kHeaderSize);
    const size_t nameLength = BoundedLength(record.szUserName, sizeof(record.szUserName) - 1);
    if (nameLength)
        memcpy(message + kHeaderSize, record.szUserName, nameLength);
    else
        memcpy(message + kHeaderSize, "admin", 5);
    // The password has a fixed place, 64 bytes after the start of the name, however short the name
    // is.
    memcpy(message + kHeaderSize + sizeof(record.szUserName), record.szPassword, passwordLength);
    Send(message, kRegistrationSize);
    server_->Report(HALVIK_ANSI("向报警服务器注册"), kReportToCallback);
    return 1;
}

void CAlarmServerClient::OnRegistrationReply(const uint8_t* payload, int length) {
    // The length is tested first so that ReadI32 stays inside the payload. A reply that is too
    // short counts as a refusal, which leaves registered_ as it was.
    if (length >= 4 && ReadI32(payload) == 0) {
        server_->Report(HALVIK_ANSI("报警服务器注册成功"), kReportToCallback);
        registered_.store(1);
    } else {
        server_->Report(HALVIK_ANSI("报警服务器注册失败"), kReportToCallback);
    }
}

void CAlarmServerClient::OnData(int) {
    const std::string peer = PeerText();
    // Frames are read only while more than the bare header is buffered.
    FrameReadResult result = ReadFrames(
        reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
        [&](const FrameView& frame) {
            if (frame.command == kAccepted)
                return true;
            server_->ReportFormat(kReportToCallback, HALVIK_ANSI("服务器IP:%s 消息:0x%x"), peer.c_str(),
                                  unsigned(frame.command));
            // These are minimum lengths: an alarm payload of 3715 bytes is reported and dropped,
            // while a longer one passes and only its first 3716 bytes are used.
            const int needed = frame.command == kRegistration ? 4 : frame.command == kAlarm ? int(sizeof(DIVOAlarmCompleteInfo)) : 0;
            if (frame.payloadLength < needed) {
                server_->ReportFormat(kReportToCallback, HALVIK_ANSI("服务器IP:%s 消息0x%x长度%d不足%d!"), peer.c_str(),
                                      unsigned(frame.command), int(frame.payloadLength), needed);
                return true;
            }
            if (frame.command == kRegistration)
                OnRegistrationReply(frame.payload, frame.payloadLength);
            else if (frame.command == kAlarm)
                OnAlarm(frame.frame, int(frame.FrameLength()));
            return true;
        },
        kHeaderSize + 1);
    if (result.badMagic)
        server_->ReportFormat(kReportToCallback, HALVIK_ANSI("服务器IP:%s 标准头错误!"), peer.c_str());
    // Consumed only after the handlers have run, because the frame views they get point into this
    // buffer.
    reassembly_.Consume(int(result.consumed));
}

std::string CAlarmServerClient::AlarmText(const DIVOAlarmCompleteInfo& info) {
    // A text may fill its whole field without a terminator, so each is read with its field size as
    // the limit.
    const std::string code(info.szEventCode, BoundedLength(info.szEventCode, sizeof(info.szEventCode)));
    const std::string userId(info.szUserId, BoundedLength(info.szUserId, sizeof(info.szUserId)));
    const std::string userName(info.szUserName, BoundedLength(info.szUserName, sizeof(info.szUserName)));
    char channel[16] = {};
    // Channels 0 to 15 are shown as 1 to 16; any other value leaves the channel text empty.
    if (info.nChannel >= 0 && info.nChannel < 16)
        snprintf(channel, sizeof(channel), "%d", info.nChannel + 1);
    const uint32_t word = info.dwZoneWord;
    // A word of 0x0203 gives zone 3 and partition 2.
    const int zone = word == 0 ? 0 : int(word & 0xFF);
    const int partition = word == 0 ? 0 : int((word >> 8) & 0xFF);
    const char* format = HALVIK_ANSI("警情:%s\n通道:%s\n防区:%d\n分区:%d\n用户ID:%s\n用户名称:%s");
    // The first pass only measures. The second writes into a string of that size, its terminator
    // landing on the string's own; a failed measurement gives an empty text.
    const int length = snprintf(nullptr, 0, format, code.c_str(), channel, zone, partition, userId.c_str(), userName.c_str());
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        snprintf(&text[0], text.size() + 1, format, code.c_str(), channel, zone, partition, userId.c_str(),
                 userName.c_str());
    return text;
}

void CAlarmServerClient::OnAlarm(const uint8_t* frame, int) {
    DIVOAlarmCompleteInfo info;
    // Stays within the frame because OnData has checked the payload length; any other caller must
    // do the same.
    memcpy(&info, frame + kHeaderSize, sizeof(info));
    server_->Report(AlarmText(info).c_str(), kReportToCallback);
}

} // namespace halvik
