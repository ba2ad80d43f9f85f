/*
 * Keeps a client connection that opens on demand and delivers queued report records. QueueReport
 * only stores a copy; Check, on the I/O thread, sees it and calls Connect, whose completion sends
 * the first record, and each send completion then takes the next. OnClosed resets the socket state
 * but keeps the thread and the waiting records, so a later Check connects again. Detach is the way
 * to take the object off its thread.
 */
#include "CIOConnector.h"

#include "AnsiText.h"
#include "CHalvikServer.h"
#include "CIOThread.h"
#include "FrameReader.h"
#include "HalvikClock.h"

#include <cstring>

namespace halvik {

CIOConnector::CIOConnector(CHalvikServer* server) : server_(server) {}

CIOConnector::~CIOConnector() = default;

void CIOConnector::SetPeer(uint32_t addressNet, uint16_t port) { SetPeerAddress(addressNet, port); }

int CIOConnector::Connect() {
    if (connecting_ || !GetThread())
        return 0;
    // Set before StartConnect, which may call back before it returns; in the other order the flag
    // would stay true and block later connects.
    connecting_ = true;
    StartConnect(PeerAddress(), PeerPort(), [this](bool connected) {
        connecting_ = false;
        if (!connected) {
            // Queued reports are untouched, so the next Check tries again.
            server_->Report(HALVIK_ANSI("连接服务器失败"), kReportToCallback);
            return;
        }
        SetSendReady();
        connected_.store(1);
        if (!PostReceive()) {
            OnClosed();
            return;
        }
        server_->Report(HALVIK_ANSI("连接服务器成功"), kReportToCallback);
        OnConnected();
        SendNextReport();
        TouchTimes();
    });
    return 1;
}

int CIOConnector::Check() {
    if (QueuedReports() > 0 && !connected_.load()) {
        Connect();
        return 0;
    }
    const uint32_t now = Now();
    if (Elapsed(now, LastReceive()) < kIdleCloseMs)
        return 1;
    // Both directions must be quiet: 90 seconds since the last receive but 30 since the last send
    // keeps the connection open.
    if (Elapsed(now, LastSend()) >= kIdleCloseMs && connected_.load()) {
        Close();
        connected_.store(0);
        registered_.store(0);
    }
    return 1;
}

void CIOConnector::QueueReport(const void* record) {
    // The record must have 388 readable bytes. The copy is made before locking, and the caller may
    // reuse its memory afterwards.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[kReportRecordSize]);
    memcpy(copy.get(), record, kReportRecordSize);
    std::lock_guard<std::mutex> lock(reportLock_);
    reports_.push_back(std::move(copy));
}

int CIOConnector::QueuedReports() {
    std::lock_guard<std::mutex> lock(reportLock_);
    return int(reports_.size());
}

int CIOConnector::SendNextReport() {
    std::unique_ptr<uint8_t[]> record;
    {
        std::lock_guard<std::mutex> lock(reportLock_);
        if (reports_.empty())
            return 1;
        // Taking the record out under the lock means two callers cannot send the same one, and the
        // lock is free again before Send takes its own.
        record = std::move(reports_.front());
        reports_.pop_front();
    }
    // The zeroed buffer makes any bytes of the 500 that the two records do not fill go out as
    // zeros.
    uint8_t message[1024] = {};
    BuildHeader(message, kReportCommand, kReportMessageSize - kHeaderSize);
    const _tagUserInfo serverRecord = server_->AlarmServerRecord();
    memcpy(message + kHeaderSize, &serverRecord, sizeof(serverRecord));
    memcpy(message + kHeaderSize + sizeof(serverRecord), record.get(), kReportRecordSize);
    Send(message, kReportMessageSize);
    return 1;
}

bool CIOConnector::ProcessReceived(const uint8_t* data, size_t n) {
    if (!AppendReceived(data, n))
        return false;
    OnData(int(n));
    return true;
}

void CIOConnector::DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) {
    CompleteReceive(error, data, n, [this, n] { OnData(int(n)); });
}

void CIOConnector::DoSendCompletionROUTINE(const std::error_code& error) {
    if (error) {
        Close();
        std::lock_guard<std::recursive_mutex> lock(sendLock_);
        // Unlike the base completion, the error path restores idle too, since this object stays in
        // use and connects again.
        sendIdle_ = 1;
        return;
    }
    lastSend_.store(Now());
    {
        std::lock_guard<std::recursive_mutex> lock(sendLock_);
        sendIdle_ = 1;
    }
    if (QueuedReports() > 0)
        SendNextReport();
    else
        Send(nullptr, 0);
}

void CIOConnector::OnClosed() {
    registered_.store(0);
    connected_.store(0);
    connecting_ = false;
    ResetConnection();
}

void CIOConnector::Detach() {
    CIOThread* thread = GetThread();
    if (!thread) {
        Close();
        return;
    }
    // OnClosed raises the generation on the I/O thread itself, so completions cancelled by Close
    // find a newer number and do nothing.
    thread->RunOnThread([this, thread] {
        thread->RemoveIOBase(this);
        Close();
        OnClosed();
    });
    // The completions the close cancelled are queued behind it; once they have run, nothing
    // of the thread refers to the connection any more.
    thread->RunOnThread([] {});
    SetThread(nullptr);
}

} // namespace halvik
