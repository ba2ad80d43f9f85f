// The record-file library over temporary record drives: configuration storage, file naming,
// day and section lists, and replay of record files packet for packet.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Dorvalis/Dorvalis.h"
#include "Dorvalis/DorvalisRecordFormat.h"

namespace {

using Packet = std::vector<uint8_t>;
// Upper bound for the waits on other threads; they return as soon as their condition holds, so
// only a failing test takes this long.
constexpr auto kTimeout = std::chrono::seconds(10);

// Returns an empty string when no folder could be made. mkdtemp writes the final name into the
// pattern, which is why it is a local array and not a string literal.
std::string MakeTempFolder() {
    char pattern[] = "/tmp/dorvalis-test-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder ? folder : "";
}

// Gives each test its own empty configuration folder and record root, so no test sees files of
// another or of the user. As nothing is stored at first, the library works with its defaults,
// whose one drive "D:" is the folder "D" under root_.
class DorvalisTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = MakeTempFolder();
        root_ = MakeTempFolder();
        ASSERT_FALSE(home_.empty());
        ASSERT_FALSE(root_.empty());
        ::setenv("TARSEL_DORVALIS_HOME", home_.c_str(), 1);
        ::setenv("TARSEL_RECORD_ROOT", root_.c_str(), 1);
        // Called after both variables are set, so that the library cannot start out on the user's
        // own folders.
        DVL_InitDiskRecordInfo();
    }
    void TearDown() override {
        DVL_UnInitDiskRecordInfo();
        std::system(("rm -rf '" + home_ + "' '" + root_ + "'").c_str());
    }

    std::string home_;
    std::string root_;
};

// Builds a picture packet: a 32-byte head, then size bytes of fill. The head has the tag at byte
// 1, the payload size at 4 and the time stamp at 16, both lowest byte first, and hour, minute and
// second at 8 to 10. Second 36008 becomes 10, 0, 8.
Packet VideoPacket(bool key, int second, uint64_t stampMs, uint8_t fill, size_t size = 40) {
    Packet p(32 + size, fill);
    // Clears the fill from the head again, so that bytes not set below are zero and only the
    // payload carries the fill.
    std::memset(p.data(), 0, 32);
    std::memcpy(&p[1], key ? "0dc" : "1dc", 3);
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    p[8] = static_cast<uint8_t>(second / 3600);
    p[9] = static_cast<uint8_t>(second / 60 % 60);
    p[10] = static_cast<uint8_t>(second % 60);
    for (int i = 0; i < 8; ++i) p[16 + i] = static_cast<uint8_t>(stampMs >> (8 * i));
    return p;
}

// An audio packet has a fixed length of 180 bytes here and the tag "1wb" in place of a picture's
// "dc". It carries no time of day, so a section's start and end come from pictures alone.
Packet AudioPacket(uint8_t fill) {
    Packet p(180, fill);
    std::memset(p.data(), 0, 20);
    std::memcpy(&p[1], "1wb", 3);
    p[4] = 164;
    return p;
}

// Writes the file header and then the packets back to back, with no index or end mark. The stream
// closes on return, so the file is complete before the library opens it.
void WriteRecordFile(const std::string& path, const std::vector<Packet>& packets) {
    std::ofstream out(path, std::ios::binary);
    uint8_t header[dorvalis::kRecordHeaderSize];
    dorvalis::FillRecordHeader(header);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (const Packet& p : packets) out.write(reinterpret_cast<const char*>(p.data()), p.size());
}

void MakeFolders(const std::string& path) { std::system(("mkdir -p '" + path + "'").c_str()); }

// Threads of this process now: a replay's own thread leaves when the replay has ended.
int ThreadCount() {
    // Each entry of this folder is one thread; the names "." and ".." are left out. The result is
    // 0 when the folder cannot be opened.
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Polls until the number of threads is exactly count, which the caller takes before it starts a
// replay. False after the timeout.
bool WaitForThreads(int count) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (ThreadCount() != count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Ten seconds of a 5 fps stream starting at startSecond, a key frame every second and one audio
// packet after every picture.
std::vector<Packet> Section(int startSecond, uint8_t fill) {
    std::vector<Packet> packets;
    for (int i = 0; i < 50; ++i) {
        // Picture i carries second i / 5 and stamp 200 * i, so picture 40 is the key frame of
        // second 8 with stamp 8000, at index 80 because audio packets lie between. The remainder
        // wraps a section that runs past midnight to 00:00:00. The fill changes with i, so a lost
        // or swapped packet shows up in a comparison.
        packets.push_back(VideoPacket(i % 5 == 0, (startSecond + i / 5) % 86400, 200u * i, static_cast<uint8_t>(fill + i)));
        packets.push_back(AudioPacket(static_cast<uint8_t>(fill + i)));
    }
    return packets;
}

// Collects replayed packets.
struct Sink {
    // Guards packets, which the replay thread fills while the test thread waits and compares.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Packet> packets;

    static int CALLBACK OnPacket(long, long, long, unsigned char* packet, long, long, unsigned long length,
                                 void* user, long, long) {
        auto* sink = static_cast<Sink*>(user);
        std::lock_guard<std::mutex> lock(sink->mutex);
        // Copies the bytes, because the replay reads its next packet into the same buffer.
        sink->packets.emplace_back(packet, packet + length);
        sink->changed.notify_all();
        return 0;
    }
    // Waits for at least count packets, so a surplus packet does not end in a timeout; the tests
    // compare the exact number afterwards. False when they do not come in time.
    bool WaitForCount(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kTimeout, [&] { return packets.size() >= count; });
    }
};

TEST_F(DorvalisTest, WithoutAStoredConfigurationTheDefaultsAreRead) {
    DiskRecordConfig config;
    // Filled with a value that is no default, so a field the read leaves unwritten fails its check
    // below.
    std::memset(&config, 0xEE, sizeof config);
    ASSERT_EQ(DVL_ReadDiskConfigInfo(&config), 1);
    EXPECT_EQ(config.nRecordValue, 30);
    EXPECT_EQ(config.bySetting4, 1);
    EXPECT_EQ(config.nSetting8, 5);
    EXPECT_EQ(config.nSetting12, 5);
    EXPECT_EQ(std::u16string(config.szDrives[0]), u"D:");
    for (int i = 1; i < 26; ++i) EXPECT_EQ(config.szDrives[i][0], 0) << "drive " << i;
    EXPECT_EQ(config.nSetting328, 5);
    EXPECT_EQ(config.nSetting332, 0);
    EXPECT_EQ(std::u16string(config.szCodec), u"H264");
    EXPECT_EQ(config.nSetting356, 5);
    EXPECT_EQ(config.llSetting360, 0);
}

TEST_F(DorvalisTest, AStoredConfigurationIsReadBackByteForByte) {
    DiskRecordConfig written;
    auto* bytes = reinterpret_cast<uint8_t*>(&written);
    // Gives neighbouring bytes different values: 3, 10, 17 and so on up to 255 at byte 36, then 6
    // after the wrap. A shifted or dropped byte therefore breaks the comparison, and so does any
    // field the library would adjust on the way.
    for (size_t i = 0; i < sizeof written; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    ASSERT_EQ(DVL_WriteDiskConfigInfo(&written), 1);
    DiskRecordConfig read{};
    ASSERT_EQ(DVL_ReadDiskConfigInfo(&read), 1);
    EXPECT_EQ(std::memcmp(&written, &read, sizeof read), 0);
}

TEST_F(DorvalisTest, ACutOffConfigurationFileIsNotRead) {
    { std::ofstream(home_ + "/DiskRecordConfig.bin", std::ios::binary) << "short"; }
    DiskRecordConfig config;
    // Four of these bytes make the 0x5A5A5A5A expected below, which shows that nothing was copied
    // out of the short file.
    std::memset(&config, 0x5A, sizeof config);
    EXPECT_EQ(DVL_ReadDiskConfigInfo(&config), 0);
    EXPECT_EQ(config.nRecordValue, 0x5A5A5A5A) << "a failed read leaves the record alone";
}

TEST_F(DorvalisTest, FileNamesLieUnderTheFirstDriveByKeyAndDay) {
    char16_t path[kDvlPathCapacity];
    ASSERT_EQ(DVL_CreateRecordFileName(u"NVR01_3", path, DVL_FILE_RECORD, 3), 1);
    // Narrows each UTF-16 unit to a char, which keeps the text intact as long as the path is plain
    // ASCII.
    std::string text(path, path + std::char_traits<char16_t>::length(path));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    // A search from the end that may only match at position 0 is a test for the prefix.
    EXPECT_EQ(text.rfind(root_ + "/D/NVR01_3/" + day + "/", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 5), ".trec");

    // Pictures go to one folder per key, without a folder for the day.
    ASSERT_EQ(DVL_CreateRecordFileName(u"NVR01_3", path, DVL_FILE_PICTURE, 3), 1);
    text.assign(path, path + std::char_traits<char16_t>::length(path));
    EXPECT_EQ(text.rfind(root_ + "/D/NVR01_3/pictures/", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 4), ".jpg");

    EXPECT_EQ(DVL_CreateRecordFileName(u"NVR01_3", path, 1, 3), 0) << "unknown kind";
    EXPECT_EQ(DVL_CreateRecordFileName(u"", path, DVL_FILE_RECORD, 3), 0);
}

TEST_F(DorvalisTest, AKeyCannotLeadOutOfTheDriveFolder) {
    char16_t path[kDvlPathCapacity];
    // The call is expected to succeed: such a key is turned into a harmless folder name, not
    // refused. What counts is that no path component begins with two dots and that the path stays
    // under the drive folder.
    ASSERT_EQ(DVL_CreateRecordFileName(u"../../etc_1", path, DVL_FILE_RECORD, 1), 1);
    const std::string text(path, path + std::char_traits<char16_t>::length(path));
    EXPECT_EQ(text.find("/.."), std::string::npos) << text;
    EXPECT_EQ(text.rfind(root_ + "/D/", 0), 0u) << text;
}

TEST_F(DorvalisTest, DaysAndSectionsComeFromTheRecordFiles) {
    const std::string key = root_ + "/D/CAM7_0/";
    MakeFolders(key + "2026-12-16");
    MakeFolders(key + "2026-12-17");
    MakeFolders(key + "2026-12-18");  // no file: not a record day
    MakeFolders(key + "notaday");
    WriteRecordFile(key + "2026-12-17/100000.trec", Section(36000, 1));
    // Written after the later section and listed before it below, so the order must come from the
    // times and not from the order of creation.
    WriteRecordFile(key + "2026-12-17/083000.trec", Section(30600, 2));
    // Starts at 23:59:55, so pictures 25 to 49 carry 00:00:00 to 00:00:04. The end must not be
    // taken from them, or it would lie before the start.
    WriteRecordFile(key + "2026-12-16/235955.trec", Section(86395, 3));
    { std::ofstream(key + "2026-12-17/000000.trec", std::ios::binary) << "not a record file"; }

    RecordDayList days{};
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM7_0", &days), 1);
    ASSERT_EQ(days.nCount, 2);
    EXPECT_EQ(days.days[0].wYear, 2026);
    EXPECT_EQ(days.days[0].byDay, 16);
    EXPECT_EQ(days.days[1].byMonth, 12);
    EXPECT_EQ(days.days[1].byDay, 17);

    RecordSectionList sections{};
    // A count that no answer can have shows that the call sets the field itself.
    sections.nCount = -1;
    const DVL_DATE day17{2026, 12, 17};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM7_0", &day17, &sections), 1);
    ASSERT_EQ(sections.nCount, 2);
    EXPECT_EQ(sections.sections[0].start.wHour, 8);
    EXPECT_EQ(sections.sections[0].start.byMinute, 30);
    // Fifty pictures at five a second end in second 9 of the section, so 08:30:00 runs to
    // 08:30:09.
    EXPECT_EQ(sections.sections[0].end.bySecond, 9);
    EXPECT_EQ(sections.sections[1].start.wHour, 10);
    EXPECT_EQ(sections.sections[1].end.bySecond, 9);

    const DVL_DATE day16{2026, 12, 16};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM7_0", &day16, &sections), 1);
    ASSERT_EQ(sections.nCount, 1);
    EXPECT_EQ(sections.sections[0].end.wHour, 23) << "a file past midnight ends the day";
    EXPECT_EQ(sections.sections[0].end.byMinute, 59);
    EXPECT_EQ(sections.sections[0].end.bySecond, 59);

    RecordDayList none{};
    // A key without any folder is a successful answer with no days, not a failure.
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM8_0", &none), 1);
    EXPECT_EQ(none.nCount, 0);
}

// Days are gathered over every drive: a day on two drives is one day, a day on the second drive
// alone is one too.
TEST_F(DorvalisTest, DaysOnSeveralDrivesAreListedOnce) {
    DiskRecordConfig config{};
    ASSERT_EQ(DVL_ReadDiskConfigInfo(&config), 1);
    // Only the drive entries are replaced, the other settings stay as read. The zeros also
    // terminate the two entries written next and leave the remaining ones empty, which means no
    // drive.
    std::memset(config.szDrives, 0, sizeof config.szDrives);
    config.szDrives[0][0] = u'D';
    config.szDrives[0][1] = u':';
    config.szDrives[1][0] = u'E';
    config.szDrives[1][1] = u':';
    ASSERT_EQ(DVL_WriteDiskConfigInfo(&config), 1);
    MakeFolders(root_ + "/D/CAM7_0/2026-12-16");
    WriteRecordFile(root_ + "/D/CAM7_0/2026-12-16/100000.trec", Section(36000, 1));
    MakeFolders(root_ + "/E/CAM7_0/2026-12-16");
    WriteRecordFile(root_ + "/E/CAM7_0/2026-12-16/110000.trec", Section(39600, 2));
    MakeFolders(root_ + "/E/CAM7_0/2026-12-15");
    WriteRecordFile(root_ + "/E/CAM7_0/2026-12-15/110000.trec", Section(39600, 3));
    MakeFolders(root_ + "/E/CAM7_0/2026-12-14");  // no file: no day

    RecordDayList days{};
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM7_0", &days), 1);
    // Day 16 lies on both drives and counts once, day 15 on the second drive sorts before it, and
    // day 14 has no file.
    ASSERT_EQ(days.nCount, 2);
    EXPECT_EQ(days.days[0].byDay, 15);
    EXPECT_EQ(days.days[1].byDay, 16);

    RecordSectionList sections{};
    const DVL_DATE day16{2026, 12, 16};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM7_0", &day16, &sections), 1);
    EXPECT_EQ(sections.nCount, 2) << "the day's files of both drives";
}

TEST_F(DorvalisTest, APacketCutOffAtTheEndNeitherEndsTheSectionNorIsReplayed) {
    const std::string folder = root_ + "/D/CAM7_0/2026-12-17";
    MakeFolders(folder);
    std::vector<Packet> packets = Section(36000, 10);
    // Its time is 10:00:30, so counting it by its head alone would move the section's end from
    // second 9 to second 30.
    Packet cut = VideoPacket(true, 36030, 30000, 0x44, 400);
    // The head still announces 400 bytes of payload, but only 100 follow.
    cut.resize(32 + 100);  // a recording still being written stops mid-packet
    packets.push_back(cut);
    WriteRecordFile(folder + "/100000.trec", packets);

    RecordSectionList sections{};
    const DVL_DATE day{2026, 12, 17};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM7_0", &day, &sections), 1);
    ASSERT_EQ(sections.nCount, 1);
    EXPECT_EQ(sections.sections[0].end.wHour, 10);
    EXPECT_EQ(sections.sections[0].end.byMinute, 0);
    EXPECT_EQ(sections.sections[0].end.bySecond, 9) << "the last whole picture";

    // From the key frame of second 8 (picture 40) to the last whole packet, then the next file:
    // once its packets have come, the reader is past the cut one.
    const std::vector<Packet> next = Section(36010, 0x90);
    // Written only after the section query above, which expects a single section.
    WriteRecordFile(folder + "/100010.trec", next);
    Sink sink;
    const DVL_TIME time{10, 0, 8};
    ASSERT_EQ(DVL_StartRePlay(u"CAM7_0", &day, &time, 0, 0, &Sink::OnPacket, &sink), 1);
    // Four times normal speed keeps the test short. The last picture is due 1800 ms into the first
    // file plus 9800 ms into the next, so 11600 ms of stream take about 2.9 seconds.
    ASSERT_EQ(DVL_SetSpeed(u"CAM7_0", 4), 1);
    // Leaves out the cut packet at the end: 20 packets of the first file and 100 of the next are
    // due.
    std::vector<Packet> expected(packets.begin() + 80, packets.end() - 1);
    expected.insert(expected.end(), next.begin(), next.end());
    ASSERT_TRUE(sink.WaitForCount(expected.size()));
    DVL_StopRePlay(u"CAM7_0");
    // The stop does not wait for the replay thread, so the packets are read under the lock even
    // now.
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.packets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sink.packets[i], expected[i]) << "packet " << i;
}

// The same start as above with two whole files: nothing before the key frame, no packet lost
// between the files, and each packet unchanged.
TEST_F(DorvalisTest, ReplayDeliversEveryPacketFromTheKeyFrameOfTheAskedTime) {
    const std::string folder = root_ + "/D/CAM7_0/2026-12-17";
    MakeFolders(folder);
    const std::vector<Packet> first = Section(36000, 10);
    const std::vector<Packet> second = Section(36010, 90);
    WriteRecordFile(folder + "/100000.trec", first);
    WriteRecordFile(folder + "/100010.trec", second);

    Sink sink;
    const DVL_DATE day{2026, 12, 17};
    const DVL_TIME time{10, 0, 8};
    ASSERT_EQ(DVL_StartRePlay(u"CAM7_0", &day, &time, 0, 0, &Sink::OnPacket, &sink), 1);
    ASSERT_EQ(DVL_SetSpeed(u"CAM7_0", 4), 1);
    // From the key frame of second 8 (picture 40) to the end of the next file.
    std::vector<Packet> expected(first.begin() + 80, first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_TRUE(sink.WaitForCount(expected.size()));
    DVL_StopRePlay(u"CAM7_0");
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.packets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sink.packets[i], expected[i]) << "packet " << i;
}

// Holds the replay thread inside its callback and then pauses and stops the replay from the test
// thread. A control call that waited for the callback would hang here, since the callback is
// released only after the stop has returned.
TEST_F(DorvalisTest, PauseHoldsTheReplayAndStopDoesNotWaitForABlockedCallback) {
    const std::string folder = root_ + "/D/CAM7_0/2026-12-17";
    MakeFolders(folder);
    WriteRecordFile(folder + "/100000.trec", Section(36000, 10));

    struct Blocking {
        std::atomic<int> calls{0};
        std::atomic<bool> release{false};
        static int CALLBACK OnPacket(long, long, long, unsigned char*, long, long, unsigned long, void* user,
                                     long, long) {
            auto* self = static_cast<Blocking*>(user);
            // Counted before the loop, so the test can see that the thread has arrived and is
            // being held.
            ++self->calls;
            while (!self->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        }
    };
    static Blocking blocking;  // outlives the detached replay thread
    const DVL_DATE day{2026, 12, 17};
    const DVL_TIME time{10, 0, 0};
    // Taken before the start, so that coming back to this number means the replay's thread has
    // gone.
    const int threads = ThreadCount();
    ASSERT_EQ(DVL_StartRePlay(u"CAM7_0", &day, &time, 0, 0, &Blocking::OnPacket, &blocking), 1);
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (blocking.calls == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The loop above also ends at the deadline, so this is where a callback that never came fails
    // the test. It is exactly one, because the thread cannot go on to the next packet.
    ASSERT_EQ(blocking.calls, 1);
    EXPECT_EQ(DVL_SingleFrame(u"CAM7_0", -1), 1);
    EXPECT_EQ(DVL_StopRePlay(u"CAM7_0"), 1) << "returns while the callback is held";
    // Once let go, the thread finds the stop flag before its next packet and ends without another
    // call.
    blocking.release = true;
    ASSERT_TRUE(WaitForThreads(threads)) << "the stopped replay's thread ends";
    EXPECT_EQ(blocking.calls, 1) << "nothing after the stop";
    // The first stop took the replay out of the table, so a second one finds nothing and returns
    // 0.
    EXPECT_EQ(DVL_StopRePlay(u"CAM7_0"), 0);
    EXPECT_EQ(DVL_SetSpeed(u"CAM7_0", 1), 0) << "accepted without a replay";
    EXPECT_EQ(DVL_SingleFrame(u"CAM7_0", 0), 0);
}

} // namespace
