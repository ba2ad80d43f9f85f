/*
 * Asks a host where a device's stream is served and passes the result to the owning stream client.
 * Prepare stores the question and the owner, Start connects and sends the request, and Parse hands
 * the reply to OnReply, which switches the owner to the given address or to the fallback.
 * answered_ is shared by these paths and Check, so that a lookup already settled is not sent to
 * the fallback again. OnClosed returns the object to its pool, so Prepare must come before each
 * new Start.
 */
#include "CIOClientConn.h"

#include "AnsiText.h"
#include "CGetStreamClient.h"
#include "CHalvikServer.h"
#include "CIOThread.h"
#include "CWinSocket.h"
#include "HalvikLibrary.h"

#include <cstring>
#include <string>

namespace halvik {

void CIOClientConn::BuildLookupRequest(uint8_t* frame, const char* deviceId, int channel, int streamKind) {
    memset(frame, 0, kLookupRequestSize);
    WriteHeader(frame, kLookupRequest, kLookupRequestSize - kHeaderSize);
    // At most 31 characters are copied into the 32 bytes before offset 136; the memset leaves the
    // terminating zero in place.
    memcpy(frame + kHeaderSize + 104, deviceId, strnlen(deviceId, 31));
    WriteI32(frame + kHeaderSize + 136, channel);
    WriteI32(frame + kHeaderSize + 140, streamKind);
}

void CIOClientConn::Prepare(std::shared_ptr<CGetStreamClient> owner, const char* deviceId, int channel,
                            int streamKind, uint32_t addressNet, uint16_t port) {
    memset(deviceId_, 0, sizeof(deviceId_));
    memcpy(deviceId_, deviceId, strnlen(deviceId, sizeof(deviceId_) - 1));
    channel_ = channel;
    streamKind_ = streamKind;
    answered_.store(false);
    connected_.store(0);
    SetPeerAddress(addressNet, port);
    // The owner may be read or dropped from another thread, so it alone is guarded; the other
    // fields are set before Start.
    std::lock_guard<std::mutex> lock(ownerLock_);
    owner_ = std::move(owner);
}

void CIOClientConn::Detach() {
    std::lock_guard<std::mutex> lock(ownerLock_);
    owner_.reset();
}

std::shared_ptr<CGetStreamClient> CIOClientConn::Owner() {
    std::lock_guard<std::mutex> lock(ownerLock_);
    // The copy keeps the owner alive for the caller even if Detach runs right after the lock is
    // released.
    return owner_;
}

int CIOClientConn::Start() {
    TouchTimes();
    StartConnect(PeerAddress(), PeerPort(), [this](bool connected) {
        if (!connected) {
            // Nobody will answer: the stream goes to the fallback server at once.
            answered_.store(true);
            // This has to come before OnClosed, which detaches the owner and would leave nobody to
            // switch.
            Fallback();
            OnClosed();
            return;
        }
        if (!PostReceive()) {
            OnClosed();
            return;
        }
        // Without this the request would only be queued, since Send starts no write until the
        // socket is marked ready.
        SetSendReady();
        uint8_t request[kLookupRequestSize];
        BuildLookupRequest(request, deviceId_, channel_, streamKind_);
        Send(request, kLookupRequestSize);
        connected_.store(1);
    });
    return 1;
}

void CIOClientConn::Fallback() {
    if (std::shared_ptr<CGetStreamClient> owner = Owner())
        owner->SwitchToFallback(this);
}

void CIOClientConn::OnReply(const FrameView& frame) {
    // Set even for a short or refusing reply: those switch to the fallback below, and Check must
    // not do it a second time.
    answered_.store(true);
    std::shared_ptr<CGetStreamClient> owner = Owner();
    if (!owner)
        return;
    // The last field read is four bytes at offset 264, so 268 bytes are needed before any of the
    // payload is used.
    if (frame.payloadLength < kReplySize) {
        HalvikLibrary::Instance().Server().ReportFormat(kReportToCallback, HALVIK_ANSI("ioclient 应答长度%d不足%d %s"),
                                                        int(frame.payloadLength), kReplySize, PeerText().c_str());
        owner->SwitchToFallback(this);
        return;
    }
    if (ReadI32(frame.payload) != 0) {
        owner->SwitchToFallback(this);
        return;
    }
    const char* text = reinterpret_cast<const char*>(frame.payload + 4);
    const std::string address(text, BoundedLength(text, 260));
    // Only the low 16 bits count: 0x00011F90 gives 0x1F90, port 8080.
    const uint16_t port = uint16_t(ReadI32(frame.payload + 264) & 0xFFFF);
    uint32_t addressNet = 0;
    CWinSocket::Resolve(address.c_str(), &addressNet);
    owner->SwitchStream(addressNet, port, this);
}

void CIOClientConn::Parse() {
    FrameReadResult result = ReadFrames(reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
                                        [&](const FrameView& frame) {
                                            if (frame.command == kLookupReply || frame.command == kLookupRequest)
                                                OnReply(frame);
                                            else
                                                HalvikLibrary::Instance().Server().ReportFormat(
                                                    kReportToCallback | kReportToLog, HALVIK_ANSI("ioclient 未知消息%s"),
                                                    PeerText().c_str());
                                            return true;
                                        });
    // Bytes beyond the consumed ones stay in the buffer, so a frame split over two receives is
    // completed by the next.
    reassembly_.Consume(int(result.consumed));
}

bool CIOClientConn::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    Parse();
    return true;
}

void CIOClientConn::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this] { Parse(); });
}

int CIOClientConn::Check() {
    // The exchange makes the first check without an answer also the last to act on it. With checks
    // every 5 seconds, a host gets at most about that long to reply, and less if it connected late
    // in the period.
    if (!answered_.exchange(true))
        Fallback();
    if (IdleFor(kIdleCloseMs)) {
        Close();
        return 1;
    }
    return 0;
}

void CIOClientConn::OnClosed() {
    // The owner is told first, while it is still attached, and the thread is left before the
    // pointer to it is cleared.
    if (std::shared_ptr<CGetStreamClient> owner = Owner())
        owner->ForgetLookup(this);
    if (CIOThread* thread = GetThread())
        thread->RemoveIOBase(this);
    SetThread(nullptr);
    ResetConnection();
    connected_.store(0);
    answered_.store(false);
    Detach();
    // This comes last because the pool may hand the object out again at once; nothing may touch it
    // after this call.
    HalvikLibrary::Instance().LookupConnections().Give(this);
}

} // namespace halvik
