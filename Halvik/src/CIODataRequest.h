#pragma once
// The connection of one data request: sends the caller's ready-made request and hands the
// answer to a window, frame by frame (mode 0) or as whole fixed-size records after a leading
// header frame (mode 1). Back to its pool after 60 seconds without traffic or when it ends.
#include "CIOBase.h"
#include "Halvik.h"

#include <atomic>
#include <functional>

namespace halvik {

// The answer readers over bytes, without a connection.
struct DataAnswerReader {
    // Calls deliver(frame, frameLength) for each whole frame; returns the bytes consumed.
    static size_t ReadFrames(const uint8_t* data, size_t length,
                             const std::function<void(const uint8_t*, int)>& deliver);
    // Skips the header frame once (headerSeen), then calls deliver(first, count) with every run
    // of whole records; returns the bytes consumed. recordSize must be greater than 0.
    static size_t ReadRecords(const uint8_t* data, size_t length, int recordSize, bool& headerSeen,
                              const std::function<void(const uint8_t*, int)>& deliver);
};

class CIODataRequest : public CIOBase {
public:
    static constexpr uint32_t kIdleCloseMs = 60000;

    // Takes a connection, queues the request and gives the connection to an I/O thread.
    // 0 queued; -1 (unsigned) when it is refused and logged: no descriptor or request bytes,
    // mode 1 without a record size, a host that cannot be resolved, request bytes over the
    // queue's capacity, no running I/O pool or no connection object. A null host is address 0,
    // which fails when connecting.
    static unsigned long Submit(const _tagServerDataPara* para, const char* host, unsigned long port);

    int Start() override;
    int Check() override;
    void OnClosed() override;

    void SetPeer(uint32_t addressNet, uint16_t port);
    void SetDescriptor(const _tagServerDataPara& para);
    bool ProcessReceived(const uint8_t* data, size_t n);

protected:
    void DoRecvCompletionROUTINE(const std::error_code& error, const uint8_t* data, size_t n) override;

private:
    void ReadAnswer();
    void Deliver(const uint8_t* data, int length);

    _tagServerDataPara para_{};
    bool headerSeen_ = false;
    std::atomic<int> connected_{0};
};

} // namespace halvik
