/*
 * Runs one stream connection from request to return into its pool. Prepare fills in the target and
 * owner, then the I/O thread calls Start, which connects and sends the request. Received data is
 * gathered in the reassembly buffer and passed by Deliver to the owner. Check drives reconnects
 * and the idle close, while StopStream only marks the end, leaving the return to the I/O thread.
 */
#include "CIOStreamConn.h"

#include "CGetStreamClient.h"
#include "CIOThread.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"

#include <cstring>

namespace halvik {

void CIOStreamConn::BuildStreamRequest(uint8_t* frame, const char* deviceId, int channel, int streamKind) {
    // The caller provides 92 bytes. Zeroing them first leaves no stale bytes behind a short device
    // id, and the length in the header doesn't count the header itself.
    memset(frame, 0, kStreamRequestSize);
    WriteHeader(frame, streamKind == 0 ? kStreamRequestKind0 : kStreamRequest, kStreamRequestSize - kHeaderSize);
    frame[5] = uint8_t(channel);
    memcpy(frame + kHeaderSize, deviceId, strnlen(deviceId, 63));
}

void CIOStreamConn::Prepare(std::shared_ptr<CGetStreamClient> owner, const char* deviceId, int channel,
                            int streamKind, uint32_t addressNet, uint16_t port) {
    memset(deviceId_, 0, sizeof(deviceId_));
    // At most 63 of the 64 bytes are filled, so the zeroed last byte always ends the text.
    memcpy(deviceId_, deviceId, strnlen(deviceId, sizeof(deviceId_) - 1));
    channel_ = channel;
    streamKind_ = streamKind;
    stopped_.store(false);
    connected_.store(0);
    SetPeerAddress(addressNet, port);
    std::lock_guard<std::mutex> lock(ownerLock_);
    owner_ = std::move(owner);
}

void CIOStreamConn::StopStream() {
    stopped_.store(true);
    std::lock_guard<std::mutex> lock(ownerLock_);
    owner_.reset();
}

std::shared_ptr<CGetStreamClient> CIOStreamConn::Owner() {
    // The copy keeps the owner alive during a delivery even if StopStream drops the member
    // meanwhile.
    std::lock_guard<std::mutex> lock(ownerLock_);
    return owner_;
}

int CIOStreamConn::Start() {
    TouchTimes();
    if (connected_.load()) {
        Send(nullptr, 0);
        if (!PostReceive())
            OnClosed();
        return 1;
    }
    Connect();
    return 1;
}

void CIOStreamConn::Connect() {
    if (connecting_)
        return;
    connecting_ = true;
    StartConnect(PeerAddress(), PeerPort(), [this](bool connected) {
        connecting_ = false;
        // A failed connect leaves the connection unconnected; its check tries again.
        if (!connected)
            return;
        // OnClosed may already have put a stopped connection back into its pool, so nothing of it
        // is touched afterwards.
        if (!PostReceive()) {
            OnClosed();
            return;
        }
        SetSendReady();
        uint8_t request[kStreamRequestSize];
        BuildStreamRequest(request, deviceId_, channel_, streamKind_);
        Send(request, kStreamRequestSize);
        // Set only after the request was handed to Send, so connected_ means that the stream has
        // been asked for.
        connected_.store(1);
    });
}

void CIOStreamConn::Deliver() {
    std::shared_ptr<CGetStreamClient> owner = Owner();
    if (stopped_.load() || !owner) {
        uint8_t stop[kHeaderSize] = {};
        WriteHeader(stop, kStopRequest, 0);
        Send(stop, sizeof(stop));
    } else {
        owner->OnStreamData(reinterpret_cast<char*>(reassembly_.Data()), reassembly_.Length());
    }
    reassembly_.Clear();
}

bool CIOStreamConn::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    Deliver();
    return true;
}

void CIOStreamConn::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this] { Deliver(); });
}

int CIOStreamConn::Check() {
    if (!connected_.load() && !connecting_) {
        // A stopped connection without a server has nothing left to wait for.
        if (stopped_.load()) {
            // The object may belong to a new user after this, hence the immediate return without
            // the idle test.
            ReturnToPool();
            return 1;
        }
        if (std::shared_ptr<CGetStreamClient> owner = Owner())
            owner->Reconnect(this);
    }
    if (IdleFor(kIdleCloseMs)) {
        Close();
        return 1;
    }
    return 0;
}

void CIOStreamConn::OnClosed() {
    ResetConnection();
    connected_.store(0);
    connecting_ = false;
    // A connection that isn't stopped stays on its thread, where the next Check finds both flags
    // cleared and asks the owner to reconnect.
    if (stopped_.load())
        ReturnToPool();
}

void CIOStreamConn::ReturnToPool() {
    // Leaving the thread comes first because it needs the thread pointer cleared below. Give comes
    // last: from then on another user may prepare the object, so every field must be reset before
    // it.
    if (CIOThread* thread = GetThread())
        thread->RemoveIOBase(this);
    SetThread(nullptr);
    ResetConnection();
    connected_.store(0);
    connecting_ = false;
    memset(deviceId_, 0, sizeof(deviceId_));
    channel_ = -1;
    streamKind_ = 0;
    {
        std::lock_guard<std::mutex> lock(ownerLock_);
        owner_.reset();
    }
    stopped_.store(false);
    HalvikLibrary::Instance().StreamConnections().Give(this);
}

} // namespace halvik
