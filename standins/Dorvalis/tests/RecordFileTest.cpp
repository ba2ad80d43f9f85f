// Corrupt record files: the section scan and the replay take any bytes without reading past a
// packet, without taking times that are none, and without stalling on a corrupt time stamp; day
// folders that name no real date are no days of recordings. Built with AddressSanitizer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Dorvalis/Dorvalis.h"
#include "Dorvalis/DorvalisRecordFormat.h"
#include "RecordFileCheck.h"

namespace {

using Packet = std::vector<uint8_t>;
using dorvalis::ReplaySchedule;

// Builds a picture packet with the head layout the reader expects: tag at byte 1, payload size at
// 4, time of day at 8 to 10, stamp at 16. The time is stored unchecked, so the tests can write an
// hour 24 or a second 60.
Packet Video(bool key, int h, int m, int s, uint64_t stampMs, size_t payload = 40) {
    Packet p(32 + payload, 0x5A);
    std::memset(p.data(), 0, 32);
    std::memcpy(&p[1], key ? "0dc" : "1dc", 3);
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(payload >> (8 * i));
    p[8] = static_cast<uint8_t>(h);
    p[9] = static_cast<uint8_t>(m);
    p[10] = static_cast<uint8_t>(s);
    for (int i = 0; i < 8; ++i) p[16 + i] = static_cast<uint8_t>(stampMs >> (8 * i));
    return p;
}

Packet Audio() {
    Packet p(180, 0x33);
    std::memset(p.data(), 0, 8);
    std::memcpy(&p[1], "1wb", 3);
    return p;
}

// The image of a record file in memory: the header, then the packets back to back. With no packets
// it is a file of the header alone.
std::vector<uint8_t> File(const std::vector<Packet>& packets) {
    std::vector<uint8_t> bytes(dorvalis::kRecordHeaderSize);
    uint8_t header[dorvalis::kRecordHeaderSize];
    dorvalis::FillRecordHeader(header);
    std::memcpy(bytes.data(), header, sizeof header);
    for (const Packet& p : packets) bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

// Ten seconds at 5 pictures a second from 10:00:00, a key frame every second.
std::vector<Packet> Section() {
    std::vector<Packet> packets;
    for (int i = 0; i < 50; ++i) {
        // The last picture is number 49, at 10:00:09 with stamp 9800.
        packets.push_back(Video(i % 5 == 0, 10, 0, i / 5, 200u * i));
        packets.push_back(Audio());
    }
    return packets;
}

// Runs the section scan over bytes in memory, so that a damaged file needs no disk. False when the
// scan finds no usable time.
bool Scan(const std::vector<uint8_t>& bytes, int* start, int* end) {
    dorvalis::MemorySource source(bytes.data(), bytes.size());
    return dorvalis::ScanTimes(source, start, end);
}

// Each case breaks a different part of the format, and the check has to come back with true for
// all of them. A read past the buffer would be reported by AddressSanitizer instead of passing
// unnoticed.
TEST(DorvalisRecordFile, CorruptFilesAreTakenWithoutHarm) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.emplace_back("empty", std::vector<uint8_t>{});
    cases.emplace_back("header only", File({}));
    std::vector<uint8_t> wrongMagic = File(Section());
    // One wrong byte at the front is enough for the bytes not to count as a record file.
    wrongMagic[0] = 'X';
    cases.emplace_back("not a record file", wrongMagic);
    std::vector<uint8_t> cut = File(Section());
    // The last packet is audio, so 173 of its 180 bytes are left.
    cut.resize(cut.size() - 7);
    cases.emplace_back("cut in a packet", cut);
    Packet huge = Video(true, 10, 0, 0, 0);
    huge[7] = 0xFF;  // announces 4 GB
    cases.emplace_back("a length far past the file", File({huge}));
    // The packet is its 32-byte head alone; a whole picture follows, so the reader also has to
    // find the next packet.
    Packet tiny = Video(true, 10, 0, 0, 0, 0);
    cases.emplace_back("a picture without payload", File({tiny, Video(true, 10, 0, 1, 1000)}));
    std::vector<uint8_t> headBytes = File({});
    // Six bytes: the tag is there, but only two of the four size bytes.
    headBytes.insert(headBytes.end(), {0, '0', 'd', 'c', 5, 0});
    cases.emplace_back("a head cut short", headBytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_TRUE(dorvalis::CheckRecordFile(c.second.data(), c.second.size()));
    }
}

// A packet is read whole whatever its size, and one whose size runs past the end of the file is
// refused without a buffer of the size it claims: a corrupt size costs no 16 MB.
TEST(DorvalisRecordFile, APacketIsReadWholeAndAClaimedSizePastTheEndCostsNoBuffer) {
    struct Case {
        const char* what;
        size_t payload;
        size_t cutTo;  // bytes of the packet that reach the file
        bool read;
    };
    const Case cases[] = {
        {"small", 40, SIZE_MAX, true},
        {"larger than a read step", 200000, SIZE_MAX, true},
        {"cut off", 200000, 150000, false},
        {"the largest size claimed in a short file", dorvalis::kLargestPacket - 32, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // For the largest claim the packet is built with only 40 bytes of payload, so the test
        // itself does not allocate what it wants the reader to avoid. The next line then writes
        // the claimed size into the head.
        Packet video = Video(true, 10, 0, 0, 0, c.payload < 300000 ? c.payload : 40);
        for (int i = 0; i < 4; ++i) video[4 + i] = static_cast<uint8_t>(c.payload >> (8 * i));
        for (size_t i = 32; i < video.size(); ++i) video[i] = static_cast<uint8_t>(i * 7);
        // SIZE_MAX is larger than any packet, so those cases are not cut.
        if (c.cutTo < video.size()) video.resize(c.cutTo);
        const std::vector<uint8_t> bytes = File({video});
        dorvalis::MemorySource source(bytes.data(), bytes.size());
        ASSERT_TRUE(dorvalis::ReadRecordHeader(source));
        std::vector<uint8_t> packet;
        EXPECT_EQ(dorvalis::ReadPacket(source, packet), c.read);
        if (c.read) {
            EXPECT_EQ(packet, video);
        } else {
            // The buffer may exceed the file by two steps of 64 KiB, 131072 bytes, and no more.
            // Reserving the claimed size up front would go far beyond that in the last case.
            EXPECT_LT(packet.capacity(), bytes.size() + (64u << 10) * 2);
        }
    }
}

// An impossible time of day is passed over and the nearest valid picture gives the section's start
// or end. With 24:00:00 first, the start is 10:00:01, which is 36001. By plain arithmetic 9:59:60
// would be 36000, yet it does not move the start.
TEST(DorvalisRecordFile, TimesThatAreNoneAreNotSectionTimes) {
    struct Case {
        const char* what;
        std::vector<Packet> packets;
        bool listed;
        int start;
        int end;
    };
    const Case cases[] = {
        {"hour 24 first", {Video(true, 24, 0, 0, 0), Video(true, 10, 0, 1, 1000), Video(false, 10, 0, 2, 2000)},
         true, 36001, 36002},
        {"minute 60 last", {Video(true, 10, 0, 1, 0), Video(false, 10, 0, 2, 1000), Video(false, 10, 60, 0, 2000)},
         true, 36001, 36002},
        {"second 60 between", {Video(true, 10, 0, 1, 0), Video(false, 9, 59, 60, 1000), Video(false, 10, 0, 3, 2000)},
         true, 36001, 36003},
        {"none at all", {Video(true, 200, 0, 0, 0), Video(false, 0, 99, 0, 40)}, false, 0, 0},
        {"the whole day", {Video(true, 0, 0, 0, 0), Video(false, 23, 59, 59, 40)}, true, 0, 86399},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values no scan can return, so a result that was not written fails the comparison.
        int start = -7, end = -7;
        const std::vector<uint8_t> bytes = File(c.packets);
        ASSERT_EQ(Scan(bytes, &start, &end), c.listed);
        if (c.listed) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
        }
        EXPECT_TRUE(dorvalis::CheckRecordFile(bytes.data(), bytes.size()));
    }
}

// A stamp that jumps hours ahead or back does not hold the replay: the next picture follows one
// frame after the present.
TEST(DorvalisRecordFile, ACorruptStampJumpIsNotWaitedFor) {
    struct Case {
        const char* what;
        std::vector<uint64_t> stamps;
        std::vector<double> dues;
    };
    // In the second case the jump lies more than 2000 ms ahead of 200, so the picture is due at
    // 200 + 40 = 240 and the base moves along: the next stamp, 200 later, gives 440. In the third,
    // stamp 100 would be due at -4900, behind 200, and is handled alike. The last gap is 1700 ms,
    // within the limit, and is kept.
    const Case cases[] = {
        {"steady", {0, 200, 400}, {0, 200, 400}},
        {"ten hours ahead", {0, 200, 36000000, 36000200}, {0, 200, 240, 440}},
        {"back", {5000, 5200, 100, 300}, {0, 200, 240, 440}},
        {"a gap that may be real", {0, 200, 1900}, {0, 200, 1900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaySchedule schedule(0);
        schedule.BeginFile();
        double clock = 0;
        for (size_t i = 0; i < c.stamps.size(); ++i) {
            double due = -5;
            // Only the first picture is a key frame, which is enough to begin; from then on Take
            // accepts the others as well.
            ASSERT_TRUE(schedule.Take(Video(i == 0, 10, 0, 0, c.stamps[i]), clock, &due));
            EXPECT_DOUBLE_EQ(due, c.dues[i]) << "picture " << i;
            // Stands in for the wait of a real replay, after which the clock has reached the due
            // time.
            clock = std::max(clock, due);
        }
    }
}

// Points the library at folders below one temporary root. They do not exist yet: Write makes the
// record folders, and without a stored configuration the default drive "D" is used.
class DorvalisFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/dorvalis-record-XXXXXX";
        const char* folder = ::mkdtemp(pattern);
        // Has to come before the assignment, since a string cannot be built from a null pointer.
        ASSERT_NE(folder, nullptr);
        root_ = folder;
        ::setenv("TARSEL_DORVALIS_HOME", (root_ + "/home").c_str(), 1);
        ::setenv("TARSEL_RECORD_ROOT", (root_ + "/records").c_str(), 1);
        DVL_InitDiskRecordInfo();
    }
    void TearDown() override {
        DVL_UnInitDiskRecordInfo();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    // Puts one record file into the folder of a day, whatever the day's name is. The stream is a
    // temporary that closes at the end of its statement, so the file is complete on return.
    void Write(const std::string& day, const std::vector<Packet>& packets) {
        const std::string folder = root_ + "/records/D/CAM9_0/" + day;
        std::system(("mkdir -p '" + folder + "'").c_str());
        const std::vector<uint8_t> bytes = File(packets);
        std::ofstream(folder + "/100000.trec", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string root_;
};

TEST_F(DorvalisFolders, DayFoldersThatNameNoRealDateAreSkipped) {
    // Each folder holds a good record file, so only its name can rule it out: a day or month that
    // does not exist, a one-digit month, a trailing letter, a year before 1970. 2024 is a leap
    // year, so its 29 February counts.
    for (const char* folder : {"2026-02-30", "2026-13-01", "2026-00-10", "2026-1-01", "2026-12-17x", "1969-12-31",
                               "2024-02-29", "2026-12-17"})
        Write(folder, Section());
    RecordDayList days{};
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM9_0", &days), 1);
    ASSERT_EQ(days.nCount, 2);
    EXPECT_EQ(days.days[0].wYear, 2024);
    EXPECT_EQ(days.days[0].byDay, 29);
    EXPECT_EQ(days.days[1].byMonth, 12);
}

// Counts the packets of a replay; the count is changed and read under the mutex because the
// callback runs on the replay's thread.
struct Collected {
    std::mutex mutex;
    std::condition_variable changed;
    size_t count = 0;
    static int CALLBACK OnPacket(long, long, long, unsigned char*, long, long, unsigned long, void* user, long, long) {
        auto* self = static_cast<Collected*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->count;
        self->changed.notify_all();
        return 0;
    }
};

// A replay through a stamp that jumps ten hours ahead delivers the file's pictures without waiting
// the ten hours.
TEST_F(DorvalisFolders, AReplayGoesOnPastACorruptStamp) {
    std::vector<Packet> packets;
    // Pictures 0 to 4 have stamps 0 to 160, picture 5 jumps to 36000200. It is rescheduled to 160
    // + 40 = 200 and the rest follow at 40 ms, so the last is due at 360.
    for (int i = 0; i < 10; ++i) packets.push_back(Video(i % 5 == 0, 10, 0, i / 5, i < 5 ? 40u * i : 36000000u + 40u * i));
    Write("2026-12-17", packets);
    static Collected collected;  // outlives the replay thread
    const DVL_DATE day{2026, 12, 17};
    const DVL_TIME time{10, 0, 0};
    ASSERT_EQ(DVL_StartRePlay(u"CAM9_0", &day, &time, 0, 0, &Collected::OnPacket, &collected), 1);
    std::unique_lock<std::mutex> lock(collected.mutex);
    // The wait gives up the mutex while it sleeps, which lets the callback count.
    EXPECT_TRUE(collected.changed.wait_for(lock, std::chrono::seconds(10), [] { return collected.count == 10; }))
        << collected.count << " pictures";
    // Released before the stop, so a callback still running is not held up by this thread.
    lock.unlock();
    DVL_StopRePlay(u"CAM9_0");
}

} // namespace
