// Root class records, buffers, threads, shared memory, texts and the log printers.
#include "CEasyBuffer.h"
#include "CFileLogPrinter.h"
#include "CIOConnector.h"
#include "CIOParamConnection.h"
#include "CIOThread.h"
#include "CIOThreadSharedMemory.h"
#include "CSharedMemory.h"
#include "CTextBuffer.h"
#include "CThread.h"
#include "CVSOutputLogPrinter.h"
#include "CWinFileAccessor.h"
#include "HalvikTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace halvik;
using namespace halvik_test;

namespace {

// mkdtemp writes the generated name over the X's, so the pattern has to be a writable array and
// not a literal. The result points into that local array and is copied into the returned string
// before the array goes. If no folder can be made, /tmp itself is used.
std::string TempFolder() {
    char pattern[] = "/tmp/halvik-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

// Binary mode keeps the "\r\n" endings that the log tests compare. A file that cannot be opened
// reads as an empty text, so the comparison fails instead of the helper.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The attribute makes the compiler check the arguments against the format. It stands on a
// declaration of its own because GCC does not accept it there on a definition.
void PrintTo(ILogPrinter& printer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintTo(ILogPrinter& printer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    printer.Print(0, 1, format, args);
    va_end(args);
}

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = CVSOutputLogPrinter::FormatLine(format, args);
    va_end(args);
    return line;
}

// The destructor drops the fixed time even when an ASSERT leaves the test early, so a later test
// does not inherit it.
class LocalTimeGuard {
public:
    ~LocalTimeGuard() { ClearLocalTimeForTesting(); }
    void Set(int year, int month, int day, int hour, int minute, int second) {
        SetLocalTimeForTesting(LocalTime{year, month, day, hour, minute, second});
    }
};

} // namespace

// A class without a record of its own answers with that of its nearest base: the
// CIOParamConnection object reports "CIOBase", and the file printer reports the root's
// "CNameObject".
TEST(HalvikClassInfo, ClassesAnswerWithTheirOwnOrTheNearestRecord) {
    struct Case {
        const CClassInfo* info;
        const char* name;
        const char* base;
    };
    CIOParamConnection connection;
    CFileLogPrinter printer("/dev/null/none", 0);
    CEasyBuffer buffer;
    const Case cases[] = {
        {connection.GetClassInfo(), "CIOBase", "CNameObject"},
        {&CIOThread::classInfo, "CIOThread", "CThread"},
        {&CIOThreadSharedMemory::classInfo, "CIOThreadSharedMemory", "CSharedMemory"},
        {&CWinFileAccessor::classInfo, "CWinFileAccessor", "IFileAccessor"},
        {printer.GetClassInfo(), "CNameObject", nullptr},
        {buffer.GetClassInfo(), "CEasyBuffer", "CNameObject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.info->name, c.name);
        // The root has no base, so its null pointer is compared by itself; reading a name through
        // it would crash the test.
        if (c.base)
            EXPECT_STREQ(c.info->base->name, c.base);
        else
            EXPECT_EQ(c.info->base, nullptr);
    }
    EXPECT_TRUE(connection.IsKindOf(&CIOBase::classInfo));
    // Only the root class registers, and only it can be created by its record.
    const CClassInfo* root = CClassRegistration::Find("CNameObject");
    ASSERT_NE(root, nullptr);
    CNameObject* made = root->create();
    // A created object starts with one reference, which belongs to the caller and is given back by
    // Release.
    EXPECT_EQ(made->GetRefCount(), 1);
    made->Release();
    EXPECT_EQ(CClassRegistration::Find("CIOBase"), nullptr);
}

TEST(HalvikEasyBuffer, RefusesWhatDoesNotFitAndKeepsItsData) {
    CEasyBuffer buffer(16);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(buffer.Append(ten, 10));
    // Ten bytes are held and ten more would make 20 of 16, so the whole append is refused and not
    // a part of it stored. Six more fill the buffer exactly.
    EXPECT_FALSE(buffer.Append(ten, 10));
    ASSERT_EQ(buffer.Length(), 10);
    EXPECT_EQ(buffer.Data()[9], 10);
    EXPECT_TRUE(buffer.Append(ten, 6));
    // Of the sixteen bytes 1..10, 1..6, the first twelve go: all of the first append and the 1 and
    // 2 of the second. This leaves 3, 4, 5, 6.
    buffer.Consume(12);
    ASSERT_EQ(buffer.Length(), 4);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + 4), (Bytes{3, 4, 5, 6}));
}

TEST(HalvikEasyBuffer, CommitsMemoryOnlyAsItFills) {
    CEasyBuffer buffer(1024000);
    EXPECT_EQ(buffer.Committed(), 0);
    const Bytes small(112, 7);
    buffer.Append(small.data(), int(small.size()));
    EXPECT_LE(buffer.Committed(), 256);
    const Bytes big(300000, 8);
    ASSERT_TRUE(buffer.Append(big.data(), int(big.size())));
    EXPECT_EQ(buffer.Data()[111], 7);
    // The two appends hold 112 + 300000 bytes, so 111 and 300111 are the last positions of each.
    // Checking both shows that growth kept the earlier data.
    EXPECT_EQ(buffer.Data()[300111], 8);
    buffer.Reset(64 * 1024);
    EXPECT_EQ(buffer.Committed(), 0);
}

namespace {
// The thread is stopped in this destructor, not left to the base class, because Run and the flag
// belong to the derived part, which is gone by the time the base destructor runs.
class WaitingThread : public CThread {
public:
    ~WaitingThread() override { Stop(kWaitMs); }
    uint32_t Run() override {
        started = true;
        while (!IsStopRequested(1000)) {
        }
        return 0;
    }
    // Written by the new thread and polled by the test's thread, hence atomic.
    std::atomic<bool> started{false};
};
} // namespace

TEST(HalvikThread, StartsOnceAndStopsCooperatively) {
    WaitingThread thread;
    ASSERT_EQ(thread.Start(), 1);
    const int sequence = thread.SequenceNumber();
    EXPECT_GT(sequence, 0);
    EXPECT_EQ(thread.Start(), 0);
    EXPECT_EQ(thread.SequenceNumber(), sequence);
    // Waiting for the flag makes sure that Stop meets a thread already inside Run, not one that
    // has yet to begin.
    ASSERT_TRUE(WaitUntil([&] { return thread.started.load(); }));
    EXPECT_EQ(thread.Stop(kWaitMs), 1);
    EXPECT_FALSE(thread.IsRunning());
    // With nothing running, Stop answers 0. The object can still be started again, and the new run
    // gets a higher sequence number.
    EXPECT_EQ(thread.Stop(kWaitMs), 0);
    ASSERT_EQ(thread.Start(), 1);
    EXPECT_GT(thread.SequenceNumber(), sequence);
}

TEST(HalvikSharedMemory, OpensOnlyWhatExistsAndLogsTheOutcome) {
    LogCapture log;
    // The process id keeps test runs going on at the same time from sharing a block.
    const std::string name = "/halvik-test-block-" + std::to_string(getpid());
    CSharedMemory missing;
    EXPECT_EQ(missing.Open(name.c_str()), 0);
    EXPECT_EQ(missing.Map(), nullptr);
    EXPECT_EQ(log.Count("打开" + name + "共享内存失败."), 1);
    EXPECT_EQ(log.Count("共享内存句柄为空，获取共享内存失败."), 1);

    // The slash and 127 letters make a name of 128 characters, which Open refuses.
    const std::string tooLong = "/" + std::string(127, 'x');
    EXPECT_EQ(missing.Open(tooLong.c_str()), 0);

    int fd = shm_open(name.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    CSharedMemory small;
    ASSERT_EQ(small.Open(name.c_str()), 1);
    // A second Open on an open object succeeds and only logs that it was open already.
    EXPECT_EQ(small.Open(name.c_str()), 1);
    EXPECT_EQ(log.Count("共享内存已经打开."), 1);
    // A block smaller than 164 bytes is not written past its end.
    EXPECT_EQ(small.Map(), nullptr);
    EXPECT_EQ(log.Count("获取共享内存为空."), 1);
    close(fd);
    // The name outlives the process unless it is unlinked. Objects that still hold the block open
    // are not disturbed by this.
    shm_unlink(name.c_str());
}

TEST(HalvikTexts, FormattedTextsAreCutAtTheirBuffers) {
    const std::string huge(50000, 'a');
    CTextBuffer text;
    text.Format("%s", huge.c_str());
    EXPECT_EQ(text.Length(), size_t(CTextBuffer::kScratchSize - 1));
    // Append is not held to the scratch size: the two letters follow the cut text, so the end
    // reads "abc", with the "a" being the last one kept.
    text.Append("bc", 2);
    EXPECT_EQ(std::string(text.Get()).substr(text.Length() - 3), "abc");
    EXPECT_EQ(Formatted("%s", huge.c_str()).size(), size_t(CVSOutputLogPrinter::kBufferSize - 1));
    EXPECT_EQ(Formatted("x=%d", 5), "x=5");
}

TEST(HalvikLog, LinesCarryTheLocalTimeAndEndWithCrLf) {
    LocalTimeGuard clock;
    const std::string base = TempFolder() + "/ImportantError";
    {
        clock.Set(2024, 3, 7, 14, 5, 9);
        CFileLogPrinter printer(base, CFileLogPrinter::kAppend | CFileLogPrinter::kWriteThrough);
        PrintTo(printer, "first %d", 1);
        clock.Set(2024, 3, 7, 14, 5, 10);
        PrintTo(printer, "second");
    }
    {
        // A printer opened again appends.
        CFileLogPrinter printer(base, CFileLogPrinter::kAppend);
        PrintTo(printer, "third");
        PrintTo(printer, "%s", std::string(50000, 'z').c_str());
    }
    const std::string all = ReadFile(base + ".log");
    // The third line repeats 14:05:10 because the clock stays where it was last set, also for the
    // second printer.
    const std::string expected = "[03-07 14:05:09]:first 1\r\n[03-07 14:05:10]:second\r\n[03-07 14:05:10]:third\r\n";
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(all.substr(0, expected.size()), expected);
    // The longest message fills the line buffer and no more.
    EXPECT_EQ(all.size() - expected.size(), 17u + CFileLogPrinter::kLineBufferSize - 1 + 2);
}

TEST(HalvikLog, ADailyFileChangesAtMidnight) {
    LocalTimeGuard clock;
    const std::string base = TempFolder() + "/Host";
    clock.Set(2024, 3, 7, 23, 59, 59);
    CFileLogPrinter printer(base, CFileLogPrinter::kAppend | CFileLogPrinter::kDaily);
    PrintTo(printer, "before");
    // The same printer stays open over the change of date, so the file has to be chosen when a
    // line is printed, not when the printer is made.
    clock.Set(2024, 3, 8, 0, 0, 1);
    PrintTo(printer, "after");
    EXPECT_EQ(ReadFile(base + ".2024-03-07.log"), "[03-07 23:59:59]:before\r\n");
    EXPECT_EQ(ReadFile(base + ".2024-03-08.log"), "[03-08 00:00:01]:after\r\n");
    EXPECT_EQ(printer.CurrentFileName(), base + ".2024-03-08.log");
}

TEST(HalvikLog, NumbersWithoutAPrinterWriteNothing) {
    LogCapture log;
    // A logger number without a printer returns 0 and drops the text, so the capture below holds
    // only "kept".
    EXPECT_EQ(LogTo(kReportLogger, 1, "%s", "lost"), 0);
    EXPECT_EQ(LogImportant(1, "%s", "kept"), 1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"kept"});
    EXPECT_EQ(CLogManager::ImportantBaseName("/opt/App"), "/opt/App/ImportantError");
    EXPECT_EQ(CLogManager::ImportantBaseName(""), "ImportantError");
}

TEST(HalvikClock, ElapsedTimesAreOneShorterAcrossTheWrap) {
    struct Case {
        uint32_t now, then, elapsed;
    };
    // Without a wrap this is the plain difference. Across it, unsigned subtraction would give 5 -
    // 0xFFFFFFFB = 10, but the expected value is (0xFFFFFFFF - 0xFFFFFFFB) + 5 = 4 + 5 = 9.
    const Case cases[] = {
        {60000, 0, 60000},
        {5, 0xFFFFFFFBu, 9},          // ten ticks across the wrap count nine
        {0, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Elapsed(c.now, c.then), c.elapsed) << c.now << " - " << c.then;
}
