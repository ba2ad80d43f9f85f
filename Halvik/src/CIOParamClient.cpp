/*
 * Builds a parameter request, sends it on a pooled connection and passes replies to the registered
 * callback. SendRequest checks the arguments, records them, then prepares a connection completely
 * before handing it to an I/O thread. That connection holds a shared reference to this object and
 * calls OnReply on its thread. lock_ guards the fields shared between callers and I/O threads, and
 * gate_ ends callbacks on Detach.
 */
#include "CIOParamClient.h"

#include "CIOParamConnection.h"
#include "CIOPool.h"
#include "CIOThread.h"
#include "CLogManager.h"
#include "CWinSocket.h"
#include "FrameReader.h"
#include "HalvikLibrary.h"

#include <cstring>

namespace halvik {

void CIOParamClient::SetCallback(IOParamReplyCallback callback, unsigned long user) {
    std::lock_guard<std::mutex> lock(lock_);
    callback_ = callback;
    user_ = user;
}

int CIOParamClient::BuildRequestFrame(uint8_t* frame, const _tagUserInfo& userInfo, const char* text,
                                      const char* xml, int xmlLength) {
    // 196 is the 8-byte header, the 104-byte user record and the 84-byte text field; the header's
    // 188 leaves out the header itself. With 100 bytes of xml the frame is 296 bytes and its
    // length field says 288. The buffer must hold that much.
    const int length = xmlLength + 196;
    memset(frame, 0, size_t(length));
    WriteHeader(frame, kRequestCommand, uint16_t(xmlLength + 188));
    if (xmlLength > 0)
        memcpy(frame + kHeaderSize, xml, size_t(xmlLength));
    memcpy(frame + kHeaderSize + xmlLength, &userInfo, sizeof(userInfo));
    if (text)
        memcpy(frame + kHeaderSize + xmlLength + sizeof(userInfo), text, strnlen(text, kTextFieldSize - 1));
    return length;
}

int CIOParamClient::SendRequest(const _tagUserInfo* userInfo, const char* text, const char* host, int port,
                                const char* xml, int xmlLength) {
    // strnlen reaching the field size means no terminator fits, so 127 host and 83 text characters
    // are the longest accepted. The xml limit of 1852 makes the largest frame exactly 2048 bytes,
    // the size of the local buffer below.
    if (!userInfo || !xml || xmlLength < 0 || xmlLength > kMaxXmlLength || !host ||
        strnlen(host, kHostFieldSize) >= size_t(kHostFieldSize) ||
        (text && strnlen(text, kTextFieldSize) >= size_t(kTextFieldSize))) {
        LogImportant(1, "参数请求被拒绝: 参数超出请求的范围 (xml长度%d).", xmlLength);
        return -1;
    }
    HalvikLibrary& library = HalvikLibrary::Instance();
    if (!library.Pool().IsRunning()) {
        LogImportant(1, "参数请求被拒绝: I/O线程没有启动.");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(lock_);
        userInfo_ = *userInfo;
        memset(host_, 0, sizeof(host_));
        memcpy(host_, host, strlen(host));
        port_ = port == 0 ? kDefaultPort : port;
        current_ = nullptr;
    }
    uint32_t address = 0;
    if (!CWinSocket::Resolve(host, &address)) {
        LogImportant(1, "参数请求被拒绝: 无法解析主机%s.", host);
        return -1;
    }
    CIOParamConnection* connection = library.ParamConnections().Take();
    if (!connection) {
        LogImportant(1, "参数请求被拒绝: 没有可用的连接对象.");
        return -1;
    }
    uint8_t frame[kRequestBufferSize];
    const int length = BuildRequestFrame(frame, *userInfo, text, xml, xmlLength);
    connection->Send(frame, length);
    connection->SetPeer(address, uint16_t(Port()));
    // shared_from_this requires this object to be owned by a shared_ptr. The connection's
    // reference keeps the client alive until OnClosed drops it.
    connection->SetClient(shared_from_this());
    {
        // Set before the connection goes to a thread, because OnReply clears current_ and a fast
        // reply must not be overtaken by this assignment.
        std::lock_guard<std::mutex> lock(lock_);
        current_ = connection;
    }
    CIOThread* thread = library.Pool().AssignIOBase(connection);
    if (!thread) {
        // The pool stopped meanwhile: the request goes nowhere, and the object goes back.
        connection->OnClosed();
        return -1;
    }
    connection->SetThread(thread);
    return 0;
}

void CIOParamClient::OnReply(char* payload, int length) {
    IOParamReplyCallback callback = nullptr;
    unsigned long user = 0;
    {
        // The callback is copied out and called without lock_, so it may itself call SetCallback
        // or Port without deadlocking.
        std::lock_guard<std::mutex> lock(lock_);
        callback = callback_;
        user = user_;
    }
    {
        CallbackGate::Scope scope(gate_);
        // The scope tests false once Detach has closed the gate, which stops a callback pointer
        // copied just before that.
        if (scope && callback)
            callback(payload, length, user);
    }
    std::lock_guard<std::mutex> lock(lock_);
    current_ = nullptr;
}

void CIOParamClient::Detach() {
    // The gate is closed without holding lock_, so a callback still running can use the locking
    // methods meanwhile.
    gate_.Close();
    std::lock_guard<std::mutex> lock(lock_);
    callback_ = nullptr;
    current_ = nullptr;
}

int CIOParamClient::Port() {
    std::lock_guard<std::mutex> lock(lock_);
    return port_;
}

// The pointer carries no ownership. It is null before the first request and after a handled reply.
CIOParamConnection* CIOParamClient::CurrentConnection() {
    std::lock_guard<std::mutex> lock(lock_);
    return current_;
}

} // namespace halvik
