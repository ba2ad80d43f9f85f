// The I/O pool, its threads and heartbeats, the send queue, and the connection base with its
// reports, reconnects and idle close.
#include "CHalvikServer.h"
#include "CIOConnector.h"
#include "CIOThread.h"
#include "CIOThreadSharedMemory.h"
#include "HalvikTestSupport.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

using namespace halvik;
using namespace halvik_test;

namespace {

// The connection base with a parser that records every frame it reads.
class RecordingConnector : public CIOConnector {
public:
    RecordingConnector() : CIOConnector(&HalvikLibrary::Instance().Server()) {}
    // Cuts frames out of the reassembly buffer, notes their commands and drops what was consumed;
    // a partial frame stays for the next call. The lock is needed because the test polls
    // Commands() from its own thread.
    void OnData(int) override {
        FrameReadResult r = ReadFrames(reassembly_.Data(), size_t(reassembly_.Length()), MagicRule::Test,
                                       [&](const FrameView& frame) {
                                           std::lock_guard<std::mutex> lock(lock_);
                                           commands_.push_back(frame.command);
                                           return true;
                                       });
        if (keepUnread)
            return;
        reassembly_.Consume(int(r.consumed));
    }
    void OnRegistrationReply(const uint8_t*, int) override {}
    // Claims success without sending anything, so the first frame a peer reads is a report.
    int SendRegistration() override { return 1; }
    std::vector<uint16_t> Commands() {
        std::lock_guard<std::mutex> lock(lock_);
        return commands_;
    }
    // Leaves all received bytes in the buffer so that it can overflow. It is read on the I/O
    // thread without a lock, so set it before the connector is assigned to the pool.
    bool keepUnread = false;

private:
    std::mutex lock_;
    std::vector<uint16_t> commands_;
};

// Every byte but the first carries the tag, so a record that is mixed up or shifted in a message
// does not compare equal.
Bytes ReportRecord(uint8_t tag) {
    Bytes record(CIOConnector::kReportRecordSize, tag);
    record[0] = 0xC0;
    return record;
}

// Collects the texts of the text-message callback.
struct ReportTexts {
    // The object's address travels as the callback's user value. The destructor takes the callback
    // away again, so that later texts do not reach a dead object.
    ReportTexts() { HalvikLibrary::Instance().Server().SetMsgCallBack(&ReportTexts::Callback, reinterpret_cast<unsigned long>(this)); }
    ~ReportTexts() { HalvikLibrary::Instance().Server().SetMsgCallBack(nullptr, 0); }
    static void Callback(char* text, unsigned long user) {
        auto* self = reinterpret_cast<ReportTexts*>(user);
        std::lock_guard<std::mutex> lock(self->lock);
        // The library passes GBK text; converting it lets the tests compare with the UTF-8
        // literals of this source.
        self->texts.push_back(platform::GbkToUtf8(text));
    }
    int Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(this->lock);
        return int(std::count(texts.begin(), texts.end(), text));
    }
    std::mutex lock;
    std::vector<std::string> texts;
};

// A connection that is never served, to look at the send queue alone.
class IdleConnection : public CIOBase {
public:
    int Check() override { return 0; }
    void OnClosed() override {}
    void DoRecvCompletionROUTINE(const std::error_code&, const uint8_t*, size_t) override {}
};

} // namespace

TEST(HalvikIOPool, ThreadCountFollowsTheProcessors) {
    // From two processors on it is the count plus two, capped at 32: 29 gives 31, while 30 and 64
    // both give 32. A single processor gives two threads, not three.
    const std::pair<unsigned, int> cases[] = {{1, 2}, {2, 4}, {4, 6}, {8, 10}, {16, 18}, {29, 31}, {30, 32}, {64, 32}};
    for (auto [processors, threads] : cases)
        EXPECT_EQ(CIOPool::ThreadCountFor(processors), threads) << processors << " processors";
}

TEST(HalvikIOPool, StartsOnceWithTheCountOfTheMachine) {
    SetProcessorCountForTesting(4);
    CIOPool& pool = HalvikLibrary::Instance().Pool();
    EXPECT_EQ(GSM_StartupEx(), 0);
    ASSERT_EQ(pool.ThreadCount(), 6);
    CIOThread* first = pool.Thread(0);
    // Would give ten threads if the second start built a new pool. It succeeds too, but the six
    // threads and the first thread object must stay the same.
    SetProcessorCountForTesting(8);
    EXPECT_EQ(GSM_StartupEx(), 0);
    EXPECT_EQ(pool.ThreadCount(), 6);
    EXPECT_EQ(pool.Thread(0), first);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pool.Thread(i)->Number(), i + 1);
    HalvikLibrary::Instance().StopAll();
    EXPECT_EQ(pool.ThreadCount(), 0);
    SetProcessorCountForTesting(0);
}

TEST_F(HalvikLibraryTest, ConnectionsGoToTheLeastLoadedThreadFirstInOrderOnATie) {
    // These locals are destroyed before TearDown runs, so the pool has to be stopped inside the
    // test while they still exist.
    RecordingConnector a, b, c;
    CIOPool& pool = Library().Pool();
    // Both threads are empty, so the first wins; the second then has the lower load and takes b;
    // at one connection each the tie goes to the first again.
    EXPECT_EQ(pool.AssignIOBase(&a)->Number(), 1);
    EXPECT_EQ(pool.AssignIOBase(&b)->Number(), 2);
    EXPECT_EQ(pool.AssignIOBase(&c)->Number(), 1);
    EXPECT_EQ(a.GetThread()->Number(), 1);
    ASSERT_TRUE(WaitUntil([&] { return pool.Thread(0)->Serves(&a) && pool.Thread(0)->Serves(&c); }));
    // Connection bases never leave their threads; stopping the pool does not wait for them.
    Library().StopAll();
    EXPECT_EQ(pool.ThreadCount(), 0);
}

TEST(HalvikHeartbeat, ThreadsWriteTheirEntriesOfTheBlock) {
    const std::string name = "/halvik-heartbeat-" + std::to_string(getpid());
    // The block must exist before the pool starts, as the pool opens it by name and does not
    // create it. Sizing a new object with ftruncate fills it with zeros, so a word still zero at
    // the end was not written.
    int fd = shm_open(name.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, CSharedMemory::kMapSize), 0);
    auto* block = static_cast<uint8_t*>(mmap(nullptr, CSharedMemory::kMapSize, PROT_READ, MAP_SHARED, fd, 0));
    ASSERT_NE(block, MAP_FAILED);

    FixedTick tick(123456);
    CIOPool::SetHeartbeatNameForTesting(name);
    SetProcessorCountForTesting(30);
    CIOPool& pool = HalvikLibrary::Instance().Pool();
    pool.StartIOPool();
    ASSERT_EQ(pool.ThreadCount(), 32);
    pool.RunHousekeepingNow();

    // Thread n writes its number at 4 + 8n and the tick at 8 + 8n, so thread 3 is found at 28 and
    // 32. The last entry, 19, begins at byte 156.
    EXPECT_EQ(ReadU32(block + 28), 3u);
    EXPECT_EQ(ReadU32(block + 32), 123456u);
    for (uint32_t n = 1; n <= 19; ++n)
        EXPECT_EQ(ReadU32(block + 4 + 8 * n), n);
    // Entry 0 and the first word are never written; threads from 20 on have no entry.
    EXPECT_EQ(ReadU32(block + 0), 0u);
    EXPECT_EQ(ReadU32(block + 4), 0u);
    EXPECT_EQ(HalvikLibrary::Instance().Heartbeat().Heartbeat(20, 1), 0);

    HalvikLibrary::Instance().StopAll();
    CIOPool::SetHeartbeatNameForTesting("");
    SetProcessorCountForTesting(0);
    munmap(block, CSharedMemory::kMapSize);
    close(fd);
    shm_unlink(name.c_str());
}

TEST(HalvikHeartbeat, AMissingBlockIsLoggedOnceAndThePoolRuns) {
    LogCapture log;
    const std::string name = "/halvik-no-such-block-" + std::to_string(getpid());
    CIOPool::SetHeartbeatNameForTesting(name);
    CIOPool& pool = HalvikLibrary::Instance().Pool();
    pool.StartIOPool();
    EXPECT_GT(pool.ThreadCount(), 0);
    pool.RunHousekeepingNow();
    pool.RunHousekeepingNow();
    // Two rounds of housekeeping by several threads must leave a single line about shared memory.
    // The next check shows that this line names the missing block.
    EXPECT_EQ(log.Count("共享内存"), 1);
    EXPECT_EQ(log.Count("打开" + name + "共享内存失败."), 1);
    HalvikLibrary::Instance().StopAll();
    CIOPool::SetHeartbeatNameForTesting("");
}

TEST(HalvikSendQueue, DataThatDoesNotFitIsRefusedWholeAndLogged) {
    LogCapture log;
    IdleConnection connection;
    const Bytes million(1000000, 1);
    const Bytes more(30000, 2);
    const Bytes hundred(100, 3);
    EXPECT_EQ(connection.Send(million.data(), int(million.size())), 1);
    // The queue takes all of a message or nothing: 30,000 more bytes would pass its limit, so the
    // count stays at 1,000,000. The refusal does not block the queue, and a later 100 bytes still
    // fit.
    EXPECT_EQ(connection.Send(more.data(), int(more.size())), 0);
    EXPECT_EQ(connection.QueuedBytes(), 1000000);
    EXPECT_EQ(log.Count("放弃新的30000字节"), 1);
    EXPECT_EQ(connection.Send(hundred.data(), int(hundred.size())), 1);
    EXPECT_EQ(connection.QueuedBytes(), 1000100);
}

TEST_F(HalvikLibraryTest, QueuedReportsConnectAndGoOutInOrder) {
    FixedTick tick;
    ReportTexts texts;
    _tagUserInfo record{};
    strcpy(record.szUserName, "centre");
    Library().Server().SetAlarmServerInfo(record, 1, 2);
    FakePeer peer;
    RecordingConnector connector;
    // The address is given in network byte order but the port in host order, as Port() has already
    // converted it.
    connector.SetPeer(htonl(INADDR_LOOPBACK), peer.Port());
    Library().Pool().AssignIOBase(&connector);
    for (uint8_t tag = 1; tag <= 3; ++tag)
        connector.QueueReport(ReportRecord(tag).data());

    Housekeeping();
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    for (uint8_t tag = 1; tag <= 3; ++tag) {
        Bytes message = FakePeer::ReadFrame(fd);
        // A report message is 8 bytes of header and 492 of payload. The user name set above starts
        // the payload at offset 8, and the record fills the last 388 bytes from offset 112.
        ASSERT_EQ(message.size(), 500u);
        EXPECT_EQ(ReadU16(message.data() + 6), 0x1006);
        EXPECT_EQ(ReadU16(message.data() + 2), 492);
        EXPECT_EQ(ReadU16(message.data() + 4), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(message.data() + 8), "centre");
        EXPECT_EQ(Bytes(message.begin() + 112, message.end()), ReportRecord(tag));
    }
    EXPECT_EQ(connector.QueuedReports(), 0);
    EXPECT_EQ(connector.IsConnected(), 1);
    EXPECT_EQ(texts.Count("连接服务器成功"), 1);
    // The connector is a local and is destroyed before TearDown stops the pool, so it must be
    // detached here first.
    connector.Detach();
}

TEST_F(HalvikLibraryTest, AFailedConnectIsReportedAndRetriedWithTheReportsKept) {
    FixedTick tick;
    ReportTexts texts;
    RecordingConnector connector;
    connector.SetPeer(htonl(INADDR_LOOPBACK), RefusingPort());
    Library().Pool().AssignIOBase(&connector);
    connector.QueueReport(ReportRecord(9).data());
    Housekeeping();
    // Wait for the first failure before the next check, so that the second text can only come from
    // a new attempt. The report stays queued through both.
    ASSERT_TRUE(WaitUntil([&] { return texts.Count("连接服务器失败") == 1; }));
    Housekeeping();
    ASSERT_TRUE(WaitUntil([&] { return texts.Count("连接服务器失败") == 2; }));
    EXPECT_EQ(connector.QueuedReports(), 1);
    EXPECT_EQ(connector.IsConnected(), 0);
    connector.Detach();
}

TEST_F(HalvikLibraryTest, TheConnectionBaseClosesAfterEightySecondsOfSilenceOnly) {
    // The counter starts 4096 ms before its wrap, so the first step of 70,000 takes it to 65,904.
    // Idle times must therefore be unsigned differences; comparing plain tick values would go
    // wrong.
    FixedTick tick(0xFFFFF000u); // the idle times cross the counter's wrap
    FakePeer peer;
    RecordingConnector connector;
    connector.SetPeer(htonl(INADDR_LOOPBACK), peer.Port());
    Library().Pool().AssignIOBase(&connector);
    connector.QueueReport(ReportRecord(1).data());
    Housekeeping();
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 500u);

    // Receiving keeps it open: 70 s of silence, then a frame, then 70 s more.
    tick.Advance(70000);
    Housekeeping();
    ASSERT_TRUE(FakePeer::WriteAll(fd, Frame(0x77, {1})));
    // The frame has to be handled before the tick moves on, or its receive time would be taken
    // from the later tick. After the next step the last send is 140,000 ms old but the last
    // receive only 70,000, so the connection stays open.
    ASSERT_TRUE(WaitUntil([&] { return connector.Commands().size() == 1; }));
    tick.Advance(70000);
    Housekeeping();
    // The checks have run, and a close is made in the check itself.
    EXPECT_EQ(connector.IsConnected(), 1);
    EXPECT_TRUE(FakePeer::NothingToRead(fd));

    // 80,000 ms after the last send and receive it closes; one millisecond less it does not.
    tick.Advance(10000 - 1);
    Housekeeping();
    EXPECT_EQ(connector.IsConnected(), 1);
    tick.Advance(1);
    Housekeeping();
    EXPECT_TRUE(FakePeer::WaitClosed(fd));
    EXPECT_EQ(connector.IsConnected(), 0);

    // It stays on its thread and connects again for the next report.
    connector.QueueReport(ReportRecord(2).data());
    Housekeeping();
    int again = peer.Accept();
    ASSERT_GE(again, 0);
    Bytes second = FakePeer::ReadFrame(again);
    ASSERT_EQ(second.size(), 500u);
    // The message holds the new record, so the report sent before the close is not repeated.
    EXPECT_EQ(Bytes(second.begin() + 112, second.end()), ReportRecord(2));
    connector.Detach();
}

TEST_F(HalvikLibraryTest, ReceivedBytesThatOverflowTheBufferCloseTheConnection) {
    LogCapture log;
    FakePeer peer;
    RecordingConnector connector;
    // The flood has no valid magic, so the parser would otherwise discard it at each call and the
    // buffer would never fill.
    connector.keepUnread = true;
    connector.SetPeer(htonl(INADDR_LOOPBACK), peer.Port());
    Library().Pool().AssignIOBase(&connector);
    connector.QueueReport(ReportRecord(1).data());
    Housekeeping();
    int fd = peer.Accept();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FakePeer::ReadFrame(fd).size(), 500u);
    const Bytes flood(CIOBase::kQueueSize + 1, 0x55);
    // The result is not checked: the library may close the connection before the last byte is
    // written, which makes the write fail.
    FakePeer::WriteAll(fd, flood);
    EXPECT_TRUE(FakePeer::WaitClosed(fd));
    // The peer may see the close before the connector's own state has changed, so the state is
    // polled.
    ASSERT_TRUE(WaitUntil([&] { return connector.IsConnected() == 0; }));
    EXPECT_EQ(log.Count("关闭连接"), 1);
    connector.Detach();
}
