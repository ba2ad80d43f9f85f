/*
 * Moves the bytes of one TCP connection in both directions. Outgoing data is queued under
 * sendLock_ and drained by a loop: Send calls PostSend, whose completion marks the connection idle
 * and calls Send again. Incoming data follows PostReceive, the class's receive completion,
 * CompleteReceive and the parser, and then PostReceive arms the next wait. Asynchronous callbacks
 * capture generation_ and return at once if ResetConnection has raised it since, so a reused
 * object ignores its old socket. A thread must be set before Start or StartConnect can succeed.
 */
#include "CIOBase.h"

#include "CIOThread.h"
#include "CLogManager.h"
#include "FrameReader.h"
#include "HalvikClock.h"

#include <asio/write.hpp>

#include <algorithm>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CIOBase, CNameObject)

CIOBase::CIOBase()
    : sendBuf_(kIoBufferSize, this), reassembly_(kQueueSize),
      sendQueue_(kQueueSize), lastReceive_(Now()), lastSend_(Now()) {}

CIOBase::~CIOBase() = default;

int CIOBase::Close() {
    {
        // PostSend can get here with the lock already held, which works because the mutex is
        // recursive. Clearing the flag first keeps other threads from starting a write on a socket
        // that is closing.
        std::lock_guard<std::recursive_mutex> lock(sendLock_);
        sendReady_ = false;
    }
    socket_.Close();
    return 1;
}

int CIOBase::Start() {
    CIOThread* thread = thread_.load();
    TouchTimes();
    if (!thread || !socket_.Bind(thread->Context())) {
        Close();
        OnClosed();
        return 1;
    }
    SetSendReady();
    // PostReceive has already closed the socket when it returns 0, so only OnClosed is left to
    // run.
    if (!PostReceive()) {
        OnClosed();
        return 1;
    }
    // Data queued before the socket was ready is still waiting, since Send starts no write while
    // sendReady_ is false. This empty call starts it.
    Send(nullptr, 0);
    return 1;
}

void CIOBase::SetThread(CIOThread* thread) { thread_.store(thread); }

CIOThread* CIOBase::GetThread() const { return thread_.load(); }

int CIOBase::Attach(int fd) {
    int result = socket_.Attach(fd);
    if (result)
        SetPeerAddress(socket_.PeerAddress().sin_addr.s_addr, ntohs(socket_.PeerAddress().sin_port));
    return result;
}

int CIOBase::GetSocket() const { return socket_.GetSocket(); }

void CIOBase::BuildHeader(uint8_t* header, uint16_t command, uint16_t length) const {
    WriteHeader(header, command, length);
}

void CIOBase::DropSocket() {
    socket_.Close();
    socket_.Reset();
}

int CIOBase::QueuedBytes() {
    std::lock_guard<std::recursive_mutex> lock(sendLock_);
    return sendQueue_.Length();
}

std::string CIOBase::PeerText() const { return CWinSocket::DottedText(peerAddress_.load()); }

void CIOBase::SetPeerAddress(uint32_t addressNet, uint16_t port) {
    peerAddress_.store(addressNet);
    peerPort_.store(port);
}

bool CIOBase::OnOwnerThread() const {
    CIOThread* current = CIOThread::Current();
    // The test for null matters when no thread serves the connection: a null current thread would
    // otherwise equal a null thread_ and pass for the owner.
    return current && current == thread_.load();
}

int CIOBase::Send(const void* data, int length) {
    std::lock_guard<std::recursive_mutex> lock(sendLock_);
    int accepted = 1;
    // The result tells whether the data was queued, not whether it was sent. With 1,000,000 bytes
    // waiting, a message of 30,000 would exceed 1,024,000 and is refused whole.
    if (data && length > 0 && !sendQueue_.Append(data, length)) {
        accepted = 0;
        LogImportant(1, "连接%s:%u发送队列已有%d字节, 放弃新的%d字节.", PeerText().c_str(), unsigned(peerPort_.load()),
                     sendQueue_.Length(), length);
    }
    // A write starts only with data queued, no other write in flight and the socket ready.
    // Otherwise the data stays queued for a later call, usually the one made by the send
    // completion.
    if (sendQueue_.Length() > 0 && sendIdle_ && sendReady_) {
        if (OnOwnerThread()) {
            PostSend();
        } else if (!flushPosted_) {
            // Socket operations belong to the serving thread: hand it the start of the send.
            CIOThread* thread = thread_.load();
            if (thread) {
                // One posted task serves every Send made before it runs, because it drains the
                // queue and not one message.
                flushPosted_ = true;
                const uint64_t generation = generation_.load();
                thread->Post([this, generation] {
                    // A stale task leaves flushPosted_ alone: ResetConnection has cleared it, and
                    // a task of the new connection may have set it again.
                    if (generation != generation_.load())
                        return;
                    {
                        std::lock_guard<std::recursive_mutex> flushLock(sendLock_);
                        flushPosted_ = false;
                    }
                    Send(nullptr, 0);
                });
            }
        }
    }
    return accepted;
}

int CIOBase::PostSend() {
    asio::ip::tcp::socket* socket = socket_.Socket();
    if (!socket || !socket->is_open()) {
        Close();
        return 0;
    }
    // With 500,000 bytes queued and nothing added, the writes carry 204,800, 204,800 and 90,400
    // bytes.
    const int chunk = std::min(kIoBufferSize, sendQueue_.Length());
    // The write reads from sendBuf_, so other threads may append to the queue meanwhile. sendIdle_
    // at 0 keeps the next chunk from overwriting sendBuf_ before the write completes.
    sendBuf_.Assign(sendQueue_.Data(), chunk);
    sendQueue_.Consume(chunk);
    sendIdle_ = 0;
    lastSend_.store(Now());
    const uint64_t generation = generation_.load();
    asio::async_write(*socket, asio::buffer(sendBuf_.Data(), size_t(chunk)),
                      [this, generation](const std::error_code& error, size_t) {
                          if (generation != generation_.load())
                              return;
                          DoSendCompletionROUTINE(error);
                      });
    return 1;
}

void CIOBase::DoSendCompletionROUTINE(const std::error_code& error) {
    // Only the socket is closed here. The receive wait still pending on it then ends with an
    // error, and that completion runs OnClosed.
    if (error) {
        Close();
        return;
    }
    lastSend_.store(Now());
    {
        std::lock_guard<std::recursive_mutex> lock(sendLock_);
        sendIdle_ = 1;
    }
    Send(nullptr, 0);
}

int CIOBase::PostReceive() {
    asio::ip::tcp::socket* socket = socket_.Socket();
    CIOThread* thread = thread_.load();
    if (!socket || !socket->is_open() || !thread) {
        Close();
        return 0;
    }
    const uint64_t generation = generation_.load();
    // Waiting for readability and reading on the thread lets one receive buffer per thread
    // serve all of the thread's connections.
    socket->async_wait(asio::socket_base::wait_read, [this, generation, thread](const std::error_code& error) {
        if (generation != generation_.load())
            return;
        if (error) {
            DoRecvCompletionROUTINE(error, nullptr, 0);
            return;
        }
        // The socket is fetched again because it may have been dropped between arming the wait and
        // this callback.
        asio::ip::tcp::socket* current = socket_.Socket();
        if (!current) {
            DoRecvCompletionROUTINE(asio::error::bad_descriptor, nullptr, 0);
            return;
        }
        CNetBuf& buffer = thread->ReceiveBuffer();
        std::error_code readError;
        size_t n = current->read_some(asio::buffer(buffer.CommitAll(), size_t(buffer.Capacity())), readError);
        // Readiness without data is no failure: wait again and leave the connection open.
        if (readError == asio::error::would_block || readError == asio::error::try_again) {
            if (!PostReceive())
                OnClosed();
            return;
        }
        // A read of zero bytes without an error is passed on as end of file, so completions handle
        // one kind of close.
        if (readError || n == 0) {
            DoRecvCompletionROUTINE(readError ? readError : asio::error::eof, nullptr, 0);
            return;
        }
        DoRecvCompletionROUTINE(std::error_code(), buffer.Data(), n);
    });
    return 1;
}

bool CIOBase::AppendReceived(const uint8_t* data, size_t n) {
    if (reassembly_.Append(data, int(n)))
        return true;
    LogImportant(1, "连接%s:%u接收缓冲已有%d字节, 放不下新的%u字节, 关闭连接.", PeerText().c_str(),
                 unsigned(peerPort_.load()), reassembly_.Length(), unsigned(n));
    return false;
}

void CIOBase::CompleteReceive(const std::error_code& error, const uint8_t* data, size_t n,
                              const std::function<void()>& parse) {
    if (error) {
        Close();
        OnClosed();
        return;
    }
    lastReceive_.store(Now());
    if (!AppendReceived(data, n)) {
        Close();
        OnClosed();
        return;
    }
    parse();
    // If parse() closed the socket, PostReceive returns 0 and OnClosed runs here. A parser that
    // wants to end the connection therefore calls Close and leaves OnClosed to this line.
    if (!PostReceive())
        OnClosed();
}

bool CIOBase::IdleFor(uint32_t milliseconds) const {
    const uint32_t now = Now();
    // Both directions must be silent. With a limit of 60,000, a receive 70,000 ms ago and a send
    // 10,000 ms ago give false.
    return Elapsed(now, lastReceive_.load()) >= milliseconds && Elapsed(now, lastSend_.load()) >= milliseconds;
}

void CIOBase::TouchTimes() {
    const uint32_t now = Now();
    lastReceive_.store(now);
    lastSend_.store(now);
}

void CIOBase::StartConnect(uint32_t addressNet, uint16_t port, std::function<void(bool)> done) {
    CIOThread* thread = thread_.load();
    if (!thread) {
        // Without a thread, done runs before StartConnect returns, so callers must have their
        // state ready before the call.
        done(false);
        return;
    }
    const uint64_t generation = generation_.load();
    socket_.AsyncConnect(thread->Context(), addressNet, port,
                         [this, generation, done = std::move(done)](const std::error_code& error) {
                             // After a reset done is not called at all, neither with true nor with
                             // false.
                             if (generation != generation_.load())
                                 return;
                             if (!error) {
                                 socket_.SetSendBuffer(0x20000);
                                 socket_.SetLinger(true, 2);
                                 socket_.SetReuseAddr();
                             }
                             done(!error);
                         });
}

void CIOBase::SetSendReady() {
    std::lock_guard<std::recursive_mutex> lock(sendLock_);
    sendReady_ = true;
}

void CIOBase::ResetConnection() {
    // Raised before the close, so a wait armed at generation 4 finds 5 when its cancellation
    // arrives and returns. The thread and the peer address are kept, which lets the same object
    // connect again.
    generation_.fetch_add(1);
    socket_.Close();
    socket_.Reset();
    {
        std::lock_guard<std::recursive_mutex> lock(sendLock_);
        sendIdle_ = 1;
        sendReady_ = false;
        // The posted task returns early after a reset and would not clear this itself; left set,
        // it would stop other threads from ever posting a flush again.
        flushPosted_ = false;
        sendQueue_.Reset(kKeptBytes);
    }
    sendBuf_.Reset(kKeptBytes);
    reassembly_.Reset(kKeptBytes);
}

} // namespace halvik
