// The "[devstate]" lines of the "stream" logger, and the spin-flag session tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "DevStateLog.h"
#include "SessionTable.h"
#include "StreamLog.h"

namespace {

struct LineCase {
    const char* userId;
    std::vector<std::string> remarks;
    const char* expected;
};
void PrintTo(const LineCase& line, std::ostream* out) { *out << line.expected; }

class OstrelDevStateLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OstrelDevStateLine, HasTheFixedShape) {
    const LineCase& c = GetParam();
    std::string line;
    // The length of a braced list is fixed in the source, so the remark count picks one of three
    // written-out calls. A case with another count needs a branch of its own here.
    switch (c.remarks.size()) {
    case 3: line = DevStateLog::FormatLine(c.userId, {c.remarks[0], c.remarks[1], c.remarks[2]}); break;
    case 4:
        line = DevStateLog::FormatLine(c.userId,
                                       {c.remarks[0], c.remarks[1], c.remarks[2], c.remarks[3]});
        break;
    case 5:
        line = DevStateLog::FormatLine(
            c.userId, {c.remarks[0], c.remarks[1], c.remarks[2], c.remarks[3], c.remarks[4]});
        break;
    default: FAIL();
    }
    EXPECT_EQ(line, c.expected);
}

// The remarks are joined by underscores and one space ends the line: "关闭预览返回", "IPC1" and "0" give
// "关闭预览返回_IPC1_0 ". An expected text without that space fails.
INSTANTIATE_TEST_SUITE_P(
    Lines, OstrelDevStateLine,
    ::testing::Values(
        LineCase{"预览", {"开始预览", "NVR0001", "3", "1"},
                 "[devstate] Action:request, CmdId=2003, UserId=预览, Remarks=开始预览_NVR0001_3_1 "},
        LineCase{"预览", {"关闭预览返回", "IPC1", "0"},
                 "[devstate] Action:request, CmdId=2003, UserId=预览, Remarks=关闭预览返回_IPC1_0 "},
        LineCase{"P2P播放", {"停止P2P播放", "55aa", "3e00012"},
                 "[devstate] Action:request, CmdId=2003, UserId=P2P播放, Remarks=停止P2P播放_55aa_3e00012 "},
        LineCase{"P2P预览", {"开始P2P预览", "设备", "1", "0", "ff"},
                 "[devstate] Action:request, CmdId=2003, UserId=P2P预览, Remarks=开始P2P预览_设备_1_0_ff "}));

TEST(OstrelDevStateLog, DeviceIdsAreConvertedFromGbkAndPointersWrittenInHex) {
    // The literal is split before "01" because a hex escape takes in all the hex digits that
    // follow, and \xB801 would be one escape too large for a char.
    EXPECT_EQ(DevStateLog::DeviceIdText("\xC9\xE8\xB1\xB8" "01"), "设备01");
    EXPECT_EQ(DevStateLog::DeviceIdText(nullptr), "");
    EXPECT_EQ(DevStateLog::Hex(reinterpret_cast<void*>(0x3e00012)), "3e00012");
}

// Runs the logger from a folder of its own, as the programs do from theirs.
class OstrelStreamLog : public ::testing::Test {
protected:
    void SetUp() override {
        // Given a null buffer, getcwd allocates one with malloc, so the path is copied and the
        // buffer freed here.
        char* previous = getcwd(nullptr, 0);
        previous_ = previous;
        free(previous);
        folder_ = ::testing::TempDir() + "/streamlog_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + folder_ + "'").c_str()), 0);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }

    // A file that can't be opened yields empty text, so a check that a word is absent also holds
    // before the logger has created its log.
    std::string ReadLog() {
        std::ifstream in(folder_ + "/log/stream.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string previous_;
    std::string folder_;
};

TEST_F(OstrelStreamLog, DevStateLinesAreWrittenOnlyAtTraceLevel) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes
    // log.cfg before Setup() reads it.
    std::ofstream("log.cfg") << "[stream]\nlevel=debug\noutfile=true\npath=./log/\ndisplay=false\n";
    StreamLog::Setup();
    OSTREL_DEVSTATE_LOG("预览", "开始预览", "HIDDEN", "0", "0");
    EXPECT_EQ(ReadLog().find("HIDDEN"), std::string::npos);

    std::ofstream("log.cfg") << "[stream]\nlevel=trace\noutfile=true\npath=./log/\ndisplay=false\n";
    StreamLog::Setup();  // reads the file again, as the 5-second re-read would
    // The macro must stay on the line right below, since the log line carries the number of the
    // source line it stands on.
    const int line = __LINE__ + 1;
    OSTREL_DEVSTATE_LOG("预览", "停止预览", "SHOWN", "2");
    const std::string text = ReadLog();
    EXPECT_NE(text.find("[devstate] Action:request, CmdId=2003, UserId=预览, Remarks=停止预览_SHOWN_2  "
                        "PlatCommServer:" + std::to_string(line)),
              std::string::npos)
        << text;
}

// --- Session tables --------------------------------------------------------------------------

struct TestNode : SessionNodeBase {
    int session = 0;
    std::atomic<int> holders{0};
    void ResetSession() { session = 0; }
};

// Acquire() hands a node over locked, so the test unlocks it after setting its session, and takes
// the lock again before calling Release().
TEST(OstrelSessionTable, ReleasedNodesAreReusedFirstAndNeverFreed) {
    SessionTable<TestNode> table;
    TestNode* a = table.Acquire();
    a->session = 1;
    a->lock.Unlock();
    TestNode* b = table.Acquire();
    b->session = 2;
    b->lock.Unlock();
    TestNode* c = table.Acquire();
    c->session = 3;
    c->lock.Unlock();
    EXPECT_EQ(table.NodeCount(), 3);

    // b is released before a, yet a is acquired first: reuse goes by place in the table, not by
    // order of release.
    b->lock.Lock();
    SessionTable<TestNode>::Release(b);
    b->lock.Unlock();
    a->lock.Lock();
    SessionTable<TestNode>::Release(a);
    a->lock.Unlock();
    EXPECT_EQ(a->session, 0) << "releasing clears the node";

    EXPECT_EQ(table.Acquire(), a) << "the first free node in table order";
    a->lock.Unlock();
    EXPECT_EQ(table.Acquire(), b);
    b->lock.Unlock();
    EXPECT_EQ(table.NodeCount(), 3);
    TestNode* d = table.Acquire();
    d->lock.Unlock();
    EXPECT_EQ(table.NodeCount(), 4);

    std::vector<int> order;
    table.ForEach([&](TestNode& node) {
        order.push_back(node.session);
        return true;
    });
    // a and b were cleared and acquired again without a new session, c was not released and keeps
    // 3, and d is fresh with 0.
    EXPECT_EQ(order, (std::vector<int>{0, 0, 3, 0}));
}

TEST(OstrelSessionTable, ConcurrentRegistrationsNeverShareANode) {
    SessionTable<TestNode> table;
    std::atomic<bool> shared{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                TestNode* node = table.Acquire();
                // fetch_add returns the count before the addition, so anything but 0 means another
                // thread still holds this node.
                if (node->holders.fetch_add(1) != 0) shared = true;
                node->lock.Unlock();
                // The lock is dropped while the node is still in use, so the other threads'
                // Acquire() calls meet nodes that are unlocked but taken.
                std::this_thread::yield();
                node->lock.Lock();
                // The count drops before the release, because a released node may go to another
                // thread, which would then find a 1 left over.
                node->holders.fetch_sub(1);
                SessionTable<TestNode>::Release(node);
                node->lock.Unlock();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(shared);
}

} // namespace
