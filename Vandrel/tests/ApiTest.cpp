/*
 * Drives the exported PLAYAPI functions from outside, as a client program would, with packets of
 * recorded clips and with hand-made audio packets. Most tests open a handle of their own, feed it
 * through Input and judge the library by return codes, callbacks and written files. What the
 * decoding or file threads produce is awaited with WaitFor, while results due inside a call are
 * checked at once. Initialisation and the queue capacity belong to the process and not to a
 * handle, so tests that touch them first bring the library to a known state.
 */
#include "Vandrel.h"

#include "ClipPackets.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using vandrel_test::Clip;
using vandrel_test::LoadClip;
using vandrel_test::Packet;
using vandrel_test::WaitFor;

namespace {

// Loaded on first use and shared by the tests of this process, which only read it; each test
// checks ok itself, since loading may have failed.
const Clip& Clip264() {
    static Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    return clip;
}

int Input(void* h, const Packet& p) {
    return PLAYAPI_InputStreamData(h, p.data(), static_cast<unsigned>(p.size()));
}

// A private folder holding a copy of the calling module, so every test process has a
// ConfigInfo.ini of its own beside "the module that calls PLAYAPI_Initialize".
class CallerModule {
public:
    CallerModule() {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "vandrel-caller-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        const fs::path copy = folder_ / "libVandrelTestCaller.so";
        fs::copy_file(VANDREL_TEST_CALLER, copy);
        // Loading the copy, not the original, is what makes the private folder the caller's
        // folder. A failed load or lookup leaves initialize_ null, which ok() reports.
        module_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module_)
            initialize_ = reinterpret_cast<int (*)()>(dlsym(module_, "CallPlayApiInitialize"));
    }
    ~CallerModule() {
        // The module is unloaded before its file goes. The error code overload keeps a failed
        // removal from throwing out of the destructor.
        if (module_)
            dlclose(module_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    bool ok() const { return initialize_ != nullptr; }
    void WriteConfig(const std::string& text) {
        // The temporary stream replaces any earlier content and closes at the end of the
        // statement, so the text is on file before the next Initialize.
        std::ofstream(folder_ / "ConfigInfo.ini") << text;
    }
    void RemoveConfig() { fs::remove(folder_ / "ConfigInfo.ini"); }
    int Initialize() { return initialize_(); }
    fs::path folder() const { return folder_; }

private:
    fs::path folder_;
    void* module_ = nullptr;
    int (*initialize_)() = nullptr;
};

// One module and one folder serve all tests of the process, so a configuration written by one test
// stays until it is replaced or removed.
CallerModule& Caller() {
    static CallerModule caller;
    return caller;
}

// Capacity of a fresh handle's queue: with no stream open nothing drains it, so the packets taken
// before the first refusal are the key frame, capacity + 1 queued ones... and the one refused
// with 0 (the -1 answers start after it).
int MeasureCapacity() {
    const Clip& clip = Clip264();
    void* h = nullptr;
    // A negative answer that no expected capacity can equal, so a handle that fails to open shows
    // up as a mismatch.
    if (PLAYAPI_OpenPlayHandle(&h) != 0)
        return -100;
    int zeros = 0;
    for (int i = 0; i < 400; ++i) {
        // The index stays within packets 1 to 24 after the first, clear of the next key frame at
        // 25, which would disturb the count: i = 23 gives packet 24, i = 24 gives 1 and i = 25
        // gives 2.
        const int r = Input(h, clip.packets[i == 0 ? 0 : 1 + i % 24]);
        if (r == -1)
            break;
        ++zeros;
    }
    PLAYAPI_ClosePlayHandle(h);
    // With a capacity of 50 the first -1 follows 52 zeros, and 52 - 2 = 50. If no -1 comes within
    // 400 packets the result is 398, which matches no case.
    return zeros - 2;
}

std::string TempPath(const std::string& name) {
    // The process id keeps test processes that run at the same time from writing to each other's
    // files.
    return (fs::temp_directory_path() / (name + "." + std::to_string(getpid()))).string();
}

} // namespace

TEST(PlayApi, InitializeAndUnInitializeAnswerOncePerState) {
    ASSERT_TRUE(Caller().ok());
    Caller().RemoveConfig();
    // Its answer is ignored, because an earlier test in the process may have left the library in
    // either state; afterwards it is uninitialised for certain.
    PLAYAPI_UnInitialize();
    EXPECT_EQ(Caller().Initialize(), 0);
    EXPECT_EQ(Caller().Initialize(), -1);
    EXPECT_EQ(PLAYAPI_UnInitialize(), 0);
    EXPECT_EQ(PLAYAPI_UnInitialize(), -1);
}

TEST(PlayApi, NullHandleGivesMinusOneFromEveryExport) {
    const unsigned char byte = 0;
    unsigned long volume = 0;
    // OpenPlayHandle has no handle to receive, so its null is the output pointer. The names are
    // there for the failure message, which would otherwise not tell which export gave another
    // answer.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"OpenPlayHandle", [] { return PLAYAPI_OpenPlayHandle(nullptr); }},
        {"ClosePlayHandle", [] { return PLAYAPI_ClosePlayHandle(nullptr); }},
        {"OpenStream", [] { return PLAYAPI_OpenStream(nullptr); }},
        {"CloseStream", [] { return PLAYAPI_CloseStream(nullptr); }},
        {"InputStreamData", [&] { return PLAYAPI_InputStreamData(nullptr, &byte, 1); }},
        {"AddPlayWnd", [] { return PLAYAPI_AddPlayWnd(nullptr, 1, nullptr, nullptr, nullptr); }},
        {"RemovePlayWnd", [] { return PLAYAPI_RemovePlayWnd(nullptr, 1); }},
        {"SetReplayMark", [] { return PLAYAPI_SetReplayMark(nullptr, nullptr, 1, nullptr); }},
        {"OneFrameReplay", [] { return PLAYAPI_OneFrameReplay(nullptr, 1); }},
        {"PosOneFrameReplay", [] { return PLAYAPI_PosOneFrameReplay(nullptr, 50); }},
        {"Snapshot", [] { return PLAYAPI_Snapshot(nullptr, "a.jpg", nullptr, nullptr); }},
        {"SetAudioPlayState", [] { return PLAYAPI_SetAudioPlayState(nullptr, 1); }},
        {"GetOutVolume", [&] { return PLAYAPI_GetOutVolume(nullptr, &volume); }},
        {"SetOutVolume", [] { return PLAYAPI_SetOutVolume(nullptr, 0xFFFF); }},
        {"SuspendPlay", [] { return PLAYAPI_SuspendPlay(nullptr, 1); }},
        {"StartPlayFile", [] { return PLAYAPI_StartPlayFile(nullptr, "a.dat"); }},
        {"StopPlayFile", [] { return PLAYAPI_StopPlayFile(nullptr); }},
        {"PlayFishEye", [] { return PLAYAPI_PlayFishEye(nullptr, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(call.second(), -1) << call.first;
}

TEST(PlayApi, QueueCapacityComesFromConfigInfoBesideTheCaller) {
    ASSERT_TRUE(Caller().ok());
    ASSERT_TRUE(Clip264().ok);
    struct Case { const char* ini; int capacity; };
    // As each case starts from 125, a result of 125 means that the value was not taken: above the
    // limit, zero, not a number, empty or in another section. The last case shows that section and
    // key names match in any case.
    const Case cases[] = {
        {nullptr, 125},
        {"[PARAM]\nBUFCOUNT=50\n", 50},
        {"[PARAM]\nBUFCOUNT=200\n", 125},
        {"[PARAM]\nBUFCOUNT=0\n", 125},
        {"[PARAM]\nBUFCOUNT=NULL\n", 125},
        {"[PARAM]\nBUFCOUNT=\n", 125},
        {"[OTHER]\nBUFCOUNT=60\n", 125},
        {"[param]\nbufcount=7\n", 7},
    };
    for (const Case& c : cases) {
        // The capacity is process-wide and only replaced by a valid value: start each case from 125.
        Caller().WriteConfig("[PARAM]\nBUFCOUNT=125\n");
        PLAYAPI_UnInitialize();
        ASSERT_EQ(Caller().Initialize(), 0);
        if (c.ini)
            Caller().WriteConfig(c.ini);
        else
            Caller().RemoveConfig();
        // The new file takes effect only through another Initialize, and that answers 0 only after
        // an UnInitialize.
        PLAYAPI_UnInitialize();
        ASSERT_EQ(Caller().Initialize(), 0);
        EXPECT_EQ(MeasureCapacity(), c.capacity) << (c.ini ? c.ini : "no file");
    }
    // The process-wide capacity goes back to 125, so that later tests do not inherit the 7 of the
    // last case.
    Caller().WriteConfig("[PARAM]\nBUFCOUNT=125\n");
    PLAYAPI_UnInitialize();
    Caller().Initialize();
    PLAYAPI_UnInitialize();
}

TEST(PlayApi, OverflowRefusesNonKeyFramesUntilAKeyFrameIsQueued) {
    const Clip& clip = Clip264();
    ASSERT_TRUE(clip.ok);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    int i = 0;
    // Stops at the first refusal. Reaching 400 would mean that the queue never filled, which the
    // assertion below rules out.
    while (Input(h, clip.packets[i == 0 ? 0 : 1 + i % 24]) == 0 && i < 400)
        ++i;
    ASSERT_LT(i, 400);
    EXPECT_EQ(Input(h, clip.packets[3]), -1);
    EXPECT_EQ(PLAYAPI_OpenStream(h), 0);
    EXPECT_EQ(Input(h, clip.packets[4]), -1) << "a new stream waits for its key frame";
    // Packet 25 is the clip's next key frame: once it is queued, the ordinary packet 26 is taken
    // too, where packet 4 was still refused.
    EXPECT_EQ(Input(h, clip.packets[25]), 0);
    EXPECT_EQ(Input(h, clip.packets[26]), 0);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
}

namespace {

// Collects replay times through the user pointer. The lock is needed because file playback may
// report from a thread of its own, and snapshot() hands out a copy so that comparisons run without
// it.
struct ReplayLog {
    std::mutex mutex;
    std::vector<unsigned> seconds;
    static void Callback(int result, unsigned s, void* user) {
        auto* log = static_cast<ReplayLog*>(user);
        std::lock_guard<std::mutex> lock(log->mutex);
        // A failed report is kept as a value no time of day can have, so it spoils the comparison
        // instead of passing as a time.
        log->seconds.push_back(result == 0 ? s : 0xFFFFFFFF);
    }
    std::vector<unsigned> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return seconds;
    }
};

struct SnapshotLog {
    std::mutex mutex;
    int calls = 0;
    // Starts at 1, which is neither the 0 of a written snapshot nor the -1 of a failed one, so a
    // callback that never came cannot pass for either.
    int result = 1;
    std::string path;
    static void Callback(int result, const char* path, void* user) {
        auto* log = static_cast<SnapshotLog*>(user);
        std::lock_guard<std::mutex> lock(log->mutex);
        // All three fields change under one lock, so a test that has seen the new count also finds
        // the result and path that belong to it.
        ++log->calls;
        log->result = result;
        log->path = path ? path : "";
    }
    int count() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

} // namespace

TEST(PlayApi, ReplayTimeIsReportedOnFirstAnd26thPacket) {
    const Clip& clip = Clip264();
    ASSERT_TRUE(clip.ok);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ReplayLog log;
    ASSERT_EQ(PLAYAPI_SetReplayMark(h, ReplayLog::Callback, 1, &log), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    // Thirty packets include index 25, the first of the second second, but not index 50, where a
    // third one would begin. The log is compared straight after the loop, so the reports must be
    // made inside the input call.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(Input(h, clip.packets[static_cast<size_t>(i)]), 0) << i;
    // The clip's packets are stamped from 10:00:00, one second per 25 packets.
    EXPECT_EQ(log.snapshot(), (std::vector<unsigned>{0, 36001}));
    PLAYAPI_CloseStream(h);
    PLAYAPI_ClosePlayHandle(h);
}

TEST(PlayApi, SnapshotsAreJpegFilesOfThePictureSize) {
    struct Case { const char* clip; int w, h; };
    const Case cases[] = {{"/d1_h264.h264", 704, 576}, {"/hd_h265.h265", 1920, 1080}};
    for (const Case& c : cases) {
        Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + c.clip);
        ASSERT_TRUE(clip.ok);
        void* h = nullptr;
        ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
        ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
        const std::string path = TempPath("api_snapshot.jpg");
        SnapshotLog log;
        ASSERT_EQ(PLAYAPI_Snapshot(h, path.c_str(), SnapshotLog::Callback, &log), 0);
        // A handle holds one snapshot request at a time: the second is refused while the first
        // still waits for a picture.
        EXPECT_EQ(PLAYAPI_Snapshot(h, path.c_str(), SnapshotLog::Callback, &log), -1);
        for (int i = 0; i < 10; ++i)
            Input(h, clip.packets[static_cast<size_t>(i)]);
        ASSERT_TRUE(WaitFor([&] { return log.count() == 1; })) << c.clip;
        EXPECT_EQ(log.result, 0);
        EXPECT_EQ(log.path, path);
        // JPEG start-of-frame carries the size: height at +5, width at +7 after the FFC0 marker.
        std::ifstream in(path, std::ios::binary);
        std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GE(jpeg.size(), 4u);
        EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
        EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);
        const size_t sof = jpeg.find("\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        // Both numbers are big-endian: 704 is stored as 02 C0, and 2 * 256 + 192 = 704. The casts
        // matter because a plain char may be signed, and C0 would then turn negative and spoil the
        // result.
        const int height = static_cast<uint8_t>(jpeg[sof + 5]) << 8 | static_cast<uint8_t>(jpeg[sof + 6]);
        const int width = static_cast<uint8_t>(jpeg[sof + 7]) << 8 | static_cast<uint8_t>(jpeg[sof + 8]);
        EXPECT_EQ(width, c.w);
        EXPECT_EQ(height, c.h);
        // Another request after the first was served is taken again.
        EXPECT_EQ(PLAYAPI_Snapshot(h, "/nonexistent-folder/snap.jpg", SnapshotLog::Callback, &log), 0);
        for (int i = 10; i < 14; ++i)
            Input(h, clip.packets[static_cast<size_t>(i)]);
        ASSERT_TRUE(WaitFor([&] { return log.count() == 2; }));
        EXPECT_EQ(log.result, -1);
        EXPECT_EQ(log.path, "/nonexistent-folder/snap.jpg");
        const std::string tooLong(300, 'x');
        EXPECT_EQ(PLAYAPI_Snapshot(h, tooLong.c_str(), SnapshotLog::Callback, &log), -1);
        PLAYAPI_CloseStream(h);
        PLAYAPI_ClosePlayHandle(h);
        std::remove(path.c_str());
    }
}

TEST(PlayApi, ALawAudioOpensTheOutputAndFollowsTheAudioSwitch) {
    std::ifstream in(TARSEL_MEDIA_DIR "/tone_8k.alaw", std::ios::binary);
    std::vector<uint8_t> tone((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(tone.size(), 160u * 24);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    unsigned long volume = 0;
    EXPECT_EQ(PLAYAPI_GetOutVolume(h, &volume), -1) << "no output before the first audio packet";
    EXPECT_EQ(PLAYAPI_SetOutVolume(h, 0xFFFF), -1);
    // Twelve packets of 160 one-byte samples are 240 ms of sound at 8 kHz.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(Input(h, vandrel_test::AudioPacket(&tone[i * 160])), 0);
    EXPECT_EQ(PLAYAPI_SetOutVolume(h, 0x40004000), 0);
    EXPECT_EQ(PLAYAPI_GetOutVolume(h, &volume), 0);
    EXPECT_EQ(volume, 0x40004000ul);
    EXPECT_EQ(PLAYAPI_SetAudioPlayState(h, 0), 0);
    // With audio switched off the packet is still answered with 0, yet it does not open the output
    // again, as the next volume query shows.
    EXPECT_EQ(Input(h, vandrel_test::AudioPacket(&tone[0])), 0);
    EXPECT_EQ(PLAYAPI_GetOutVolume(h, &volume), -1) << "switching off closed the output";
    EXPECT_EQ(PLAYAPI_SetAudioPlayState(h, 1), 0);
    EXPECT_EQ(Input(h, vandrel_test::AudioPacket(&tone[0])), 0);
    EXPECT_EQ(PLAYAPI_GetOutVolume(h, &volume), 0) << "reopened by the next packet";
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_GetOutVolume(h, &volume), -1);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
}

TEST(PlayApi, SteppingHasNoFrameCacheAndSuspendTogglesOnce) {
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    for (int direction : {0, 1, 2})
        EXPECT_EQ(PLAYAPI_OneFrameReplay(h, direction), -1) << direction;
    // Positions inside and outside 0 to 100 get the same answer, so it is the absence of cached
    // frames that counts here and not the range.
    for (int percent : {-1, 0, 50, 100})
        EXPECT_EQ(PLAYAPI_PosOneFrameReplay(h, percent), -1) << percent;
    EXPECT_EQ(PLAYAPI_SuspendPlay(h, 1), 0);
    EXPECT_EQ(PLAYAPI_SuspendPlay(h, 1), -1);
    EXPECT_EQ(PLAYAPI_SuspendPlay(h, 0), 0);
    // Removing a window that was never added, and closing a stream that was never opened, both
    // count as success.
    EXPECT_EQ(PLAYAPI_RemovePlayWnd(h, 0x4242), 0);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
}

TEST(PlayApi, PlayFileFeedsItsRecordsThroughTheHandle) {
    const Clip& clip = Clip264();
    ASSERT_TRUE(clip.ok);
    const std::string path = TempPath("api_play.dat");
    {
        // The inner block closes the file before playback opens it. The records follow the
        // 508-byte header without gaps, and 27 of them reach just past packet 25, so that the
        // second replay time is reported.
        std::ofstream out(path, std::ios::binary);
        std::vector<char> header(508, 0);
        vandrel_test::PutLe32(reinterpret_cast<uint8_t*>(header.data()), 0x12345678);
        out.write(header.data(), 508);
        for (int i = 0; i < 27; ++i)
            out.write(reinterpret_cast<const char*>(clip.packets[i].data()), static_cast<std::streamsize>(clip.packets[i].size()));
    }
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
    ReplayLog log;
    PLAYAPI_SetReplayMark(h, ReplayLog::Callback, 1, &log);
    SnapshotLog snapshot;
    const std::string jpeg = TempPath("api_play.jpg");
    // Requested before playback starts, so that only pictures from the file can serve it.
    ASSERT_EQ(PLAYAPI_Snapshot(h, jpeg.c_str(), SnapshotLog::Callback, &snapshot), 0);
    // Neither failed start may leave the handle busy, or the valid start after them would be
    // refused as the repeated one is.
    EXPECT_EQ(PLAYAPI_StartPlayFile(h, nullptr), -1);
    EXPECT_EQ(PLAYAPI_StartPlayFile(h, "/nonexistent-folder/x.dat"), -1);
    ASSERT_EQ(PLAYAPI_StartPlayFile(h, path.c_str()), 0);
    EXPECT_EQ(PLAYAPI_StartPlayFile(h, path.c_str()), -1);
    ASSERT_TRUE(WaitFor([&] { return log.snapshot().size() == 2; }));
    EXPECT_EQ(log.snapshot(), (std::vector<unsigned>{0, 36001}));
    ASSERT_TRUE(WaitFor([&] { return snapshot.count() == 1; })) << "the file's pictures were decoded";
    EXPECT_EQ(snapshot.result, 0);
    EXPECT_EQ(PLAYAPI_StopPlayFile(h), 0);
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
    std::remove(path.c_str());
    std::remove(jpeg.c_str());
}

TEST(PlayApi, HandleSurvivesStreamReopenAndCloseWhileFeeding) {
    const Clip& clip = Clip264();
    ASSERT_TRUE(clip.ok);
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    ASSERT_EQ(PLAYAPI_AddPlayWnd(h, 0x777, nullptr, nullptr, nullptr), 0);
    // The producer keeps feeding on its own thread, as a delivery thread does, while the stream is
    // closed and opened again under it: key frames make decoders and render threads while the
    // closes end them.
    std::atomic<bool> stop{false};
    // Counts packets given to the handle, whether taken or refused; the producer ignores the
    // answers, since refusals are normal while the stream is closed or waits for a key frame.
    std::atomic<long> fed{0};
    std::thread producer([&] {
        for (size_t i = 0; !stop; ++i) {
            Input(h, clip.packets[i % 60]);
            ++fed;
        }
    });
    for (int round = 0; round < 20; ++round) {
        const long before = fed;
        // Waiting for packets and not for time gives each round more than 25 of them with the
        // stream closed and more than 30 with it open, however slow the machine is.
        ASSERT_TRUE(WaitFor([&] { return fed > before + 25; }));
        ASSERT_EQ(PLAYAPI_OpenStream(h), 0);
        const long opened = fed;
        ASSERT_TRUE(WaitFor([&] { return fed > opened + 30; }));
        ASSERT_EQ(PLAYAPI_CloseStream(h), 0);
    }
    stop = true;
    // The producer must have ended before the handle is closed, or its next call could use a
    // handle that is gone.
    producer.join();
    EXPECT_EQ(PLAYAPI_CloseStream(h), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
}

TEST(PlayApi, ANullWindowIsRefused) {
    void* h = nullptr;
    ASSERT_EQ(PLAYAPI_OpenPlayHandle(&h), 0);
    EXPECT_EQ(PLAYAPI_AddPlayWnd(h, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(PLAYAPI_PlayFishEye(h, 0, 0x11, 0x12, 0, 0x14, 0, 0, 0, 0, 0), -1);
    // Removing window 0 succeeds like removing any window that is not there; only adding it or
    // giving it to the fish-eye view is refused.
    EXPECT_EQ(PLAYAPI_RemovePlayWnd(h, 0), 0);
    EXPECT_EQ(PLAYAPI_ClosePlayHandle(h), 0);
}
