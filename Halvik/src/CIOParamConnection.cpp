/*
 * Carries a parameter request to its server and hands reply payloads to the client that sent it.
 * The request, peer and client are set before an I/O thread runs Start, which connects, posts a
 * receive and then releases the queued bytes. Received data gathers in reassembly_ until
 * DeliverReplies finds whole frames. OnClosed undoes all of this and returns the object to its
 * pool.
 */
#include "CIOParamConnection.h"

#include "CIOParamClient.h"
#include "CIOThread.h"
#include "CLogManager.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"

namespace halvik {

void CIOParamConnection::SetPeer(uint32_t addressNet, uint16_t port) { SetPeerAddress(addressNet, port); }

void CIOParamConnection::SetClient(std::shared_ptr<CIOParamClient> client) {
    std::lock_guard<std::mutex> lock(clientLock_);
    client_ = std::move(client);
}

// Returns a shared copy, so the client stays alive for the caller even if SetClient(nullptr) runs
// meanwhile.
std::shared_ptr<CIOParamClient> CIOParamConnection::Client() {
    std::lock_guard<std::mutex> lock(clientLock_);
    return client_;
}

int CIOParamConnection::Start() {
    TouchTimes();
    if (connected_.load()) {
        Send(nullptr, 0);
        if (!PostReceive())
            OnClosed();
        return 1;
    }
    StartConnect(PeerAddress(), PeerPort(), [this](bool connected) {
        if (!connected) {
            LogImportant(1, "参数请求连接%s:%u失败, 请求被丢弃.", PeerText().c_str(), unsigned(PeerPort()));
            OnClosed();
            return;
        }
        // Receiving is arranged before sending is enabled, so a failure here closes the connection
        // before the send step.
        if (!PostReceive()) {
            OnClosed();
            return;
        }
        SetSendReady();
        Send(nullptr, 0);
        connected_.store(1);
    });
    return 1;
}

bool CIOParamConnection::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    DeliverReplies();
    return true;
}

void CIOParamConnection::DeliverReplies() {
    std::shared_ptr<CIOParamClient> client = Client();
    FrameReadResult result = ReadFrames(reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
                                        [&](const FrameView& frame) {
                                            // Without a client the frames are still read and
                                            // consumed, so they do not pile up in the buffer.
                                            if (!client)
                                                return true;
                                            try {
                                                // The payload points into the reassembly buffer and
                                                // is valid during this call; the Consume below gives
                                                // up the bytes.
                                                client->OnReply(reinterpret_cast<char*>(const_cast<uint8_t*>(frame.payload)),
                                                                int(frame.payloadLength));
                                            } catch (...) {
                                                return false;
                                            }
                                            return true;
                                        });
    reassembly_.Consume(int(result.consumed));
}

void CIOParamConnection::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this] { DeliverReplies(); });
}

int CIOParamConnection::Check() {
    if (IdleFor(kIdleCloseMs)) {
        // Cleared before Close, so IsConnected already reports 0 while the connection shuts down.
        connected_.store(0);
        Close();
        return 1;
    }
    return 0;
}

void CIOParamConnection::OnClosed() {
    if (CIOThread* thread = GetThread())
        thread->RemoveIOBase(this);
    SetThread(nullptr);
    ResetConnection();
    connected_.store(0);
    // Drops the reference to the client, which may destroy it if this was the last one. Giving the
    // object back comes after, so the next user of the pooled connection cannot inherit the old
    // client.
    SetClient(nullptr);
    HalvikLibrary::Instance().ParamConnections().Give(this);
}

} // namespace halvik
