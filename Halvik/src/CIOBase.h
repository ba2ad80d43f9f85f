#pragma once
// One TCP connection of the library, served by one I/O thread of the pool. Its start, checks,
// completions and close run on that thread; Send may be called from any thread.
//
// Buffers: the reassembly buffer and the send queue hold up to 1,024,000 bytes and a send moves
// at most 204,800 bytes at a time, one send in flight; memory is committed as they fill. Reads
// go into the serving thread's receive buffer, handed to the connection's receive completion
// before the thread reads again.
#include "CEasyBuffer.h"
#include "CNetBuf.h"
#include "CWinSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>

namespace halvik {

class CIOThread;

class CIOBase : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kIoBufferSize = 204800;
    static constexpr int kQueueSize = 1024000;
    // Committed memory kept by an emptied buffer; a connection that once carried a burst gives
    // the rest back when it closes.
    static constexpr int kKeptBytes = 64 * 1024;

    CIOBase();
    ~CIOBase() override;

    // Connections belong to their pools or owners, never to references.
    void Release() override {}

    // Closes the socket; operations in flight complete with an error.
    virtual int Close();
    // Called by the I/O thread when it takes the connection over. This form serves an accepted
    // socket: binds it to the thread and posts the first receive (OnClosed if that fails).
    virtual int Start();
    // The periodic check, every 5 seconds on the I/O thread.
    virtual int Check() = 0;
    // After the connection failed or was closed, on the I/O thread.
    virtual void OnClosed() = 0;
    virtual void SetThread(CIOThread* thread);
    virtual CIOThread* GetThread() const;
    virtual int Attach(int fd);
    virtual int GetSocket() const;
    virtual int IsStream() const { return 1; }
    // Queues the data and starts a send when none is in flight; from another thread the send
    // starts on the serving thread. Data that does not fit beside what is queued is refused
    // whole (0) and logged; what is queued is never cut. With no data, only starts what is queued.
    virtual int Send(const void* data, int length);
    virtual void BuildHeader(uint8_t* header, uint16_t command, uint16_t length) const;

    // Whether OnClosed takes the connection off its thread. The connection base stays and
    // connects again; a pool that stops does not wait for it.
    virtual bool LeavesThreadWhenClosed() const { return true; }

    // Drops the socket object of a connection left on a stopped thread, before that thread's
    // context is destroyed.
    void DropSocket();

    uint32_t LastReceive() const { return lastReceive_.load(); }
    uint32_t LastSend() const { return lastSend_.load(); }
    int QueuedBytes();
    int ReassemblyLength() const { return reassembly_.Length(); }
    // Committed bytes of the connection's buffers, for memory accounting.
    int CommittedBytes() const { return reassembly_.Committed() + sendQueue_.Committed(); }
    uint32_t PeerAddress() const { return peerAddress_.load(); }
    uint16_t PeerPort() const { return peerPort_.load(); }
    std::string PeerText() const;

protected:
    // The class's receive completion: an error (the peer closed, or the socket was closed) or
    // the n bytes of one receive. Valid only during the call.
    virtual void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) = 0;
    // Standard send completion: on error Close, else the next chunk.
    virtual void DoSendCompletionROUTINE(const std::error_code& error);

    int PostReceive();
    // Called with the send lock held.
    int PostSend();

    // Appends received bytes to the reassembly buffer. Bytes that do not fit would leave a
    // frame cut in the middle, so the caller closes the connection; the overflow is logged.
    bool AppendReceived(const uint8_t* data, size_t n);
    // The receive completion's common frame: on error Close and OnClosed; otherwise the
    // last-receive time, the bytes appended (an overflow closes), parse(), the next receive.
    void CompleteReceive(const std::error_code& error, const uint8_t* data, size_t n,
                         const std::function<void()>& parse);
    bool IdleFor(uint32_t milliseconds) const;
    void TouchTimes();

    // Connects on the serving thread without blocking it; done(true) once connected with the
    // client options set (send buffer 131,072 bytes, linger 2 seconds, address reuse).
    void StartConnect(uint32_t addressNet, uint16_t port, std::function<void(bool connected)> done);
    // The socket is connected: queued data may go out.
    void SetSendReady();
    // Back to the state of a fresh object: no socket, buffers and queue empty, send idle, and
    // every completion still in flight for the old socket ignored.
    void ResetConnection();
    bool OnOwnerThread() const;
    void SetPeerAddress(uint32_t addressNet, uint16_t port);

    CWinSocket socket_;
    CNetBuf sendBuf_;
    CEasyBuffer reassembly_;
    CEasyBuffer sendQueue_;
    int sendIdle_ = 1;          // guarded by sendLock_
    bool sendReady_ = false;    // guarded by sendLock_
    bool flushPosted_ = false;  // guarded by sendLock_
    std::atomic<CIOThread*> thread_{nullptr};
    std::atomic<uint32_t> lastReceive_;
    std::atomic<uint32_t> lastSend_;
    std::recursive_mutex sendLock_;
    // Changes whenever the connection is reset; completions of an older socket see the change.
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint32_t> peerAddress_{0};
    std::atomic<uint16_t> peerPort_{0};
};

} // namespace halvik
