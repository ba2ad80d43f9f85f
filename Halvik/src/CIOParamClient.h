#pragma once
// The object behind a parameter-client handle: its reply callback and the last request's user
// record, host and port. Each request goes out on a pooled CIOParamConnection.
#include "CallbackGate.h"
#include "Halvik.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace halvik {

class CIOParamConnection;

class CIOParamClient : public std::enable_shared_from_this<CIOParamClient> {
public:
    static constexpr uint16_t kRequestCommand = 0xA106;
    static constexpr int kRequestBufferSize = 2048;
    static constexpr int kTextFieldSize = 84;
    static constexpr int kHostFieldSize = 128;
    static constexpr int kMaxXmlLength = kRequestBufferSize - 196;
    static constexpr int kDefaultPort = 7975;

    void SetCallback(IOParamReplyCallback callback, unsigned long user);

    // 0 queued; -1 for arguments that do not fit the request (no user record, no xml, xml over
    // 1852 bytes, text over 83 or host over 127 characters), a host that cannot be resolved,
    // no running I/O pool or no connection object.
    int SendRequest(const _tagUserInfo* userInfo, const char* text, const char* host, int port, const char* xml,
                    int xmlLength);

    // The 0xA106 frame: header, xml, user record, text. Returns its length (xmlLength + 196).
    static int BuildRequestFrame(uint8_t* frame, const _tagUserInfo& userInfo, const char* text, const char* xml,
                                 int xmlLength);

    // A reply frame's payload, on the connection's I/O thread.
    void OnReply(char* payload, int length);

    // After it returns no reply reaches the callback.
    void Detach();

    int Port();
    CIOParamConnection* CurrentConnection();

private:
    std::mutex lock_;
    IOParamReplyCallback callback_ = nullptr;
    unsigned long user_ = 0;
    CIOParamConnection* current_ = nullptr;
    _tagUserInfo userInfo_{};
    char host_[kHostFieldSize] = {};
    int port_ = 0;
    CallbackGate gate_;
};

} // namespace halvik
