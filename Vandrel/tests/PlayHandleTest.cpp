#include "PlayHandle.h"
#include "StreamPacket.h"

#include "ClipPackets.h"
#include "TestWait.h"
#include "testing/LiveThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>
#include <unistd.h>

using namespace vandrel;
using vandrel_test::Clip;
using vandrel_test::LoadClip;
using vandrel_test::Packet;
using vandrel_test::VideoPacket;

namespace {

const Clip& D1H264() {
    static Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h264.h264");
    return clip;
}
const Clip& D1H265() {
    static Clip clip = LoadClip(TARSEL_MEDIA_DIR "/d1_h265.h265");
    return clip;
}

int Input(PlayHandle& h, const Packet& p) { return h.InputStreamData(p.data(), static_cast<unsigned>(p.size())); }

Packet WithoutSps(const Packet& key) {
    // The same key frame with its first NAL unit (the SPS) turned into an access unit delimiter.
    Packet p = key;
    p[36] = 0x09;
    return p;
}

Packet WithThreeByteStartCode(const Packet& key) {
    // 00 00 01 67 ...: the byte at offset 36 is then the byte after the NAL header.
    Packet p(key.begin(), key.begin() + 32);
    p.insert(p.end(), key.begin() + 33, key.end());
    vandrel_test::PutLe32(&p[4], static_cast<uint32_t>(p.size() - 32));
    return p;
}

Packet SpsOnly(const Packet& key) {
    // The key frame cut after its sequence parameter set: no picture can come out of it.
    for (size_t i = 32 + 4; i + 3 < key.size(); ++i) {
        if (key[i] == 0 && key[i + 1] == 0 && key[i + 2] == 1) {
            const size_t end = i > 32 + 4 && key[i - 1] == 0 ? i - 1 : i;
            Packet p(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(end));
            vandrel_test::PutLe32(&p[4], static_cast<uint32_t>(p.size() - 32));
            return p;
        }
    }
    return key;
}

} // namespace

TEST(PlayHandleInput, VideoBeforeUsableKeyFrameIsDroppedUntilOneCreatesTheDecoder) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(125, "null");
    struct Step { Packet packet; int result; bool decoder; int queued; };
    const Step steps[] = {
        {clip.packets[1], 0, false, 0},
        {WithoutSps(clip.packets[0]), 0, false, 0},
        {WithThreeByteStartCode(clip.packets[0]), 0, false, 0},
        {clip.packets[2], 0, false, 0},
        {clip.packets[0], 0, true, 1},
        {clip.packets[1], 0, true, 2},
        // After the H.264 decoder exists a "2dc" key frame goes to it; no second decoder is made.
        {VideoPacket("2dc", clip.packets[0].data() + 32, clip.packets[0].size() - 32), 0, true, 3},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(Input(handle, steps[i].packet), steps[i].result) << "step " << i;
        EXPECT_EQ(handle.core().hasDecoder(), steps[i].decoder) << "step " << i;
        EXPECT_EQ(handle.queue().count(), steps[i].queued) << "step " << i;
    }
    EXPECT_EQ(handle.core().videoDecoder().kind(), VideoDecoder::kH264);
    // The probe found the D1 size: 704 / 16 + 8 by 576 / 16 + 8 macroblocks.
    EXPECT_EQ(handle.core().videoDecoder().widthInMacroblocks(), 52);
    EXPECT_EQ(handle.core().videoDecoder().heightInMacroblocks(), 44);
}

TEST(PlayHandleInput, H264DecoderIsSizedByTheProbeOrForFullHd) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    struct Case { const char* name; Packet key; int widthMb, heightMb; };
    const Case cases[] = {
        {"probed D1 picture", clip.packets[0], 704 / 16 + 8, 576 / 16 + 8},
        {"no picture from the probe", SpsOnly(clip.packets[0]), 1920 / 16 + 8, 1088 / 16 + 8},
    };
    ASSERT_LT(cases[1].key.size(), clip.packets[0].size()) << "the key frame holds more than its SPS";
    for (const Case& c : cases) {
        PlayHandle handle(125, "null");
        EXPECT_EQ(Input(handle, c.key), 0) << c.name;
        ASSERT_TRUE(handle.core().hasDecoder()) << c.name;
        EXPECT_EQ(handle.core().videoDecoder().kind(), VideoDecoder::kH264) << c.name;
        EXPECT_EQ(handle.core().videoDecoder().widthInMacroblocks(), c.widthMb) << c.name;
        EXPECT_EQ(handle.core().videoDecoder().heightInMacroblocks(), c.heightMb) << c.name;
    }
}

TEST(PlayHandleInput, H265KeyFrameCreatesTheH265Decoder) {
    const Clip& clip = D1H265();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(125, "null");
    EXPECT_EQ(Input(handle, clip.packets[1]), 0);
    EXPECT_FALSE(handle.core().hasDecoder());
    EXPECT_EQ(Input(handle, clip.packets[0]), 0);
    EXPECT_TRUE(handle.core().hasDecoder());
    EXPECT_EQ(handle.core().videoDecoder().kind(), VideoDecoder::kH265);
    EXPECT_EQ(handle.core().videoDecoder().maxWidth(), 1920);
    EXPECT_EQ(handle.core().videoDecoder().maxHeight(), 1088);
    EXPECT_EQ(handle.queue().count(), 1);
}

TEST(PlayHandleInput, MalformedPacketsGiveResultCodesAndQueueNothing) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(125, "null");
    ASSERT_EQ(Input(handle, clip.packets[0]), 0);
    const int queued = handle.queue().count();
    Packet lengthTooLarge = clip.packets[1];
    vandrel_test::PutLe32(&lengthTooLarge[4], static_cast<uint32_t>(lengthTooLarge.size()));
    Packet lengthHuge = clip.packets[1];
    vandrel_test::PutLe32(&lengthHuge[4], 0xFFFFFFF0u);
    const Packet shortHeader(clip.packets[1].begin(), clip.packets[1].begin() + 31);
    const Packet tagOnly(clip.packets[1].begin(), clip.packets[1].begin() + 4);
    for (const Packet* p : std::vector<const Packet*>{&lengthTooLarge, &lengthHuge, &shortHeader, &tagOnly})
        EXPECT_EQ(Input(handle, *p), 0);
    EXPECT_EQ(handle.InputStreamData(nullptr, 1000), 0);
    EXPECT_EQ(handle.queue().count(), queued);
}

TEST(PlayHandleInput, ReplayCallbackReportsEvery25thPacketAndPassesMidnight) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(199, "null");
    struct Calls {
        std::mutex mutex;
        std::vector<unsigned> seconds;
    } calls;
    handle.SetReplayMark([](int result, unsigned s, void* user) {
        auto* c = static_cast<Calls*>(user);
        EXPECT_EQ(result, 0);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->seconds.push_back(s);
    }, 1, &calls);
    // 60 packets stamped from 23:59:58, one second per packet: the 26th and 51st come after midnight.
    const int start = 86400 - 2;
    for (int i = 0; i < 60; ++i) {
        const Packet& source = clip.packets[i % 25 == 0 ? 0 : 1];
        Packet p = VideoPacket(i % 25 == 0 ? "0dc" : "1dc", source.data() + 32, source.size() - 32,
                               (start + i) % 86400);
        ASSERT_EQ(Input(handle, p), 0) << i;
        handle.queue().Clear();
    }
    ASSERT_EQ(calls.seconds.size(), 3u);
    EXPECT_EQ(calls.seconds[0], 0u);
    EXPECT_EQ(calls.seconds[1], 86400u + 23u);
    EXPECT_EQ(calls.seconds[2], 86400u + 48u);
}

TEST(PlayHandleInput, FirstPacketStampedMidnightLeavesTheFirstSecondToTheNextPacket) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    // Packet 1 carries the first stamp, packets 2 to 25 are stamped 23:59:59, packet 26 00:00:10.
    // A first stamp of 00:00:00 is no first second: 23:59:59 becomes it, so 00:00:10 lies after
    // midnight; any other first stamp stays, and 00:00:10 is reported as it is.
    struct Case { int firstSecond; unsigned reported; };
    const Case cases[] = {{0, 86400u + 10u}, {5, 10u}};
    for (const Case& c : cases) {
        PlayHandle handle(199, "null");
        std::vector<unsigned> seconds;
        handle.SetReplayMark([](int, unsigned s, void* user) {
            static_cast<std::vector<unsigned>*>(user)->push_back(s);
        }, 1, &seconds);
        for (int i = 0; i < 26; ++i) {
            const int second = i == 0 ? c.firstSecond : i < 25 ? 86399 : 10;
            const Packet& source = clip.packets[i == 0 ? 0 : 1];
            Packet p = VideoPacket(i == 0 ? "0dc" : "1dc", source.data() + 32, source.size() - 32, second);
            ASSERT_EQ(Input(handle, p), 0) << i;
        }
        EXPECT_EQ(seconds, (std::vector<unsigned>{0, c.reported})) << "first stamp " << c.firstSecond;
    }
}

TEST(PlayHandleInput, OverflowWaitsForNextKeyFrameAndShortensPacing) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(5, "null");
    ASSERT_EQ(Input(handle, clip.packets[0]), 0);
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(Input(handle, clip.packets[i]), 0);
    EXPECT_EQ(handle.queue().count(), 6);
    EXPECT_EQ(Input(handle, clip.packets[6]), 0) << "the refused packet itself is dropped";
    EXPECT_EQ(handle.pacingInterval(), PlayHandle::kInitialPacingMs - 1);
    EXPECT_EQ(Input(handle, clip.packets[7]), -1);
    EXPECT_EQ(Input(handle, clip.packets[8]), -1);
    handle.queue().Clear();
    EXPECT_EQ(Input(handle, clip.packets[25]), 0) << "the next key frame is taken";
    EXPECT_EQ(Input(handle, clip.packets[26]), 0);
    EXPECT_EQ(handle.queue().count(), 2);
}

TEST(PlayHandleInput, AudioPacketsOfWrongLengthAreIgnoredAndSixMakeOneBlock) {
    PlayHandle handle(125, "null");
    uint8_t samples[160];
    std::fill(std::begin(samples), std::end(samples), 0xD5);
    Packet audio = vandrel_test::AudioPacket(samples);
    Packet shorter(audio.begin(), audio.end() - 1);
    Packet longer = audio;
    longer.push_back(0);
    EXPECT_EQ(Input(handle, shorter), 0);
    EXPECT_EQ(Input(handle, longer), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Input(handle, audio), 0);
    EXPECT_EQ(handle.player().blocks().pushed(), 0u);
    EXPECT_EQ(Input(handle, audio), 0);
    EXPECT_EQ(handle.player().blocks().pushed(), 1u);
    unsigned long volume = 0;
    EXPECT_EQ(handle.GetOutVolume(&volume), 0) << "the first audio packet opened the output";
    handle.SetAudioPlayState(0);
    EXPECT_EQ(Input(handle, audio), 0);
    EXPECT_EQ(handle.GetOutVolume(&volume), -1) << "switched off at the next packet";
    EXPECT_EQ(handle.player().state(), WaveOutPlayer::kClosed);
    EXPECT_EQ(handle.queue().count(), 0);
}

TEST(PlayHandleStream, DecodesIntoPictureOfStreamSizeAndCloseEmptiesQueue) {
    for (const char* name : {"/d1_h264.h264", "/d1_h265.h265"}) {
        Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + name);
        ASSERT_TRUE(clip.ok) << name;
        PlayHandle handle(125, "null");
        handle.OpenStream();
        for (int i = 0; i < 40; ++i)
            Input(handle, clip.packets[static_cast<size_t>(i)]);
        ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.core().pictureWidth() == 704; })) << name;
        EXPECT_EQ(handle.core().pictureHeight(), 576);
        EXPECT_TRUE(handle.playThreadStarted());
        EXPECT_EQ(handle.CloseStream(), 0);
        EXPECT_EQ(handle.queue().count(), 0);
        EXPECT_FALSE(handle.playThreadStarted());
        EXPECT_FALSE(handle.core().hasDecoder());
        EXPECT_EQ(handle.core().pictureWidth(), 0);
    }
}

namespace {

// Threads of this process that carry the given name and can still run their code.
int ThreadsNamed(const std::string& name) { return int(testing_support::LiveThreadsNamed(name).size()); }

} // namespace

// A close returns only once the stream's threads have ended, with no grace period left to their
// tails: whatever the caller frees next, no thread of the stream can still touch it.
TEST(PlayHandleStream, CloseReturnsWithTheStreamThreadsEnded) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(125, "null");
    for (int round = 0; round < 3; ++round) {
        handle.OpenStream();
        for (int i = 0; i < 40; ++i)
            Input(handle, clip.packets[static_cast<size_t>(i)]);
        ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.core().pictureWidth() == 704; })) << round;
        // A thread takes its name once it first runs, which may be after the first picture.
        ASSERT_TRUE(vandrel_test::WaitFor([] { return ThreadsNamed("vandrel-play") == 1; })) << round;
        ASSERT_TRUE(vandrel_test::WaitFor([] { return ThreadsNamed("vandrel-vdechis") == 1; })) << round;
        EXPECT_EQ(handle.CloseStream(), 0);
        EXPECT_EQ(ThreadsNamed("vandrel-play"), 0) << round;
        EXPECT_EQ(ThreadsNamed("vandrel-vdechis"), 0) << round;
        EXPECT_FALSE(handle.playThreadStarted());
    }
}

TEST(PlayHandleStream, CloseWithoutKeyFrameReturnsAtOnce) {
    PlayHandle handle(125, "null");
    handle.OpenStream();
    EXPECT_EQ(handle.CloseStream(), 0);
    EXPECT_EQ(handle.CloseStream(), 0);
}

// Tests and fuzzing run the play thread's cycles themselves: the queued packets are decoded on the
// caller's thread and no play thread starts.
TEST(PlayHandleStream, PlayCyclesRunByTheCallerDecodeOnItsThread) {
    for (const char* name : {"/d1_h264.h264", "/d1_h265.h265"}) {
        SCOPED_TRACE(name);
        Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + name);
        ASSERT_TRUE(clip.ok);
        PlayHandle handle(125, "null");
        handle.SetPlayCyclesByCaller(true);
        handle.OpenStream();
        for (int i = 0; i < 10; ++i)
            Input(handle, clip.packets[static_cast<size_t>(i)]);
        EXPECT_FALSE(handle.playThreadStarted());
        EXPECT_EQ(ThreadsNamed("vandrel-play"), 0);
        EXPECT_EQ(handle.queue().count(), 10);
        int cycles = 0;
        while (handle.RunPlayCycle())
            ++cycles;
        EXPECT_EQ(cycles, 10);
        EXPECT_EQ(handle.queue().count(), 0);
        EXPECT_EQ(handle.core().pictureWidth(), 704);
        EXPECT_GT(handle.core().picturesDecoded(), 0u);
        EXPECT_FALSE(handle.RunPlayCycle()) << "an empty queue decodes nothing";
        EXPECT_EQ(handle.CloseStream(), 0);
    }
}

// Sound for tests and fuzzing without a device: the blocks wait for the caller, nothing is played.
TEST(PlayHandleStream, SoundWithoutADeviceQueuesItsBlocks) {
    PlayHandle handle(125);
    handle.player().SetNoDeviceForTesting(true);
    handle.OpenStream();
    uint8_t samples[160] = {};
    const Packet audio = vandrel_test::AudioPacket(samples);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Input(handle, audio), 0);
    EXPECT_EQ(handle.player().state(), WaveOutPlayer::kOpen);
    EXPECT_FALSE(handle.player().device().isOpen());
    EXPECT_EQ(handle.player().blocks().count(), 2u);
    handle.CloseStream();
    EXPECT_EQ(handle.player().state(), WaveOutPlayer::kClosed);
}

namespace {

std::string WritePlayFile(const std::string& name, const std::vector<Packet>& records, bool withHeader,
                          const std::vector<std::pair<size_t, Packet>>& inserts = {}) {
    const std::string path = ::testing::TempDir() + name + "." + std::to_string(getpid());
    std::ofstream out(path, std::ios::binary);
    if (withHeader) {
        std::vector<uint8_t> header(508, 0);
        vandrel_test::PutLe32(header.data(), 0x12345678);
        out.write(reinterpret_cast<const char*>(header.data()), 508);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        for (const auto& insert : inserts)
            if (insert.first == i)
                out.write(reinterpret_cast<const char*>(insert.second.data()), static_cast<std::streamsize>(insert.second.size()));
        out.write(reinterpret_cast<const char*>(records[i].data()), static_cast<std::streamsize>(records[i].size()));
    }
    return path;
}

struct ReplayCount {
    std::mutex mutex;
    int calls = 0;
};

void CountReplay(int, unsigned, void* user) {
    auto* c = static_cast<ReplayCount*>(user);
    std::lock_guard<std::mutex> lock(c->mutex);
    ++c->calls;
}

} // namespace

TEST(PlayHandleFile, ResynchronisesOverGarbageAndCorruptLengths) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    std::vector<Packet> records(clip.packets.begin(), clip.packets.begin() + 51);
    uint8_t samples[160] = {};
    Packet audioRecord = vandrel_test::AudioPacket(samples);
    Packet privateRecord(16 + 8, 0);
    std::memcpy(&privateRecord[1], "9dc", 3);
    vandrel_test::PutLe32(&privateRecord[4], 8);
    // A tag with an absurd length must not be believed; neither must an H.265 tag, which is not a
    // record type of these files.
    Packet corrupt(32, 0);
    std::memcpy(&corrupt[1], "1dc", 3);
    vandrel_test::PutLe32(&corrupt[4], 0x7FFFFFF0u);
    Packet hevcTag = {0, '2', 'd', 'c', 1, 0, 0, 0};
    Packet garbage = {0xFF, 0x00, 0x13, 0x37, 'd', 'c'};
    const std::vector<std::pair<size_t, Packet>> inserts = {
        {1, garbage}, {3, audioRecord}, {5, privateRecord}, {10, corrupt}, {20, hevcTag}, {30, garbage}};

    for (bool withHeader : {true, false}) {
        const std::string path = WritePlayFile("resync", records, withHeader, inserts);
        PlayHandle handle(199, "null");
        handle.SetFileRecordInterval(0);
        ReplayCount count;
        handle.SetReplayMark(CountReplay, 0, &count);
        ASSERT_EQ(handle.StartPlayFile(path.c_str()), 0);
        EXPECT_EQ(handle.StartPlayFile(path.c_str()), -1) << "one file at a time";
        ASSERT_TRUE(vandrel_test::WaitFor([&] { return !handle.filePlayRunning(); }));
        // All 51 video records reached the input path: callbacks for the 1st, 26th and 51st.
        std::lock_guard<std::mutex> lock(count.mutex);
        EXPECT_EQ(count.calls, 3) << "header " << withHeader;
        EXPECT_EQ(handle.queue().count(), 51);
        std::remove(path.c_str());
    }
}

TEST(PlayHandleFile, TruncatedRecordEndsPlayAndBadStartsAreRefused) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    Packet truncated = clip.packets[2];
    truncated.resize(truncated.size() / 2);
    const std::string path = WritePlayFile("truncated", {clip.packets[0], clip.packets[1], truncated}, false);
    PlayHandle handle(125, "null");
    handle.SetFileRecordInterval(0);
    EXPECT_EQ(handle.StartPlayFile(nullptr), -1);
    EXPECT_EQ(handle.StartPlayFile("/nonexistent/folder/file.dat"), -1);
    ASSERT_EQ(handle.StartPlayFile(path.c_str()), 0);
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return !handle.filePlayRunning(); }));
    EXPECT_EQ(handle.queue().count(), 2);
    EXPECT_EQ(handle.StartPlayFile(path.c_str()), 0) << "a finished file makes room for another";
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return !handle.filePlayRunning(); }));
    std::remove(path.c_str());
}

TEST(PlayHandleStream, PacingShortensWhileTheQueueIsDeepAndRelaxesWhenIdle) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    PlayHandle handle(125, "null");
    handle.OpenStream();
    // A burst far deeper than one interval can absorb: cycles cannot be made short enough, so the
    // interval itself shrinks, never below 33 ms.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Input(handle, clip.packets[static_cast<size_t>(i)]), 0) << i;
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.pacingInterval() < PlayHandle::kInitialPacingMs; }));
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.queue().count() == 0; }, 30000));
    const int shortest = handle.pacingInterval();
    EXPECT_GE(shortest, PlayHandle::kMinPacingMs);
    // Empty cycles lengthen it again.
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.pacingInterval() > shortest; }));
    EXPECT_LE(handle.pacingInterval(), PlayHandle::kMaxPacingMs);
    handle.CloseStream();
    // The interval belongs to the handle and carries over to the next stream.
    EXPECT_GT(handle.pacingInterval(), shortest);
}

TEST(PlayHandleWindows, OwnRenderThreadsOnlyInLiveModeAndOnlyOnceAPictureIsDecoded) {
    const Clip& clip = D1H264();
    ASSERT_TRUE(clip.ok);
    // The replay mark is set before the stream opens; window ids that name no window are
    // skipped by the renderers, which is all these records need.
    struct Case { int replay; int ownThreads; };
    for (const Case& c : {Case{0, 2}, Case{1, 0}}) {
        PlayHandle handle(125, "null");
        handle.SetReplayMark(nullptr, c.replay, nullptr);
        ASSERT_EQ(handle.core().AddWindow(0x901, nullptr, nullptr, nullptr, 0, nullptr), 0);
        ASSERT_EQ(handle.core().AddWindow(0x902, nullptr, nullptr, nullptr, 0, nullptr), 0);
        handle.OpenStream();
        bool threadBeforePicture = false;
        size_t next = 0;
        auto feedUntil = [&](auto done) {
            return vandrel_test::WaitFor([&] {
                const int threads = handle.core().liveRenderThreadCount();
                if (threads > 0 && handle.core().picturesDecoded() == 0)
                    threadBeforePicture = true;
                Input(handle, clip.packets[next++ % clip.packets.size()]);
                return done(threads);
            });
        };
        ASSERT_TRUE(feedUntil([&](int threads) {
            return threads == c.ownThreads && handle.core().picturesDecoded() >= 10;
        })) << "replay " << c.replay;
        EXPECT_FALSE(threadBeforePicture) << "replay " << c.replay;
        EXPECT_EQ(handle.core().liveRenderThreadCount(), c.ownThreads) << "replay " << c.replay;

        // Windows coming and going while pictures flow: each keeps at most one render thread,
        // and a removed window keeps none.
        for (int round = 0; round < 100; ++round) {
            const HWND window = static_cast<HWND>(0x910 + round % 3);
            ASSERT_EQ(handle.core().AddWindow(window, nullptr, nullptr, nullptr, 0, nullptr), 0);
            if (round % 4 == 0) {
                ASSERT_EQ(handle.core().AddWindow(window, nullptr, nullptr, nullptr, 0, nullptr), 0);
            }
            Input(handle, clip.packets[next++ % clip.packets.size()]);
            ASSERT_EQ(handle.core().RemoveWindow(window), 0);
        }
        EXPECT_EQ(handle.core().liveRenderThreadCount(), c.ownThreads) << "replay " << c.replay;
        EXPECT_EQ(handle.CloseStream(), 0);
        EXPECT_EQ(handle.core().liveRenderThreadCount(), 0) << "closing the stream detaches every window";
    }
}

TEST(PlayHandlePacing, ACycleWaitsForTheIntervalLessTheQueueOrShortensTheInterval) {
    struct Case { int interval, queued, elapsed, wait, next; };
    const Case cases[] = {
        {66, 20, 5, 31, 66},  // 66 - 20 - 5 - 10: the cycle lasts about 46 ms
        {66, 60, 5, 0, 65},   // no time left: no wait, and the interval shrinks
        {66, 51, 5, 0, 65},   // a wait of exactly 0 is none either
        {66, 50, 5, 1, 66},
        {33, 60, 5, 0, 33},   // never below 33 ms
        {125, 0, 0, 115, 125},
    };
    for (const Case& c : cases) {
        int interval = c.interval;
        EXPECT_EQ(PlayHandle::PacingWaitAfterDecode(&interval, c.queued, c.elapsed), c.wait)
            << c.interval << "/" << c.queued << "/" << c.elapsed;
        EXPECT_EQ(interval, c.next) << c.interval << "/" << c.queued << "/" << c.elapsed;
    }
    // Empty cycles: every fifth in a row adds 1 ms, never above the maximum.
    int interval = 66, empty = 0;
    for (int cycle = 0; cycle < 4; ++cycle)
        PlayHandle::PacingEmptyCycle(&interval, &empty, PlayHandle::kMaxPacingMs);
    EXPECT_EQ(interval, 66);
    PlayHandle::PacingEmptyCycle(&interval, &empty, PlayHandle::kMaxPacingMs);
    EXPECT_EQ(interval, 67);
    EXPECT_EQ(empty, 0);
    interval = PlayHandle::kMaxPacingMs;
    for (int cycle = 0; cycle < 50; ++cycle)
        PlayHandle::PacingEmptyCycle(&interval, &empty, PlayHandle::kMaxPacingMs);
    EXPECT_EQ(interval, PlayHandle::kMaxPacingMs);
}

// The play thread's cycle on a simulated clock: a rest, one decode, the wait. A steady 25 pictures
// a second settle at about 26 queued (cycles of 40 ms at an interval of 66 ms).
TEST(PlayHandlePacing, ASteady25FpsInputSettlesAtAbout26Queued) {
    constexpr int kDecodeMs = 5, kFrameMs = 40;
    int interval = PlayHandle::kInitialPacingMs, empty = 0;
    long now = 0, arrived = 0, taken = 0, rest = PlayHandle::kPacingRestMs;
    std::vector<long> depths;
    while (now < 120000) {
        now += rest;
        rest = PlayHandle::kPacingRestMs;
        arrived = now / kFrameMs + 1;
        const int queued = static_cast<int>(arrived - taken);
        if (queued == 0) {
            PlayHandle::PacingEmptyCycle(&interval, &empty, PlayHandle::kMaxPacingMs);
            rest += 20;
            continue;
        }
        empty = 0;
        ++taken;
        now += kDecodeMs;
        rest += PlayHandle::PacingWaitAfterDecode(&interval, queued, kDecodeMs);
        if (now > 60000)
            depths.push_back(queued);
    }
    ASSERT_FALSE(depths.empty());
    const auto [least, most] = std::minmax_element(depths.begin(), depths.end());
    EXPECT_GE(*least, 25);
    EXPECT_LE(*most, 27);
    EXPECT_EQ(interval, PlayHandle::kInitialPacingMs) << "the interval itself never had to move";
}

// After a decode the whole rest before the next cycle: ahead of its pace a stream rests 10 ms
// and the wait, as before; behind it, only what is left of its interval, unless another thread
// waits for the handle lock.
TEST(PlayHandlePacing, AStreamBehindItsPaceRestsOnlyWhenTheLockIsWanted) {
    struct Case { int interval, queued, elapsed; bool lockWanted; int rest, next; };
    const Case cases[] = {
        {66, 20, 5, false, 41, 66}, // 10 + (66 - 20 - 5 - 10)
        {66, 20, 5, true, 41, 66},
        {66, 55, 5, false, 6, 65},  // less than a rest ahead: what is left
        {66, 62, 5, false, 0, 65},  // behind: none
        {66, 62, 5, true, 10, 65},  // behind, but a waiter gets the lock
        {40, 0, 38, false, 2, 39},  // decoding takes most of the interval
        {33, 0, 45, false, 0, 33},
    };
    for (const Case& c : cases) {
        int interval = c.interval;
        EXPECT_EQ(PlayHandle::PacingRestAfterDecode(&interval, c.queued, c.elapsed, c.lockWanted), c.rest)
            << c.interval << "/" << c.queued << "/" << c.elapsed << "/" << c.lockWanted;
        EXPECT_EQ(interval, c.next) << c.interval << "/" << c.queued << "/" << c.elapsed;
    }
}

// On a simulated clock: pictures that take 36 of their 40 ms to decode (an 8-megapixel picture
// on one thread) keep a 25 fps camera's pace, the queue staying shallow; with a fixed rest of
// 10 ms after each they could not, and the queue would fill.
TEST(PlayHandlePacing, PicturesDecodedInMostOfTheirIntervalKeepThePace) {
    constexpr int kDecodeMs = 36, kFrameMs = 40;
    int interval = PlayHandle::kInitialPacingMs, empty = 0;
    long now = 0, taken = 0, rest = PlayHandle::kPacingRestMs;
    int deepest = 0;
    while (now < 120000) {
        now += rest;
        const long arrived = now / kFrameMs + 1;
        const int queued = static_cast<int>(arrived - taken);
        if (queued == 0) {
            PlayHandle::PacingEmptyCycle(&interval, &empty, PlayHandle::kMaxPacingMs);
            rest = PlayHandle::kPacingRestMs + 20;
            continue;
        }
        empty = 0;
        ++taken;
        now += kDecodeMs;
        rest = PlayHandle::PacingRestAfterDecode(&interval, queued, kDecodeMs, false);
        if (now > 10000)
            deepest = std::max(deepest, queued);
    }
    EXPECT_LT(deepest, 30) << "the queue keeps growing: the stream falls behind";
    EXPECT_GE(interval, PlayHandle::kMinPacingMs);
}

// A stream decoded by frame threads, whose pictures come out some packets after their own: every
// picture is shown, the last ones too once the stream pauses or ends; a step of one packet shows
// one picture, and a snapshot asked before a step is answered by that step's picture.
TEST(PlayHandleStream, FrameThreadedStreamsShowEveryPictureTheLastOnesToo) {
    if (VideoDecoder::ExtraThreadBound() == 0)
        GTEST_SKIP() << "one processor: no frame threads";
    VideoDecoder::SetThreadsWantedForTesting(VideoDecoder::kMaxThreadsPerStream);
    struct Reset {
        ~Reset() { VideoDecoder::SetThreadsWantedForTesting(0); }
    } reset;
    for (const char* name : {"/d1_h264.h264", "/d1_h265.h265"}) {
        SCOPED_TRACE(name);
        Clip clip = LoadClip(std::string(TARSEL_MEDIA_DIR) + name);
        ASSERT_TRUE(clip.ok);
        {
            PlayHandle handle(125, "null");
            handle.OpenStream();
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(Input(handle, clip.packets[static_cast<size_t>(i)]), 0);
            ASSERT_TRUE(vandrel_test::WaitFor([&] { return handle.core().picturesDecoded() == 40; }))
                << handle.core().picturesDecoded() << " of 40 pictures shown";
            EXPECT_GT(handle.core().videoDecoder().threadCount(), 1);
            EXPECT_EQ(handle.CloseStream(), 0);
        }
        PlayHandle handle(125, "null");
        handle.SetPlayCyclesByCaller(true);
        handle.OpenStream();
        const std::string path = ::testing::TempDir() + "step." + std::to_string(getpid()) + ".jpg";
        int snapshots = 0;
        for (size_t i = 0; i < 30; ++i) {
            if (i == 20) {
                ASSERT_EQ(handle.core().RequestSnapshot(
                              path.c_str(), [](int result, const char*, void* user) {
                                  if (result == 0)
                                      ++*static_cast<int*>(user);
                              }, &snapshots),
                          0);
            }
            ASSERT_EQ(Input(handle, clip.packets[i]), 0);
            while (handle.RunPlayCycle()) {
            }
            ASSERT_EQ(handle.core().picturesDecoded(), i + 1) << "a step of one packet shows its picture";
            EXPECT_EQ(snapshots, i < 20 ? 0 : 1) << i;
        }
        std::remove(path.c_str());
        EXPECT_EQ(handle.CloseStream(), 0);
    }
}

TEST(PlayHandleWindows, ANullWindowIsRefusedAndLeavesNoRecord) {
    PlayHandle handle(125, "null");
    const HWND slots[PlayWindow::kSlotCount] = {0x1, 0x2};
    EXPECT_EQ(handle.core().AddWindow(0, nullptr, nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(handle.core().AddWindow(0, nullptr, nullptr, nullptr, 1, slots), -1);
    EXPECT_EQ(handle.core().windowRecordCount(), 0);
    EXPECT_EQ(handle.core().RemoveWindow(0), 0);
}
