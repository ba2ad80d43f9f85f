// Video streams: the stream request, data to the callback, stop requests after a stop, and
// the lookup with its answer, refusal, silence and late answer.
#include "CGetStreamClient.h"
#include "CIOClientConn.h"
#include "CIOStreamConn.h"
#include "HalvikTestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <mutex>

using namespace halvik;
using namespace halvik_test;

namespace {

struct StreamData {
    // One entry is kept for each call, so tests can check how the data was divided as well as its
    // content.
    static void Callback(char* data, int length, unsigned long user) {
        auto* self = reinterpret_cast<StreamData*>(user);
        std::lock_guard<std::mutex> lock(self->lock);
        self->calls.emplace_back(data, data + length);
    }
    size_t Count() {
        // The guard has the same name as the mutex, so the member has to be reached through this.
        std::lock_guard<std::mutex> lock(this->lock);
        return calls.size();
    }
    std::mutex lock;
    std::vector<Bytes> calls;
};

// In the payload the result is at 0, the address at 4 and the port at 264. The address must be
// shorter than 260 bytes, so that a zero from the filled payload still ends it. Command 9 is the
// default, but the late-answer test sends 12 and expects it to work as well.
Bytes LookupReply(int32_t result, const std::string& address, int32_t port, uint16_t command = 9) {
    Bytes payload(CIOClientConn::kReplySize, 0);
    WriteI32(payload.data(), result);
    memcpy(payload.data() + 4, address.data(), address.size());
    WriteI32(payload.data() + 264, port);
    return Frame(command, payload);
}

class HalvikStream : public HalvikLibraryTest {
protected:
    void SetUp() override {
        HalvikLibraryTest::SetUp();
        handle_ = GSM_OpenGetStream();
        ASSERT_NE(handle_, 0u);
        ASSERT_EQ(GSM_SetStreamInfoCallBack(handle_, &StreamData::Callback, reinterpret_cast<unsigned long>(&data_)), 0);
    }
    void TearDown() override {
        // The handle is 0 when opening failed or the test closed it itself. Otherwise it is closed
        // here, while data_, whose address the callback holds, still exists.
        if (handle_)
            GSM_CloseGetStream(handle_);
        HalvikLibraryTest::TearDown();
    }
    // Mode 0 connects straight to host and port as the stream server. Mode 1 treats them as a
    // lookup server, which is asked first where the stream is.
    int Start(const std::string& host, int port, int mode, int kind = 0, int channel = 3,
              const char* device = "DEV-7") {
        return GSM_StartVideoStream(handle_, const_cast<char*>(device), channel, kind, const_cast<char*>(host.c_str()),
                                    port, mode);
    }
    std::shared_ptr<CGetStreamClient> Client() { return Library().StreamClients().Find(handle_); }

    unsigned long handle_ = 0;
    StreamData data_;
};

} // namespace

TEST_F(HalvikStream, TheStreamRequestNamesKindChannelAndDevice) {
    struct Case {
        int kind;
        int channel;
        uint16_t command;
    };
    // Channel 0x1FF does not fit the single byte it is sent in: byte 5 carries 0xFF and byte 4
    // must stay 0.
    for (const Case& c : {Case{0, 3, 0x90A2}, Case{1, 0x1FF, 0x9002}}) {
        SCOPED_TRACE(c.kind);
        FakePeer server;
        ASSERT_EQ(Start("127.0.0.1", server.Port(), 0, c.kind, c.channel), 0);
        int fd = server.Accept();
        ASSERT_GE(fd, 0);
        Bytes request = FakePeer::ReadFrame(fd);
        ASSERT_EQ(request.size(), 92u);
        EXPECT_EQ(ReadU16(request.data() + 6), c.command);
        EXPECT_EQ(ReadU16(request.data() + 2), 84);
        EXPECT_EQ(request[4], 0);
        EXPECT_EQ(request[5], uint8_t(c.channel));
        EXPECT_STREQ(reinterpret_cast<const char*>(request.data() + 8), "DEV-7");
    }
}

TEST_F(HalvikStream, DataReachesTheCallbackAndAfterAStopOnlyStopRequestsAnswer) {
    FakePeer server;
    ASSERT_EQ(Start("127.0.0.1", server.Port(), 0), 0);
    int fd = server.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 92u);

    // Every receive reaches the callback whole, as gathered since the last call.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Bytes{1, 2, 3}));
    // Waiting here keeps the two writes apart. Sent back to back, they could arrive in one receive
    // and give a single call with five bytes.
    ASSERT_TRUE(WaitUntil([&] { return data_.Count() == 1; }));
    ASSERT_TRUE(FakePeer::WriteAll(fd, Bytes{4, 5}));
    ASSERT_TRUE(WaitUntil([&] { return data_.Count() == 2; }));
    EXPECT_EQ(data_.calls[0], (Bytes{1, 2, 3}));
    EXPECT_EQ(data_.calls[1], (Bytes{4, 5}));

    // Fetched before the stop, since the client gives up its connection there; the pointer is
    // needed at the end to see that it went back to the pool.
    CIOStreamConn* connection = Client()->StreamConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(GSM_StopVideoStream(handle_), 0);
    EXPECT_EQ(Client()->StreamConnection(), nullptr);
    // Each piece of data that arrives after the stop is answered with an empty 0x9003 frame.
    // Reading that answer before the next write keeps the receives separate, so two chunks give
    // two answers.
    for (int chunk = 0; chunk < 2; ++chunk) {
        ASSERT_TRUE(FakePeer::WriteAll(fd, Bytes(1000, uint8_t(chunk))));
        EXPECT_EQ(FakePeer::ReadFrame(fd), Frame(0x9003, {}));
    }
    EXPECT_EQ(data_.Count(), 2u);
    // The server ends the stream; the connection goes back to its pool.
    shutdown(fd, SHUT_RDWR);
    ASSERT_TRUE(WaitUntil([&] { return Library().StreamConnections().IsIdle(connection); }));
}

TEST_F(HalvikStream, ALookupAnswerLeadsToTheServerItNames) {
    FakePeer lookup;
    FakePeer streamServer;
    ASSERT_EQ(Start("127.0.0.1", lookup.Port(), 1, 1, 5), 0);
    int fd = lookup.Accept();
    ASSERT_GE(fd, 0);
    Bytes request = FakePeer::ReadFrame(fd);
    // The 152 bytes are the 8-byte header and a payload of 144: 104 zero bytes, the device id in
    // 32, then the channel at 136 and the kind at 140.
    ASSERT_EQ(request.size(), 152u);
    EXPECT_EQ(ReadU16(request.data() + 6), 12);
    EXPECT_EQ(Bytes(request.begin() + 8, request.begin() + 8 + 104), Bytes(104, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(request.data() + 8 + 104), "DEV-7");
    EXPECT_EQ(ReadI32(request.data() + 8 + 136), 5);
    EXPECT_EQ(ReadI32(request.data() + 8 + 140), 1);

    ASSERT_TRUE(FakePeer::WriteAll(fd, LookupReply(0, "127.0.0.1", streamServer.Port())));
    int stream = streamServer.Accept();
    ASSERT_GE(stream, 0);
    Bytes streamRequest = FakePeer::ReadFrame(stream);
    ASSERT_EQ(streamRequest.size(), 92u);
    // Command 0x9002 belongs to kind 1, so the kind given to Start has been carried through the
    // lookup.
    EXPECT_EQ(ReadU16(streamRequest.data() + 6), 0x9002);
    ASSERT_TRUE(FakePeer::WriteAll(stream, Bytes{9, 9}));
    ASSERT_TRUE(WaitUntil([&] { return data_.Count() == 1; }));
}

TEST_F(HalvikStream, ARefusalAShortAnswerOrSilenceFallsBackToPort7976) {
    enum class Answer { Refusal, Short, Silence, Unreachable };
    for (Answer answer : {Answer::Refusal, Answer::Short, Answer::Silence, Answer::Unreachable}) {
        SCOPED_TRACE(int(answer));
        const std::string host = PrivateLoopbackAddress();
        // The fallback goes to a fixed port on the lookup's own host, so both fake servers have to
        // listen on the same address.
        FakePeer fallback(host.c_str(), CGetStreamClient::kFallbackPort);
        ASSERT_TRUE(fallback.Listening());
        FakePeer lookup(host.c_str(), 0);
        // Start still returns 0 when the lookup port refuses, because the failure only shows later
        // and leads to the fallback.
        const uint16_t lookupPort = answer == Answer::Unreachable ? RefusingPort() : lookup.Port();
        ASSERT_EQ(Start(host, lookupPort, 1), 0);
        if (answer != Answer::Unreachable) {
            int fd = lookup.Accept();
            ASSERT_GE(fd, 0);
            ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 152u);
            // The refusal names port 1, so a client that ignored the result would go there and the
            // fallback would see no connection. The short answer has 20 payload bytes and ends
            // well before the port field at 264. For silence, housekeeping is run by hand instead
            // of waiting for its turn.
            if (answer == Answer::Refusal)
                ASSERT_TRUE(FakePeer::WriteAll(fd, LookupReply(1, "127.0.0.1", 1)));
            else if (answer == Answer::Short)
                ASSERT_TRUE(FakePeer::WriteAll(fd, Frame(12, Bytes(20, 0))));
            else
                Housekeeping(); // the first check without an answer
        }
        int stream = fallback.Accept();
        ASSERT_GE(stream, 0);
        Bytes streamRequest = FakePeer::ReadFrame(stream);
        ASSERT_EQ(streamRequest.size(), 92u);
        EXPECT_STREQ(reinterpret_cast<const char*>(streamRequest.data() + 8), "DEV-7");
        GSM_StopVideoStream(handle_);
    }
}

TEST_F(HalvikStream, ALateAnswerMovesTheStreamOnAndStopsTheFallback) {
    const std::string host = PrivateLoopbackAddress();
    FakePeer fallback(host.c_str(), CGetStreamClient::kFallbackPort);
    ASSERT_TRUE(fallback.Listening());
    FakePeer lookup(host.c_str(), 0);
    FakePeer streamServer;
    ASSERT_EQ(Start(host, lookup.Port(), 1), 0);
    int fd = lookup.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 152u);

    // No answer by the first check: the fallback serves the stream.
    Housekeeping();
    int first = fallback.Accept();
    ASSERT_GE(first, 0);
    ASSERT_EQ(FakePeer::ReadFrame(first).size(), 92u);

    // The answer comes after all: the stream moves there and the fallback stops.
    ASSERT_TRUE(FakePeer::WriteAll(fd, LookupReply(0, "127.0.0.1", streamServer.Port(), 12)));
    int second = streamServer.Accept();
    ASSERT_GE(second, 0);
    ASSERT_EQ(FakePeer::ReadFrame(second).size(), 92u);
    // The replaced stream is told to stop only when it sends something, so the test has to write
    // to it first.
    ASSERT_TRUE(FakePeer::WriteAll(first, Bytes{1}));
    EXPECT_EQ(FakePeer::ReadFrame(first), Frame(0x9003, {}));
    ASSERT_TRUE(FakePeer::WriteAll(second, Bytes{2}));
    ASSERT_TRUE(WaitUntil([&] { return data_.Count() == 1; }));
    // The fallback's byte 1 was handled before its stop request came back, so a single call
    // holding 2 shows that it was dropped.
    EXPECT_EQ(data_.calls[0], Bytes{2});
}

TEST_F(HalvikStream, ANewStartStopsTheRunningStreamAndAClosedClientGetsNothing) {
    FakePeer a, b;
    ASSERT_EQ(Start("127.0.0.1", a.Port(), 0), 0);
    int fa = a.Accept();
    ASSERT_GE(fa, 0);
    ASSERT_EQ(FakePeer::ReadFrame(fa).size(), 92u);
    // Channel 4 instead of the default 3 tells the second request from the first. No stop is
    // called in between: the new start has to end the running stream itself.
    ASSERT_EQ(Start("127.0.0.1", b.Port(), 0, 0, 4), 0);
    int fb = b.Accept();
    ASSERT_GE(fb, 0);
    Bytes request = FakePeer::ReadFrame(fb);
    ASSERT_EQ(request.size(), 92u);
    EXPECT_EQ(request[5], 4);
    ASSERT_TRUE(FakePeer::WriteAll(fa, Bytes{1}));
    EXPECT_EQ(FakePeer::ReadFrame(fa), Frame(0x9003, {}));

    EXPECT_EQ(GSM_CloseGetStream(handle_), 0u);
    // Cleared so that TearDown does not close the handle a second time.
    handle_ = 0;
    ASSERT_TRUE(FakePeer::WriteAll(fb, Bytes{2}));
    // The connection outlives its client and still answers data with a stop request, but nothing
    // reaches the callback.
    EXPECT_EQ(FakePeer::ReadFrame(fb), Frame(0x9003, {}));
    EXPECT_EQ(data_.Count(), 0u);
}

TEST_F(HalvikStream, DeviceIdsThatDoNotFitAreRefused) {
    // The limit depends on the mode. The id field of a lookup request has 32 bytes, so 32
    // characters leave no room for the closing zero; a direct request refuses 64.
    const std::string id64(64, 'd');
    const std::string id32(32, 'd');
    EXPECT_EQ(Start("127.0.0.1", 1, 0, 0, 0, id64.c_str()), -1);
    EXPECT_EQ(Start("127.0.0.1", 1, 1, 0, 0, id32.c_str()), -1);
    EXPECT_EQ(GSM_StartVideoStream(handle_, nullptr, 0, 0, const_cast<char*>("127.0.0.1"), 1, 0), -1);
    // GSM_CloseGetStream returns an unsigned long, so its failure value is -1 converted to that
    // type.
    const unsigned long refused = static_cast<unsigned long>(-1);
    // Neither value is a handle obtained from GSM_OpenGetStream, and each call has to refuse both.
    for (unsigned long handle : {0ul, 0x55ul}) {
        EXPECT_EQ(GSM_SetStreamInfoCallBack(handle, &StreamData::Callback, 0), -1);
        EXPECT_EQ(GSM_StartVideoStream(handle, const_cast<char*>("D"), 0, 0, const_cast<char*>("h"), 1, 0), -1);
        EXPECT_EQ(GSM_StopVideoStream(handle), -1);
        EXPECT_EQ(GSM_CloseGetStream(handle), refused);
    }
}
