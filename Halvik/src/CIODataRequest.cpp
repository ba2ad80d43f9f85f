/*
 * Sends a caller's prepared request over a pooled connection and passes the answer to a window.
 * Submit checks the descriptor, queues the bytes on a connection and assigns it to an I/O thread,
 * and Start then connects and begins receiving. Received bytes gather in reassembly_, where
 * ReadAnswer picks a reader by nMode, delivers what is whole and removes what was consumed.
 * OnClosed resets the object and gives it back, so nothing from one request may outlive it.
 */
#include "CIODataRequest.h"

#include "CIOPool.h"
#include "CIOThread.h"
#include "CLogManager.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"

#include "platform/message/WindowMessages.h"

namespace halvik {

size_t DataAnswerReader::ReadFrames(const uint8_t* data, size_t length,
                                    const std::function<void(const uint8_t*, int)>& deliver) {
    return halvik::ReadFrames(data, length, MagicRule::Test, [&](const FrameView& frame) {
               deliver(frame.frame, int(frame.FrameLength()));
               return true;
           }).consumed;
}

size_t DataAnswerReader::ReadRecords(const uint8_t* data, size_t length, int recordSize, bool& headerSeen,
                                     const std::function<void(const uint8_t*, int)>& deliver) {
    size_t consumed = 0;
    if (!headerSeen) {
        if (length < kHeaderSize)
            return 0;
        // A wrong magic discards everything buffered by reporting it as consumed. headerSeen stays
        // false, so the next bytes are again tested as a header.
        if (ReadU16(data) != kFrameMagic)
            return length;
        // The length field counts the payload alone: a value of 12 makes a 20-byte frame with the
        // 8-byte header. Until all of it has arrived nothing is consumed, and the same bytes are
        // read again next time.
        const size_t frameLength = kHeaderSize + ReadU16(data + 2);
        if (length < frameLength)
            return 0;
        headerSeen = true;
        consumed = frameLength;
    }
    if (recordSize <= 0)
        return consumed;
    // Rounds down to whole records. With 100 bytes after the header and 32-byte records, count is
    // 3, 96 bytes are consumed and 4 wait for the next receive.
    const size_t count = (length - consumed) / size_t(recordSize);
    if (count >= 1) {
        deliver(data + consumed, int(count));
        consumed += count * size_t(recordSize);
    }
    return consumed;
}

unsigned long CIODataRequest::Submit(const _tagServerDataPara* para, const char* host, unsigned long port) {
    const unsigned long refused = static_cast<unsigned long>(-1);
    if (!para || !para->pData || para->nLength <= 0 || (para->nMode == 1 && para->nRecordSize <= 0)) {
        LogImportant(1, "数据请求被拒绝: 请求为空或记录长度无效 (模式%d, 记录长度%d).", para ? para->nMode : -1,
                     para ? para->nRecordSize : 0);
        return refused;
    }
    if (para->nLength > kQueueSize) {
        LogImportant(1, "数据请求被拒绝: 请求%d字节超出发送队列.", para->nLength);
        return refused;
    }
    uint32_t address = 0;
    if (host && !CWinSocket::Resolve(host, &address)) {
        LogImportant(1, "数据请求被拒绝: 无法解析主机%s.", host);
        return refused;
    }
    HalvikLibrary& library = HalvikLibrary::Instance();
    if (!library.Pool().IsRunning()) {
        LogImportant(1, "数据请求被拒绝: I/O线程没有启动.");
        return refused;
    }
    CIODataRequest* connection = library.DataRequests().Take();
    if (!connection) {
        LogImportant(1, "数据请求被拒绝: 没有可用的连接对象.");
        return refused;
    }
    // Descriptor, request bytes and peer are all set before AssignIOBase, because Start needs them
    // once the I/O thread has the connection.
    connection->SetDescriptor(*para);
    connection->Send(para->pData, para->nLength);
    connection->SetPeer(address, uint16_t(port));
    CIOThread* thread = library.Pool().AssignIOBase(connection);
    if (!thread) {
        // OnClosed copes with a connection that has no thread, so here it serves to return the
        // object to the pool.
        connection->OnClosed();
        return refused;
    }
    connection->SetThread(thread);
    return 0;
}

void CIODataRequest::SetPeer(uint32_t addressNet, uint16_t port) { SetPeerAddress(addressNet, port); }

void CIODataRequest::SetDescriptor(const _tagServerDataPara& para) {
    para_ = para;
    // Pooled objects are reused, so each new descriptor must expect its own header frame.
    headerSeen_ = false;
}

int CIODataRequest::Start() {
    TouchTimes();
    if (connected_.load()) {
        // Adds no bytes; it gets the request queued by Submit moving.
        Send(nullptr, 0);
        if (!PostReceive())
            OnClosed();
        return 1;
    }
    StartConnect(PeerAddress(), PeerPort(), [this](bool connected) {
        if (!connected) {
            LogImportant(1, "数据请求连接%s:%u失败, 请求被丢弃.", PeerText().c_str(), unsigned(PeerPort()));
            OnClosed();
            return;
        }
        // The receive is posted before sending is enabled, so a connection that cannot receive is
        // closed without reaching the send step.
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

void CIODataRequest::Deliver(const uint8_t* data, int length) {
    if (!para_.hWnd)
        return;
    // The window reads the connection's copy of the descriptor, pointing at the delivered
    // bytes, while this thread waits for it.
    para_.pData = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
    // The unit depends on the mode: in mode 0 this is the frame's length in bytes, in mode 1 the
    // number of records.
    para_.nLength = length;
    // SendMessage returns after the window procedure has finished. The bytes lie in the reassembly
    // buffer, so the window must copy what it wants to keep.
    platform::message::SendMessage(para_.hWnd, para_.uMessage, 0, reinterpret_cast<LPARAM>(&para_));
    para_.pData = nullptr;
}

void CIODataRequest::ReadAnswer() {
    const uint8_t* data = reassembly_.Data();
    const size_t length = size_t(reassembly_.Length());
    size_t consumed = 0;
    auto deliver = [this](const uint8_t* bytes, int count) { Deliver(bytes, count); };
    if (para_.nMode == 0)
        consumed = DataAnswerReader::ReadFrames(data, length, deliver);
    else if (para_.nMode == 1)
        consumed = DataAnswerReader::ReadRecords(data, length, para_.nRecordSize, headerSeen_, deliver);
    // Consuming comes after delivery because the delivered pointers point into this buffer.
    reassembly_.Consume(int(consumed));
}

bool CIODataRequest::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    ReadAnswer();
    return true;
}

void CIODataRequest::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this] { ReadAnswer(); });
}

int CIODataRequest::Check() {
    if (IdleFor(kIdleCloseMs)) {
        connected_.store(0);
        Close();
        return 1;
    }
    return 0;
}

// Detaches from the thread first and gives the object back last: once it is in the pool, another
// Submit may take it, so no member may be touched after that.
void CIODataRequest::OnClosed() {
    if (CIOThread* thread = GetThread())
        thread->RemoveIOBase(this);
    SetThread(nullptr);
    ResetConnection();
    headerSeen_ = false;
    connected_.store(0);
    para_ = _tagServerDataPara{};
    HalvikLibrary::Instance().DataRequests().Give(this);
}

} // namespace halvik
