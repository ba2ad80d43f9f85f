// Local recording and the record-disk settings through the exports: what Pembrook records into
// the file Ostrel names is what the record-file library lists and replays.
#include "StreamTestSupport.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Dorvalis/Dorvalis.h"

namespace stream_test {
namespace {

// Yields -1 when the file cannot be examined, so a path that does not exist yet compares as
// smaller than any threshold and a polling caller simply goes on waiting.
long FileSize(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// The access units of a sample clip, in order.
std::vector<std::string> ClipUnits(const std::string& name) {
    // Units are cut out of the clip by its index, a text file of the same name plus ".idx" with
    // one "offset size" pair per line. Blank lines and lines starting with '#' are skipped.
    // Without an index the result is empty, so a caller has to check for that before it indexes or
    // takes a modulo of the size.
    const std::string path = std::string(TARSEL_MEDIA_DIR) + "/" + name;
    std::ifstream data(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    std::ifstream index(path + ".idx");
    std::vector<std::string> units;
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        size_t offset = 0, size = 0;
        fields >> offset >> size;
        // A line "100 40" yields the 40 bytes from offset 100. The offset must lie within the
        // clip, since substr throws std::out_of_range beyond its end, while a size running past
        // the end is cut short.
        units.push_back(bytes.substr(offset, size));
    }
    return units;
}

// Collects replayed packets in order of arrival. The callback is static and finds its sink through
// the user pointer, so a sink has to outlive the replay it was given to: the tests stop the replay
// before the sink leaves scope. The mutex covers the packets because the test polls them while the
// replay is still appending.
struct ReplaySink {
    std::mutex mutex;
    std::vector<Packet> packets;
    static int CALLBACK OnPacket(long, long, long, unsigned char* packet, long, long, unsigned long length,
                                 void* user, long, long) {
        auto* sink = static_cast<ReplaySink*>(user);
        std::lock_guard<std::mutex> lock(sink->mutex);
        // The bytes are copied out here, so the comparison made after the replay does not depend
        // on what becomes of the buffer passed in.
        sink->packets.emplace_back(packet, packet + length);
        return 0;
    }
    // Takes the mutex itself and must not be called by a thread that already holds it, as
    // std::mutex is not recursive. That is why the test reads packets.size() directly once it has
    // locked the sink.
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return packets.size();
    }
};

class Recording : public StreamFixture {
protected:
    void SetUp() override { StartOstrel(false); }
};

TEST_F(Recording, ARecordingIsListedAndReadBackPacketForPacket) {
    const size_t before = pembrook::WrittenRecordFiles().size();  // of earlier tests in this process
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1) << "nobody watches: opened for it";
    EXPECT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 0) << "already recording";
    ASSERT_TRUE(WaitUntil([&] { return pembrook::WrittenRecordFiles().size() > before; }));
    // The list of written files grows over the whole process, so the old size is the index of the
    // first file written since. With two earlier files, this test's file is entry 2.
    const std::string path = pembrook::WrittenRecordFiles()[before];
    // rfind with position 0 can match at the start alone, which makes this a prefix test. The
    // folder is the device id and the channel joined by an underscore, and the same "CAM01_0" is
    // the name the record-file library is asked for below.
    EXPECT_EQ(path.rfind(folder_ + "/records/D/CAM01_0/", 0), 0u) << path;
    ASSERT_TRUE(WaitUntil([&] { return FileSize(path) > 80000; })) << "about a second and a half of stream";
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 1);
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0) << "no window kept the stream";
    // The second stop finds no recording under this key, which shows that the first one removed
    // the entry and did not just halt the writing.
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 0);

    // Read after the stop, so that the file no longer grows. This one reading is the reference for
    // the section times, the replay and the clip comparison below.
    const std::vector<Packet> recorded = ReadRecordFile(path);
    ASSERT_GT(recorded.size(), 30u);
    RecordDayList days{};
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM01_0", &days), 1);
    ASSERT_EQ(days.nCount, 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // localtime_r counts years from 1900 and months from 0, the library uses calendar values: 126
    // and 11 have to come back as 2026 and 12.
    EXPECT_EQ(days.days[0].wYear, local.tm_year + 1900);
    EXPECT_EQ(days.days[0].byMonth, local.tm_mon + 1);
    RecordSectionList sections{};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM01_0", &days.days[0], &sections), 1);
    ASSERT_EQ(sections.nCount, 1);
    const DVL_SECTION section = sections.sections[0];
    // Bytes 8, 9 and 10 of a recorded packet hold its hour, minute and second. The section has to
    // start at the time of the file's first packet, not at the time the recording was asked for.
    EXPECT_EQ(section.start.wHour, recorded.front()[8]);
    EXPECT_EQ(section.start.byMinute, recorded.front()[9]);
    EXPECT_EQ(section.start.bySecond, recorded.front()[10]);

    ReplaySink sink;
    // Starting at the section's own first second makes the replay cover the whole file, which the
    // packet-for-packet comparison relies on.
    const DVL_TIME start{section.start.wHour, section.start.byMinute, section.start.bySecond};
    ASSERT_EQ(DVL_StartRePlay(u"CAM01_0", &days.days[0], &start, 0, 0, &ReplaySink::OnPacket, &sink), 1);
    DVL_SetSpeed(u"CAM01_0", 4);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() >= recorded.size(); }));
    // The replay is stopped before the lock is taken. The other way round, a callback in progress
    // could be waiting for the mutex while the stop is waiting for the callback.
    DVL_StopRePlay(u"CAM01_0");
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.packets.size(), recorded.size());
    EXPECT_TRUE(sink.packets == recorded) << "replayed packets differ from the file";

    // What was recorded is the device's sub stream from a key frame on, with its sound.
    const std::vector<std::string> units = ClipUnits("d1_h264.h264");
    ASSERT_FALSE(units.empty());
    // Bytes 1 to 3 of a packet are its tag. "0dc" marks this H.264 picture and "1wb" marks sound;
    // the H.265 recording further down begins with "2dc".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&recorded.front()[1]), 3), "0dc");
    // The number of units stands for "not found" and is what the assertion after the loop rejects.
    // The picture's data begins at byte 32, so a packet of 5032 bytes is compared with a unit of
    // 5000. If the clip held the same picture twice, the later index would be kept.
    size_t unit = units.size();
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == std::string(recorded.front().begin() + 32, recorded.front().end())) unit = i;
    }
    ASSERT_LT(unit, units.size()) << "the first picture is one of the clip's";
    int audio = 0;
    // Sound packets are counted and passed over without moving on in the clip. Each picture must
    // equal the next unit, so a lost, repeated or swapped picture fails at once. The modulo
    // follows the device's looping clip: with 50 units, unit 49 is followed by unit 0.
    for (const Packet& packet : recorded) {
        if (std::memcmp(&packet[1], "1wb", 3) == 0) {
            EXPECT_EQ(packet.size(), 180u);
            ++audio;
            continue;
        }
        ASSERT_EQ(std::string(packet.begin() + 32, packet.end()), units[unit]) << "unit " << unit;
        unit = (unit + 1) % units.size();
    }
    EXPECT_GT(audio, 0);
}

TEST_F(Recording, TheRecordFileNameNeverRunsPastItsBuffer) {
    // The part "/records/D/CAM02_0/" alone takes 19 characters, and the test folder in front and
    // the file name behind come on top, so 24 cannot hold the path.
    pembrook::SetRecordNameCapacity(24);  // far shorter than any record path here
    const int before = pembrook::RecordNameRequests();
    const size_t files = pembrook::WrittenRecordFiles().size();
    ASSERT_EQ(OSTREL_StartRecord("CAM02", 0, 1, nullptr, nullptr), 1);
    // Two further requests mean that Pembrook asked again after being given no name, so the
    // overrun check covers a repeated attempt too. The recording stays registered meanwhile, which
    // is why the stop below still returns 1.
    ASSERT_TRUE(WaitUntil([&] { return pembrook::RecordNameRequests() >= before + 2; }));
    EXPECT_EQ(pembrook::RecordNameOverruns(), 0);
    EXPECT_EQ(pembrook::WrittenRecordFiles().size(), files) << "a name that does not fit is not given";
    EXPECT_EQ(OSTREL_StopRecord("CAM02", 0, 1), 1);
    // The capacity is a setting of the simulated platform, not of this recording, and is put back
    // so that later recordings get their names again.
    pembrook::SetRecordNameCapacity(520);
}

TEST_F(Recording, ARefusedRecordingOpenLeavesNothingRegistered) {
    // The refusal is used up by the first start below. The stop then returns 0 because no entry
    // was left behind, and the last start succeeds for the same reason: a leftover entry would
    // make it answer 0 as already recording.
    pembrook::RefuseNextCall(0);
    EXPECT_EQ(OSTREL_StartRecord("CAM01", 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(OSTREL_StartRecord("", 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 0), 0);
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 0, nullptr, nullptr), 1);
}

_RECORDDISKINFO Settings(std::initializer_list<std::pair<int, const char*>> drives, int32_t first, const char* codec) {
    _RECORDDISKINFO info;
    // Zeroing comes first because the results are compared with memcmp, which also sees padding
    // between the fields, unused drive slots and the bytes behind each string's end.
    std::memset(&info, 0, sizeof info);
    info.nRecordValue = first;
    info.bySetting4 = 0;
    info.nSetting8 = 7;
    info.nSetting12 = -9;
    // Each pair names a slot and its text, so drives can be placed with gaps: {4, "E:"} fills slot
    // 4 and leaves 1 to 3 empty. snprintf cuts a text that is too long for one slot and still
    // terminates it.
    for (const auto& drive : drives) std::snprintf(info.szDrives[drive.first], sizeof info.szDrives[0], "%s", drive.second);
    info.nSetting172 = 11;
    info.nSetting176 = 2;
    std::strncpy(info.szCodec, codec, 11);
    info.nSetting192 = 8;
    info.llSetting200 = 0x123456789ALL;
    return info;
}

TEST_F(Recording, DiskSettingsRoundTripByteForByte) {
    _RECORDDISKINFO defaults;
    // The non-zero fill shows that the read itself supplies the defaults: an empty second drive
    // slot, for instance, must have been cleared and cannot be left over from the caller.
    std::memset(&defaults, 0x77, sizeof defaults);
    ASSERT_EQ(OSTREL_ReadDiskConfigInfo(&defaults), 1) << "without stored settings the defaults";
    EXPECT_EQ(defaults.nRecordValue, 30);
    EXPECT_STREQ(defaults.szDrives[0], "D:");
    EXPECT_EQ(defaults.szDrives[1][0], 0);
    EXPECT_STREQ(defaults.szCodec, "H264");

    // The cases cover drives with gaps up to slot 25, neighbouring slots with longer texts, and
    // settings that are empty throughout. In the last one the stored 0 must come back as 0 and not
    // be replaced by the default 30.
    const _RECORDDISKINFO cases[] = {
        Settings({{0, "C:"}, {4, "E:"}, {25, "Z:"}}, 45, "H265"),
        Settings({{0, "ABCD:"}, {1, "EFGH:"}}, 1, "H264"),
        Settings({}, 0, ""),
    };
    for (const _RECORDDISKINFO& written : cases) {
        // The export takes a non-const pointer, so it is given a copy and the table entry stays
        // the untouched reference for the comparison.
        _RECORDDISKINFO copy = written;
        ASSERT_EQ(OSTREL_WriteDiskConfigInfo(&copy), 1);
        _RECORDDISKINFO read;
        std::memset(&read, 0, sizeof read);
        ASSERT_EQ(OSTREL_ReadDiskConfigInfo(&read), 1);
        EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0) << "drive 0 \"" << written.szDrives[0] << "\"";
    }
}

TEST_F(Recording, TheFirstSettingGoesToThePlatformAndAnUnreadableStoreLeavesTheDefaults) {
    _RECORDDISKINFO settings = Settings({{0, "D:"}}, 45, "H264");
    ASSERT_EQ(OSTREL_WriteDiskConfigInfo(&settings), 1);
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    // StartRecord can return before the platform has been told to record, so the call log is
    // polled before its arguments are looked at. They are logged as text, hence the comparison
    // with "45".
    ASSERT_TRUE(WaitUntil([] { return CountCalls("IPNC_StartVideoRecord") == 1; }));
    for (const auto& call : pembrook::CallLog())
        if (call.name == "IPNC_StartVideoRecord") {
            EXPECT_EQ(call.args[1], "45");
        }
    // The same key is recorded again below, and a start on a key that still records answers 0.
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 1);

    { std::ofstream(folder_ + "/config/DiskRecordConfig.bin", std::ios::binary) << "cut off"; }
    _RECORDDISKINFO untouched;
    // With every byte set to 0x5A an untouched int reads 0x5A5A5A5A, so any default written into
    // the caller's structure by the failed read would show.
    std::memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(OSTREL_ReadDiskConfigInfo(&untouched), 0);
    EXPECT_EQ(untouched.nRecordValue, 0x5A5A5A5A);
    // Without this the first recording's entry would satisfy the wait for one call at once, and
    // its "45" would be checked against the default.
    pembrook::ClearCallLog();
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitUntil([] { return CountCalls("IPNC_StartVideoRecord") == 1; }));
    for (const auto& call : pembrook::CallLog())
        if (call.name == "IPNC_StartVideoRecord") {
            EXPECT_EQ(call.args[1], "30") << "the default";
        }
}

class RecordingWithWindows : public StreamFixture {
protected:
    void SetUp() override { StartOstrel(true); }
};

TEST_F(RecordingWithWindows, ARecordedStreamAndItsWindowsKeepEachOtherOpen) {
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    ASSERT_TRUE(WaitUntil([] { return pembrook::CurrentStreamCounts().recordings == 1; }));
    void* window = NewWindow();
    // The two numbers are in the opposite order to StartRecord's: selector then channel here,
    // channel then selector there. Both calls therefore mean channel 0, selector 1, which is what
    // lets the window join the recording's stream, with a single IPNC_OpenStream for both.
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1)) << "a window joining a recording-only stream shows it";
    EXPECT_EQ(calls_.For(User(1))[0].result, 0);
    EXPECT_EQ(CountCalls("IPNC_OpenStream"), 1);
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1) << "the window keeps the stream";

    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(OSTREL_StopPreView(nullptr, const_cast<char*>("CAM01"), 0, window, nullptr), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1) << "the recording keeps the stream";
    // Closing differs from stopping a window: it ends the stream with the recording still on it,
    // so both counts fall to 0 without a StopRecord.
    EXPECT_EQ(OSTREL_ClosePreView(OnResult, const_cast<char*>("CAM01"), 0, User(2)), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0);
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 0);
}

TEST_F(RecordingWithWindows, StoppingTheRecordingAfterTheLastWindowLeftClosesTheStream) {
    void* window = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    ASSERT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 1);
    // Window and recording each hold the stream. Removing the window leaves the recording's hold,
    // and the StopRecord that follows removes the last one and closes the stream.
    EXPECT_EQ(OSTREL_StopPreView(nullptr, const_cast<char*>("CAM01"), 0, window, nullptr), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 1);
    EXPECT_EQ(OSTREL_StopRecord("CAM01", 0, 1), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0);
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 0);
    EXPECT_EQ(OSTREL_SetOutVolume("CAM01", 1, 0, 1, 1), -1) << "the node was released";
}

TEST_F(RecordingWithWindows, AStreamOrSessionStillOpeningRefusesARecording) {
    void* window = NewWindow();
    // Holding the platform's answer freezes the stream in its opening state, so the refusal below
    // does not depend on timing. The same is done for the P2P session further down.
    pembrook::HoldNextAnswerOf("IPNC_OpenStream");
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 1, 0, window, nullptr, nullptr, User(1)), 1);
    EXPECT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 0) << "the live stream is still opening";
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    // The caller's own answer marks the end of opening. A recording started right after the
    // release could still meet the opening state.
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    EXPECT_EQ(OSTREL_StartRecord("CAM01", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().recordings, 1);
    EXPECT_EQ(OSTREL_ClosePreView(nullptr, const_cast<char*>("CAM01"), 0, nullptr), 1);

    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM02"), 0, 1, nullptr, nullptr, User(2));
    ASSERT_NE(session, nullptr);
    sessions_.push_back(session);
    EXPECT_EQ(OSTREL_StartRecord("CAM02", 0, 1, nullptr, nullptr), 0) << "the P2P session is still connecting";
    ASSERT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    EXPECT_EQ(OSTREL_StartRecord("CAM02", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(OSTREL_StopRecord("CAM02", 0, 1), 1);
}

TEST_F(RecordingWithWindows, ARecordedP2PSessionWritesAFileThePlayerListsAndReplays) {
    const size_t files = pembrook::WrittenRecordFiles().size();
    void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM02"), 0, 1, nullptr, nullptr, User(1));
    ASSERT_NE(session, nullptr);
    sessions_.push_back(session);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    ASSERT_EQ(calls_.For(User(1))[0].pointer, session);
    // Channel 0 and selector 1 are the key of the connected session, so the recording attaches to
    // it and opens no live stream of its own.
    ASSERT_EQ(OSTREL_StartRecord("CAM02", 0, 1, nullptr, nullptr), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().live, 0) << "the P2P session records";
    ASSERT_TRUE(WaitUntil([&] { return pembrook::WrittenRecordFiles().size() > files; }));
    const std::string path = pembrook::WrittenRecordFiles()[files];
    EXPECT_EQ(path.rfind(folder_ + "/records/D/CAM02_0/", 0), 0u) << path;
    // The packets are counted by reading the growing file again on each poll, which ensures there
    // is enough to replay before the stop.
    ASSERT_TRUE(WaitUntil([&] { return ReadRecordFile(path).size() > 20; }));
    EXPECT_EQ(OSTREL_StopRecord("CAM02", 0, 1), 1);
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 0) << "no window kept the session";

    const std::vector<Packet> recorded = ReadRecordFile(path);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&recorded.front()[1]), 3), "2dc") << "an H.265 key frame";
    RecordDayList days{};
    ASSERT_EQ(DVL_GetRecordDateInfo(u"CAM02_0", &days), 1);
    ASSERT_EQ(days.nCount, 1);
    RecordSectionList sections{};
    ASSERT_EQ(DVL_GetRecordDateTimeInfo(u"CAM02_0", &days.days[0], &sections), 1);
    ASSERT_EQ(sections.nCount, 1);
    ReplaySink sink;
    const DVL_TIME start{sections.sections[0].start.wHour, sections.sections[0].start.byMinute,
                         sections.sections[0].start.bySecond};
    ASSERT_EQ(DVL_StartRePlay(u"CAM02_0", &days.days[0], &start, 0, 0, &ReplaySink::OnPacket, &sink), 1);
    DVL_SetSpeed(u"CAM02_0", 4);
    ASSERT_TRUE(WaitUntil([&] { return sink.Count() >= recorded.size(); }));
    DVL_StopRePlay(u"CAM02_0");
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_TRUE(sink.packets == recorded);
}

// Whatever kind of stream a window shows, the picture is taken from that stream's play handle and
// named after its device channel.
TEST_F(RecordingWithWindows, ASnapshotIsNamedAfterTheStreamTheWindowShows) {
    // Each case brings a stream into the given window and returns once it shows pictures, so the
    // common part below can take its snapshot straight away.
    struct Case {
        const char* what;
        std::function<void*(void* window)> show;  // the session to close afterwards, if any
        const char* folder;
    };
    _REPLAYDATE date{2026, 12, 17};
    _REPLAY_TIME time{10, 30, 0};
    const Case cases[] = {
        {"playback",
         [&](void* window) -> void* {
             EXPECT_EQ(OSTREL_StartRePlay(OnReplayTime, "CAM02", 0, &date, &time, 0, 0, window, nullptr, User(1)), 1);
             EXPECT_TRUE(calls_.WaitFor(User(1), 3)) << "pictures are playing";
             return nullptr;
         },
         "CAM02_0"},
        {"P2P",
         [&](void* window) -> void* {
             // Channel 1 is requested here so that the expected folder is "CAM01_1": a snapshot
             // named with a fixed channel 0 would fail.
             void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM01"), 1, 1, nullptr,
                                                     nullptr, User(2));
             EXPECT_NE(session, nullptr);
             EXPECT_TRUE(calls_.WaitFor(User(2), 1));
             EXPECT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, window, User(3)), 1);
             EXPECT_TRUE(calls_.WaitFor(User(3), 1)) << "first picture";
             return session;
         },
         "CAM01_1"},
    };
    // The cases use callers 1 to 3 themselves. Counting from 10 gives the snapshots 11 and 12, so
    // their answers do not mix with those.
    int user = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* window = NewWindow();
        void* session = c.show(window);
        if (session) sessions_.push_back(session);
        ++user;
        ASSERT_EQ(OSTREL_Snapshot(OnSnapshot, window, User(user)), 1);
        ASSERT_TRUE(calls_.WaitFor(User(user), 1));
        const Call shot = calls_.For(User(user))[0];
        EXPECT_EQ(shot.result, 0);
        EXPECT_EQ(shot.text.rfind(folder_ + "/records/D/" + c.folder + "/pictures/", 0), 0u) << shot.text;
        std::ifstream file(shot.text, std::ios::binary);
        // A JPEG begins with the byte 0xFF. A file that cannot be opened gives EOF here, so a
        // missing picture fails as well.
        EXPECT_EQ(file.get(), 0xFF) << "a JPEG";
    }
}

TEST_F(RecordingWithWindows, FisheyeViewsOpenOnlyForTheWindowThatShowsTheStream) {
    void* shown = NewWindow();
    void* other = NewWindow();
    ASSERT_EQ(OSTREL_StartPreView(OnPreview, const_cast<char*>("CAM01"), 0, 1, shown, nullptr, nullptr, User(1)), 1);
    ASSERT_TRUE(calls_.WaitFor(User(1), 1));
    void* session = OSTREL_RequestP2PStream(OnP2PStream, const_cast<char*>("CAM02"), 0, 1, nullptr, nullptr, User(2));
    ASSERT_NE(session, nullptr);
    sessions_.push_back(session);
    ASSERT_TRUE(calls_.WaitFor(User(2), 1));
    void* p2pShown = NewWindow();
    ASSERT_EQ(OSTREL_PlayP2PStream(OnP2PPlay, session, p2pShown, User(3)), 1);

    using FishEye = int(OSTREL_CALL*)(ResultCallback, char*, int, int, void*, void*, void*, void*, void*, void*);
    struct Case {
        const char* what;
        FishEye call;
        const char* devId;
        int selector;
        int channel;
        void* shownWindow;
        bool view1;
        int expected;
    };
    // The first seven rows each change one argument of the accepted "live" row, so each refusal
    // has a single cause. The P2P rows do likewise with the function or the selector: the session
    // was requested with selector 1, and 0 is refused although its window is right.
    const Case cases[] = {
        {"empty device id", &OSTREL_PlayFishEye, "", 0, 1, shown, true, 0},
        {"no shown window", &OSTREL_PlayFishEye, "CAM01", 0, 1, nullptr, true, 0},
        {"no first view", &OSTREL_PlayFishEye, "CAM01", 0, 1, shown, false, 0},
        {"negative channel", &OSTREL_PlayFishEye, "CAM01", 0, -1, shown, true, 0},
        {"negative selector", &OSTREL_PlayFishEye, "CAM01", -1, 1, shown, true, 0},
        {"window of no stream", &OSTREL_PlayFishEye, "CAM01", 0, 1, other, true, 0},
        {"another stream of the device", &OSTREL_PlayFishEye, "CAM01", 1, 1, shown, true, 0},
        {"live", &OSTREL_PlayFishEye, "CAM01", 0, 1, shown, true, 1},
        {"a live window is no P2P window", &OSTREL_P2pPlayFishEye, "CAM01", 0, 1, shown, true, 0},
        {"P2P of another key", &OSTREL_P2pPlayFishEye, "CAM02", 0, 0, p2pShown, true, 0},
        {"P2P", &OSTREL_P2pPlayFishEye, "CAM02", 1, 0, p2pShown, true, 1},
    };
    for (const Case& c : cases) {
        // Views are fresh windows each time: a window belongs to one play handle at most.
        EXPECT_EQ(c.call(nullptr, const_cast<char*>(c.devId), c.selector, c.channel, c.shownWindow,
                         c.view1 ? NewWindow() : nullptr, NewWindow(), NewWindow(), NewWindow(), nullptr),
                  c.expected)
            << c.what;
    }
}

} // namespace
} // namespace stream_test
