// Data requests: the answer by frames or by records, sent to a window, and refusals.
#include "CIODataRequest.h"
#include "HalvikTestSupport.h"

#include "platform/message/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace halvik;
using namespace halvik_test;

namespace {

constexpr HWND kWindow = 0x7A110001;
constexpr UINT kAnswerMessage = 0x0400 + 77;

// What the window was sent: the bytes the descriptor pointed at and its length field.
struct Delivery {
    Bytes bytes;
    int length;
};

// Stands in for the host program's window: it binds its procedure to kWindow while it exists and
// records each answer. Messages may arrive on a library thread, so the list has a lock.
struct AnswerWindow {
    AnswerWindow(int recordSize) : recordSize(recordSize) {
        // The deleter does nothing because the object lives on the test's stack. The shared_ptr
        // only carries its address to Proc and must not free it.
        saved = platform::message::Subclass(kWindow, &AnswerWindow::Proc, std::shared_ptr<void>(this, [](void*) {}));
    }
    ~AnswerWindow() { platform::message::Restore(kWindow, saved); }

    static LRESULT Proc(HWND window, UINT message, WPARAM, LPARAM lParam) {
        auto self = std::static_pointer_cast<AnswerWindow>(platform::message::WindowData(window));
        if (!self || message != kAnswerMessage)
            return 0;
        auto* para = reinterpret_cast<_tagServerDataPara*>(lParam);
        // Mode 0 delivers a frame of nLength bytes; mode 1 nLength records.
        const int bytes = self->recordSize ? para->nLength * self->recordSize : para->nLength;
        std::lock_guard<std::mutex> lock(self->lock);
        // The bytes are copied while the message is being handled, so the comparison later does
        // not depend on the sender's buffer.
        self->deliveries.push_back({Bytes(para->pData, para->pData + bytes), para->nLength});
        return 0;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(this->lock);
        return deliveries.size();
    }

    int recordSize;
    platform::message::WindowBinding saved;
    std::mutex lock;
    std::vector<Delivery> deliveries;
};

// Points into the request's own buffer, so the vector must stay alive and keep its size until the
// request has been submitted. The command is read from bytes 6 and 7 of the frame header, which
// needs a complete frame.
_tagServerDataPara Descriptor(Bytes& request, int mode, int recordSize, HWND window = kWindow) {
    _tagServerDataPara para{};
    para.pData = reinterpret_cast<char*>(request.data());
    para.nLength = int(request.size());
    para.wCommand = ReadU16(request.data() + 6);
    para.hWnd = window;
    para.uMessage = kAnswerMessage;
    para.nMode = mode;
    para.nRecordSize = recordSize;
    return para;
}

} // namespace

TEST_F(HalvikLibraryTest, FramedAnswersReachTheWindowOneMessageEach) {
    AnswerWindow window(0);
    FakePeer peer;
    Bytes request = Frame(0x2001, {1, 2, 3});
    _tagServerDataPara para = Descriptor(request, 0, 0);
    ASSERT_EQ(GSM_RequestDataFromServer(&para, const_cast<char*>("127.0.0.1"), peer.Port()), 0u);
    // Overwriting the buffer after the submit proves the copy: the peer must still read the
    // original frame.
    request.assign(request.size(), 0); // the caller's bytes were copied
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(FakePeer::ReadFrame(fd), Frame(0x2001, {1, 2, 3}));

    // With the 8-byte header, payloads of 12 and 22 bytes make frames of 20 and 30. They are
    // written together, so the request has to split them into two messages, each delivered with
    // its header.
    const Bytes twenty = Frame(0x2002, Bytes(12, 0xAB));
    const Bytes thirty = Frame(0x2003, Bytes(22, 0xCD));
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({twenty, thirty})));
    ASSERT_TRUE(WaitUntil([&] { return window.Count() == 2; }));
    EXPECT_EQ(window.deliveries[0].length, 20);
    EXPECT_EQ(window.deliveries[0].bytes, twenty);
    EXPECT_EQ(window.deliveries[1].length, 30);
    EXPECT_EQ(window.deliveries[1].bytes, thirty);
}

TEST_F(HalvikLibraryTest, RecordAnswersComeAsRunsOfWholeRecords) {
    AnswerWindow window(100);
    FakePeer peer;
    Bytes request = Frame(0x2100, {});
    _tagServerDataPara para = Descriptor(request, 1, 100);
    ASSERT_EQ(GSM_RequestDataFromServer(&para, const_cast<char*>("127.0.0.1"), peer.Port()), 0u);
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_FALSE(FakePeer::ReadFrame(fd).empty());

    // Three records of 100 bytes holding a running count. It wraps to 0 at byte 256, but the
    // records still differ, so a shifted or repeated one would be noticed.
    Bytes records;
    for (int i = 0; i < 300; ++i)
        records.push_back(uint8_t(i));
    // The framed reply comes first, then raw record bytes without further headers. 250 bytes are
    // two whole records and half of a third, so one message with nLength 2 is due.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Concat({Frame(0x2100, {0, 0, 0, 3}), Bytes(records.begin(), records.begin() + 250)})));
    ASSERT_TRUE(WaitUntil([&] { return window.Count() == 1; }));
    EXPECT_EQ(window.deliveries[0].length, 2);
    EXPECT_EQ(window.deliveries[0].bytes, Bytes(records.begin(), records.begin() + 200));
    // The half record came in the same receive: once its completion has ended, it is still kept.
    IoBarrier();
    // Still one message: the 50 bytes left over must not be delivered as a short record.
    EXPECT_EQ(window.Count(), 1u);
    // The remaining 50 bytes complete the third record. It has to arrive as one record joined from
    // both receives.
    ASSERT_TRUE(FakePeer::WriteAll(fd, Bytes(records.begin() + 250, records.end())));
    ASSERT_TRUE(WaitUntil([&] { return window.Count() == 2; }));
    EXPECT_EQ(window.deliveries[1].length, 1);
    EXPECT_EQ(window.deliveries[1].bytes, Bytes(records.begin() + 200, records.end()));
    IoBarrier();
    // After the barrier there must be no further message, which would mean bytes were delivered
    // twice.
    EXPECT_EQ(window.Count(), 2u);
}

TEST_F(HalvikLibraryTest, UnusableDataRequestsAreRefusedAndLogged) {
    LogCapture log;
    FakePeer peer;
    Bytes request = Frame(0x2200, {});
    const unsigned long refused = static_cast<unsigned long>(-1);
    struct Case {
        const char* name;
        int mode;
        int recordSize;
        bool nullData;
        const char* host;
    };
    // Each case spoils one input and keeps the others usable, so a refusal can be put down to that
    // input. The record sizes are tested in mode 1, where answers are divided by them.
    const Case cases[] = {
        {"record size 0", 1, 0, false, "127.0.0.1"},
        {"negative record size", 1, -100, false, "127.0.0.1"},
        {"no request bytes", 0, 0, true, "127.0.0.1"},
        {"host that does not resolve", 0, 0, false, "no-such-host.invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _tagServerDataPara para = Descriptor(request, c.mode, c.recordSize);
        if (c.nullData)
            para.pData = nullptr;
        EXPECT_EQ(GSM_RequestDataFromServer(&para, const_cast<char*>(c.host), peer.Port()), refused);
    }
    EXPECT_EQ(GSM_RequestDataFromServer(nullptr, const_cast<char*>("127.0.0.1"), peer.Port()), refused);
    // Four table cases and the null descriptor, each logged once.
    EXPECT_EQ(log.Count("数据请求被拒绝"), 5);
    IoBarrier();
    // A refusal has to come before connecting, so the peer must see no connection, not even one
    // that is closed again.
    EXPECT_FALSE(peer.AnyConnectionWaiting());
}

TEST_F(HalvikLibraryTest, ADataRequestThatCannotConnectGoesBackToItsPool) {
    LogCapture log;
    Bytes request = Frame(0x2300, {});
    _tagServerDataPara para = Descriptor(request, 0, 0);
    // Taken before the requests, because the pool belongs to the library object and may already
    // hold connections from earlier use.
    const int created = Library().DataRequests().CreatedCount();
    // A refused port, and no host at all (address 0, which names no peer).
    ASSERT_EQ(GSM_RequestDataFromServer(&para, const_cast<char*>("127.0.0.1"), RefusingPort()), 0u);
    // Both submits return 0 although neither can connect. The failure comes after the request has
    // been taken and shows only in the log, where the null host appears as 0.0.0.0.
    ASSERT_EQ(GSM_RequestDataFromServer(&para, nullptr, 7), 0u);
    ASSERT_TRUE(WaitUntil([&] { return log.Count("数据请求连接") == 2; }));
    EXPECT_EQ(log.Count("数据请求连接0.0.0.0:7失败"), 1);
    // Idle equal to created means that every connection is back in the pool. The log line alone
    // does not prove this, so it is awaited separately.
    ASSERT_TRUE(WaitUntil([&] { return Library().DataRequests().IdleCount() == Library().DataRequests().CreatedCount(); }));
    // Two requests need at most two new connections, and fewer if idle ones were reused.
    EXPECT_LE(Library().DataRequests().CreatedCount(), created + 2);
}
