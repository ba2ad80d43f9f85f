// The parameter client: request frames, replies by frame, idle close and reuse, refusals,
// failed connects and detaching on close.
#include "CIOParamClient.h"
#include "CIOParamConnection.h"
#include "CIOThread.h"
#include "HalvikTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

using namespace halvik;
using namespace halvik_test;

namespace {

struct Replies {
    static void Callback(char* data, int length, unsigned long user) {
        // The user value is an object address cast to unsigned long, which needs that type to be
        // as wide as a pointer, as on 64-bit Linux.
        auto* self = reinterpret_cast<Replies*>(user);
        std::lock_guard<std::mutex> lock(self->lock);
        // A zero length is stored as an empty entry, so a reply without payload still counts.
        self->payloads.emplace_back(data, data + length);
        self->threads.push_back(std::this_thread::get_id());
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(this->lock);
        return payloads.size();
    }
    std::mutex lock;
    std::vector<Bytes> payloads;
    std::vector<std::thread::id> threads;
};

// Value-initialising the record zeroes the bytes behind both strings, which makes whole-record
// memcmp checks repeatable. strcpy does not check lengths, so names must fit their fields.
_tagUserInfo User(const char* name, const char* password) {
    _tagUserInfo user{};
    strcpy(user.szUserName, name);
    strcpy(user.szPassword, password);
    return user;
}

// Only the length matters, not well-formed XML: the text is padded with 'x' to n, and an n below 6
// cuts the opening tag, so Xml(3) gives "<Ho".
std::string Xml(size_t n) {
    std::string xml = "<Host>";
    while (xml.size() < n)
        xml += 'x';
    return xml.substr(0, n);
}

// Gives each case a running library and one open client. The client is opened after the base
// set-up and closed before the base tear-down, while replies_ lives until the fixture is
// destroyed.
class HalvikIoParamClient : public HalvikLibraryTest {
protected:
    void SetUp() override {
        HalvikLibraryTest::SetUp();
        handle_ = GSM_OpenIOParamClient();
        ASSERT_NE(handle_, 0u);
        ASSERT_EQ(GSM_SetIOParamCallBack(handle_, &Replies::Callback, reinterpret_cast<unsigned long>(&replies_)), 0);
    }
    void TearDown() override {
        // Zero means that the case has already closed the client itself and cleared the handle.
        if (handle_)
            GSM_CloseIOParamClient(handle_);
        HalvikLibraryTest::TearDown();
    }
    // Returns the export's code: 0 means the request was taken on, not that the connect succeeded,
    // as the case with the refusing port shows.
    int Send(uint16_t port, const std::string& xml, const char* text = "DEV1") {
        _tagUserInfo user = User("zone", "secret");
        return GSM_SendRequestParamData(handle_, &user, const_cast<char*>(text), const_cast<char*>("127.0.0.1"),
                                        port, const_cast<char*>(xml.data()), int(xml.size()));
    }
    // Looks behind the handle, since the exports do not reveal which connection a client is using.
    std::shared_ptr<CIOParamClient> Client() { return Library().ParamClients().Find(handle_); }

    unsigned long handle_ = 0;
    Replies replies_;
};

} // namespace

TEST(HalvikIoParamFrame, HundredBytesOfXmlMakeA296ByteFrame) {
    uint8_t frame[CIOParamClient::kRequestBufferSize];
    // The filler differs from zero, so the zero tail checked below must have been written by the
    // builder.
    memset(frame, 0xEE, sizeof(frame));
    const std::string xml = Xml(100);
    const _tagUserInfo user = User("zone", "secret");
    // 296 is 8 header bytes, 100 of XML, 104 of user record and 84 for the text.
    ASSERT_EQ(CIOParamClient::BuildRequestFrame(frame, user, "DEV1", xml.data(), 100), 296);
    // Bytes 2 to 5 hold the length in little-endian order without the 8-byte header: 0x0120 is
    // 288, or 296 - 8.
    EXPECT_EQ(Bytes(frame, frame + 8), (Bytes{0x55, 0xAA, 0x20, 0x01, 0, 0, 0x06, 0xA1}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame + 8), 100), xml);
    EXPECT_EQ(memcmp(frame + 108, &user, 104), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(frame + 212), "DEV1");
    // "DEV1" takes 4 of the 84 text bytes, which leaves 80 zeros.
    EXPECT_EQ(Bytes(frame + 216, frame + 296), Bytes(80, 0));
}

TEST_F(HalvikIoParamClient, RepliesReachTheCallbackWholeAndInOrder) {
    FakePeer peer;
    const std::string xml = Xml(100);
    ASSERT_EQ(Send(peer.Port(), xml), 0);
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    Bytes request = FakePeer::ReadFrame(fd);
    uint8_t expected[CIOParamClient::kRequestBufferSize];
    ASSERT_EQ(request.size(), size_t(CIOParamClient::BuildRequestFrame(expected, User("zone", "secret"), "DEV1",
                                                                        xml.data(), 100)));
    // The frame on the wire must equal the one built locally from the same input, so this case
    // relies on the layout test above for the layout itself.
    EXPECT_EQ(memcmp(request.data(), expected, request.size()), 0);
    CIOParamConnection* connection = Client()->CurrentConnection();
    ASSERT_NE(connection, nullptr);

    // A reply split after 7 bytes is handed over once it is whole: the connection has read and
    // kept the 7 bytes without a call.
    const Bytes first = Frame(0x1234, {'<', 'o', 'k', '/', '>'});
    ASSERT_TRUE(FakePeer::WriteAll(fd, first.data(), 7));
    ASSERT_TRUE(WaitUntil([&] { return HeldBytes(*connection) == 7; }));
    EXPECT_EQ(replies_.Count(), 0u);
    ASSERT_TRUE(FakePeer::WriteAll(fd, first.data() + 7, first.size() - 7));
    ASSERT_TRUE(WaitUntil([&] { return replies_.Count() == 1; }));

    // Two replies in one receive: two calls, in order, on the connection's thread.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(1, {'a'}), Frame(2, {})})));
    ASSERT_TRUE(WaitUntil([&] { return replies_.Count() == 3; }));
    // Reading without the lock works here because Count() has seen all three entries under it and
    // the peer sends nothing more.
    EXPECT_EQ(replies_.payloads, (std::vector<Bytes>{{'<', 'o', 'k', '/', '>'}, {'a'}, {}}));
    EXPECT_EQ(replies_.threads[1], replies_.threads[2]);
    EXPECT_NE(replies_.threads[1], std::this_thread::get_id());
    // By now the client has let go of the connection. That does not mean the socket is closed: the
    // idle case shows it staying open after a reply.
    EXPECT_EQ(Client()->CurrentConnection(), nullptr);
}

TEST_F(HalvikIoParamClient, PortZeroMeans7975) {
    // No peer is set up: the default port can be read from the client and the connection whatever
    // becomes of the connect.
    ASSERT_EQ(Send(0, Xml(10)), 0);
    EXPECT_EQ(Client()->Port(), 7975);
    CIOParamConnection* connection = Client()->CurrentConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->PeerPort(), 7975);
}

TEST_F(HalvikIoParamClient, AnIdleConnectionClosesAfterSixtySecondsAndIsTakenAgain) {
    // The connection's times are set just before the counter wraps: one millisecond short of
    // 60,000 by the wrap rule keeps it open.
    FixedTick tick(0xFFFFFFFFu - 30000);
    FakePeer peer;
    ASSERT_EQ(Send(peer.Port(), Xml(10)), 0);
    CIOParamConnection* connection = Client()->CurrentConnection();
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    // 8 + 10 + 104 + 84 = 206 bytes.
    ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 206u);
    ASSERT_TRUE(FakePeer::WriteAll(fd, Frame(1, {'r'})));
    ASSERT_TRUE(WaitUntil([&] { return replies_.Count() == 1; }));

    // The counter goes 30,000 up to its maximum and wraps to 29,999, which the wrap rule counts as
    // 59,999. The single millisecond added later makes it 60,000 and closes the connection.
    tick.Advance(60000);
    Housekeeping();
    // The checks have run; a close made in one would have ended the connection by the time its
    // cancelled completions have run.
    EXPECT_EQ(connection->IsConnected(), 1);
    IoBarrier();
    EXPECT_FALSE(Library().ParamConnections().IsIdle(connection));
    EXPECT_TRUE(FakePeer::NothingToRead(fd));
    tick.Advance(1);
    Housekeeping();
    EXPECT_TRUE(FakePeer::WaitClosed(fd));
    // The peer can see the close before the connection is back in its pool. Sending earlier could
    // pick a different object and break the pointer comparison below.
    ASSERT_TRUE(WaitUntil([&] { return Library().ParamConnections().IsIdle(connection); }));

    ASSERT_EQ(Send(peer.Port(), Xml(10)), 0);
    EXPECT_EQ(Client()->CurrentConnection(), connection);
    int again = peer.Accept();
    ASSERT_GE(again, 0);
    // A reply over the new socket shows that the reused object delivers to the callback again.
    ASSERT_TRUE(FakePeer::WriteAll(again, Frame(1, {'s'})));
    ASSERT_TRUE(WaitUntil([&] { return replies_.Count() == 2; }));
}

TEST_F(HalvikIoParamClient, RequestsThatDoNotFitAreRefused) {
    FakePeer peer;
    _tagUserInfo user = User("zone", "secret");
    // One byte over the limit; the accepted request at the end uses the first 1852 bytes of the
    // same string.
    const std::string xml = Xml(1853);
    const std::string longText(84, 't');
    const std::string longHost(128, 'h');
    struct Case {
        const char* name;
        _tagUserInfo* user;
        const char* text;
        const char* host;
        const char* xml;
        int length;
    };
    // The entries borrow pointers from the strings above, which must outlive the loop.
    const Case cases[] = {
        {"no xml", &user, "DEV1", "127.0.0.1", nullptr, 10},
        {"negative length", &user, "DEV1", "127.0.0.1", xml.data(), -1},
        {"xml over 1852 bytes", &user, "DEV1", "127.0.0.1", xml.data(), 1853},
        {"text over 83 characters", &user, longText.c_str(), "127.0.0.1", xml.data(), 10},
        {"host over 127 characters", &user, "DEV1", longHost.c_str(), xml.data(), 10},
        {"no host", &user, "DEV1", nullptr, xml.data(), 10},
        {"no user record", nullptr, "DEV1", "127.0.0.1", xml.data(), 10},
        {"host that does not resolve", &user, "DEV1", "no-such-host.invalid", xml.data(), 10},
    };
    // Each refusal comes back from the call itself as -1, even for the name that does not resolve;
    // the .invalid domain is reserved for that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GSM_SendRequestParamData(handle_, c.user, const_cast<char*>(c.text), const_cast<char*>(c.host),
                                           peer.Port(), const_cast<char*>(c.xml), c.length),
                  -1);
    }
    // After the barrier, a connect started by one of the refused requests would show up at the
    // peer.
    IoBarrier();
    EXPECT_FALSE(peer.AnyConnectionWaiting());
    // The limits themselves are accepted.
    const std::string text83(83, 't');
    EXPECT_EQ(GSM_SendRequestParamData(handle_, &user, const_cast<char*>(text83.c_str()), const_cast<char*>("127.0.0.1"),
                                       peer.Port(), const_cast<char*>(xml.data()), 1852),
              0);
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    Bytes request = FakePeer::ReadFrame(fd);
    // 1852 + 196 makes a frame of 2048 bytes.
    ASSERT_EQ(request.size(), 1852u + 196u);
    // The text starts at 1964 and its 83 characters end at 2046. The string constructor stops at
    // the zero in byte 2047, the last one of the frame.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(request.data()) + 8 + 1852 + 104), text83);
}

// Uses no fixture, so no threads were started: opening and closing a client still work, and only
// the request fails.
TEST(HalvikIoParam, WithoutRunningThreadsARequestIsRefused) {
    unsigned long handle = GSM_OpenIOParamClient();
    _tagUserInfo user = User("zone", "secret");
    char xml[] = "<a/>";
    EXPECT_EQ(GSM_SendRequestParamData(handle, &user, const_cast<char*>("DEV1"), const_cast<char*>("127.0.0.1"), 7975,
                                       xml, 4),
              -1);
    EXPECT_EQ(GSM_CloseIOParamClient(handle), 0u);
}

TEST_F(HalvikIoParamClient, AFailedConnectGivesTheConnectionBackAndIsLogged) {
    LogCapture log;
    ASSERT_EQ(Send(RefusingPort(), Xml(10)), 0);
    CIOParamConnection* connection = Client()->CurrentConnection();
    ASSERT_NE(connection, nullptr);
    // The raw pointer stays usable after the failure because the connection returns to the pool
    // instead of being destroyed.
    ASSERT_TRUE(WaitUntil([&] { return Library().ParamConnections().IsIdle(connection); }));
    EXPECT_EQ(log.Count("参数请求连接127.0.0.1"), 1);
    EXPECT_EQ(replies_.Count(), 0u);
}

TEST_F(HalvikIoParamClient, AClosedClientGetsNoLateReply) {
    FakePeer peer;
    ASSERT_EQ(Send(peer.Port(), Xml(10)), 0);
    CIOParamConnection* connection = Client()->CurrentConnection();
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    // Reading the request first makes sure the client is closed while a reply is outstanding, not
    // before the request has left.
    ASSERT_FALSE(FakePeer::ReadFrame(fd).empty());
    EXPECT_EQ(GSM_CloseIOParamClient(handle_), 0u);
    handle_ = 0;
    // The reply and then the end of the connection: once the connection is back in its pool,
    // the reply has been read.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Frame(1, {'l', 'a', 't', 'e'})));
    shutdown(fd, SHUT_WR);
    ASSERT_TRUE(WaitUntil([&] { return Library().ParamConnections().IsIdle(connection); }));
    EXPECT_EQ(replies_.Count(), 0u);
}

namespace {
// The callback is registered with user value 0, so it finds its handle here. The handle must be
// set before the request goes out.
unsigned long g_selfClosingHandle = 0;
int g_selfClosingCalls = 0;
void CloseFromCallback(char*, int, unsigned long) {
    ++g_selfClosingCalls;
    GSM_CloseIOParamClient(g_selfClosingHandle);
}
} // namespace

TEST_F(HalvikIoParamClient, ACallbackMayCloseItsOwnClient) {
    FakePeer peer;
    g_selfClosingCalls = 0;
    g_selfClosingHandle = GSM_OpenIOParamClient();
    GSM_SetIOParamCallBack(g_selfClosingHandle, &CloseFromCallback, 0);
    _tagUserInfo user = User("zone", "secret");
    char xml[] = "<a/>";
    ASSERT_EQ(GSM_SendRequestParamData(g_selfClosingHandle, &user, const_cast<char*>("DEV1"),
                                       const_cast<char*>("127.0.0.1"), peer.Port(), xml, 4),
              0);
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_FALSE(FakePeer::ReadFrame(fd).empty());
    // Both replies go out in one write, so the second can already be waiting when the first call
    // closes the client.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(1, {}), Frame(2, {})})));
    shutdown(fd, SHUT_WR);
    ASSERT_TRUE(WaitUntil([&] { return Library().ParamClients().Find(g_selfClosingHandle) == nullptr; }));
    // All connections being idle means the second reply has been dealt with, so the count of one
    // is final.
    ASSERT_TRUE(WaitUntil([&] { return Library().ParamConnections().IdleCount() == Library().ParamConnections().CreatedCount(); }));
    EXPECT_EQ(g_selfClosingCalls, 1);
}

TEST(HalvikExports, HandleZeroAndUnknownHandlesAreRefused) {
    // The close export returns unsigned long, so its -1 has to be compared in that type.
    const unsigned long refused = static_cast<unsigned long>(-1);
    for (unsigned long handle : {0ul, 0x1234ul}) {
        SCOPED_TRACE(handle);
        _tagUserInfo user{};
        char xml[] = "<a/>";
        EXPECT_EQ(GSM_SetIOParamCallBack(handle, &Replies::Callback, 0), -1);
        EXPECT_EQ(GSM_SendRequestParamData(handle, &user, xml, xml, 1, xml, 4), -1);
        EXPECT_EQ(GSM_CloseIOParamClient(handle), refused);
    }
    EXPECT_EQ(GSM_Init(), 0);
    EXPECT_EQ(GSM_UnInit(), 0);
}
