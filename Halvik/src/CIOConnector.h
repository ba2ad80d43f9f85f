#pragma once
// A long-lived client connection: connects when reports are queued, sends them one per
// completed send, closes after 80 seconds without traffic and connects again when it has
// something to send. It stays on its I/O thread between connections.
#include "CIOBase.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace halvik {

class CHalvikServer;

class CIOConnector : public CIOBase {
public:
    static constexpr int kReportRecordSize = 388;
    static constexpr int kReportMessageSize = 500;
    static constexpr uint16_t kReportCommand = 0x1006;
    static constexpr uint32_t kIdleCloseMs = 80000;

    explicit CIOConnector(CHalvikServer* server);
    ~CIOConnector() override;

    // The connection posts its first receive when it connects.
    int Start() override { return 1; }
    int Check() override;
    void OnClosed() override;
    bool LeavesThreadWhenClosed() const override { return false; }

    virtual void SetPeer(uint32_t addressNet, uint16_t port);
    // Starts connecting to the peer; the outcome is reported when the connect completes.
    // 1 started, 0 when no thread serves the connection or a connect is already under way.
    virtual int Connect();
    // The subclass's parser over the reassembly buffer, after each receive of length bytes.
    virtual void OnData(int length) = 0;
    virtual void OnRegistrationReply(const uint8_t* payload, int length) = 0;
    virtual int SendRegistration() = 0;

    // Queues one 388-byte report record, from any thread; the next check sends it.
    void QueueReport(const void* record);
    int QueuedReports();
    int SendNextReport();

    int IsConnected() const { return connected_.load(); }
    int IsRegistered() const { return registered_.load(); }

    // Appends one receive and runs OnData, without the socket; false when it overflowed.
    bool ProcessReceived(const uint8_t* data, size_t n);
    // Takes the connection off its thread and closes it; on the caller's thread, waiting for
    // the I/O thread until no completion of the connection is left there.
    void Detach();

protected:
    // Right after each connect, before the first report: the subclass registers here.
    virtual void OnConnected() {}
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;
    void DoSendCompletionROUTINE(const std::error_code& error) override;

    CHalvikServer* server_;
    std::atomic<int> connected_{0};
    std::atomic<int> registered_{0};
    bool connecting_ = false; // I/O thread only

private:
    std::mutex reportLock_;
    std::deque<std::unique_ptr<uint8_t[]>> reports_;
};

} // namespace halvik
