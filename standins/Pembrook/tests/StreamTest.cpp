// The simulated platform's streams as a receiver sees them: packets, pace, sound, switching,
// downloads and the shaping of their answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <string>
#include <unistd.h>
#include <vector>

#include "Dorvalis/DorvalisRecordFormat.h"
#include "Pembrook/Pembrook.h"
#include "Pembrook/PembrookControl.h"
#include "Pembrook/PembrookStreamControl.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

const char* const kWorld = R"({
  "devices": [
    { "id": "CAM264", "name": "c", "type": 1, "channels": ["1", "2"], "sound": true, "codec": "H.264" },
    { "id": "CAM265", "name": "c", "type": 1, "channels": ["1"], "codec": "H.265" }
  ]
})";

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// What one stream delivered, in order of arrival.
struct Received {
    struct Packet {
        std::string tag;
        uint32_t payload = 0;
        uint64_t stamp = 0;
        Clock::time_point at;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Packet> packets;

    // Waits until pred(packets) holds; false after the patience ran out.
    bool WaitFor(const std::function<bool(const std::vector<Packet>&)>& pred) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return pred(packets); });
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return packets.size();
    }
    std::vector<Packet> Copy() {
        std::lock_guard<std::mutex> lock(mutex);
        return packets;
    }
};

void CALLBACK OnData(void*, unsigned char* data, unsigned int length, void* user, int) {
    auto* received = static_cast<Received*>(user);
    Received::Packet packet;
    packet.tag.assign(reinterpret_cast<const char*>(data) + 1, 3);
    packet.payload = Le32(data + 4);
    if (packet.tag != "1wb" && length >= 24) packet.stamp = Le32(data + 16) | uint64_t(Le32(data + 20)) << 32;
    packet.at = Clock::now();
    // Notified under the lock: a waiter that sees the packet may destroy the receiver at once.
    std::lock_guard<std::mutex> lock(received->mutex);
    received->packets.push_back(packet);
    received->changed.notify_all();
}

// Results of completion callbacks, by user value.
struct Results {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, uintptr_t>> results;  // result, seconds or 0
    // Notified under the lock: a waiter that sees the result may destroy the results at once.
    void Add(int result, uintptr_t value) {
        std::lock_guard<std::mutex> lock(mutex);
        results.emplace_back(result, value);
        changed.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return results.size() >= count; });
    }
};

void CALLBACK OnOpened(int result, const char*, int, int, void*, void* user) { static_cast<Results*>(user)->Add(result, 0); }
void CALLBACK OnResult(int result, void* user) { static_cast<Results*>(user)->Add(result, 0); }
void CALLBACK OnReplay(int result, unsigned int seconds, void* user) { static_cast<Results*>(user)->Add(result, seconds); }
void CALLBACK OnP2P(void* session, void* user) { static_cast<Results*>(user)->Add(0, uintptr_t(session)); }

bool IsVideo(const Received::Packet& p) { return p.tag != "1wb"; }
bool IsKey(const Received::Packet& p) { return p.tag == "0dc" || p.tag == "2dc"; }

// Size of the first access unit of a sample clip, from its index.
uint32_t FirstUnitSize(const std::string& clip) {
    std::ifstream index(std::string(TARSEL_MEDIA_DIR) + "/" + clip + ".idx");
    std::string line;
    while (std::getline(index, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned long offset = 0, size = 0;
        if (std::sscanf(line.c_str(), "%lu %lu", &offset, &size) == 2) return static_cast<uint32_t>(size);
    }
    return 0;
}

class PembrookStreams : public ::testing::Test {
protected:
    void SetUp() override {
        pembrook::SetMediaFolder(TARSEL_MEDIA_DIR);
        std::string error;
        ASSERT_TRUE(pembrook::LoadWorldText(kWorld, "streams.json", &error)) << error;
        ASSERT_EQ(IPNC_Init(nullptr, 0), 1);
    }
    void TearDown() override {
        IPNC_UInt(0);
        pembrook::ResetShaping();
        pembrook::ForgetWorld();
    }

    // Opens a live stream and routes its packets to received.
    void* OpenLive(const char* devId, int selector, Received* received) {
        Results opened;
        void* handle = IPNC_OpenStream(OnOpened, devId, 0, selector, &opened, 0);
        if (!handle || !opened.WaitFor(1) || opened.results[0].first != 0) return nullptr;
        return IPNC_SetVideoDataCallbackFun(handle, OnData, received, 0) ? handle : nullptr;
    }

    void* StartReplay(_REPLAY_TIME time, const char* path, Results* started, Received* received) {
        _REPLAYDATE date{2026, 12, 17};
        void* handle = IPNC_StartRePlay(OnReplay, "CAM264", 0, &date, &time, 0, 0, path, started, 0);
        if (!handle || !started->WaitFor(1)) return nullptr;
        if (received) IPNC_SetReplayVideoDataCallbackFun(handle, OnData, received, 0);
        return handle;
    }
};

// The playback page offers -2 (slowest) to 2 (fastest) with 0 normal; other values are clamped.
TEST_F(PembrookStreams, ReplayRateSetsThePace) {
    struct Case {
        int rate;
        double factor;
    };
    const Case cases[] = {{-2, 0.25}, {-1, 0.5}, {0, 1.0}, {1, 2.0}, {2, 4.0}, {9, 4.0}, {-9, 0.25}};
    Received received;
    Results started;
    void* replay = StartReplay({10, 0, 0}, nullptr, &started, &received);
    ASSERT_NE(replay, nullptr);
    ASSERT_EQ(started.results[0].first, 0);
    ASSERT_EQ(started.results[0].second, 10u * 3600);
    ASSERT_TRUE(received.WaitFor([](const auto& p) { return !p.empty(); }));
    using Packet = Received::Packet;
    for (const Case& c : cases) {
        const size_t before = received.Copy().size();
        ASSERT_EQ(IPNC_SetRePlayRate(replay, c.rate, 0), 1);
        // A packet already on its way when the rate changed may keep the old pace: measure from the
        // second video packet that arrives after the change.
        Packet from;
        ASSERT_TRUE(received.WaitFor([&](const auto& packets) {
            int after = 0;
            for (size_t i = before; i < packets.size(); ++i) {
                if (IsVideo(packets[i]) && ++after == 2) {
                    from = packets[i];
                    return true;
                }
            }
            return false;
        })) << "rate " << c.rate;
        // The recording's own time over the real time between two packets two seconds apart: a
        // packet that a busy machine delivers late moves one end a little, not the pace.
        Packet to;
        ASSERT_TRUE(received.WaitFor([&](const auto& packets) {
            for (auto it = packets.rbegin(); it != packets.rend(); ++it) {
                if (!IsVideo(*it)) continue;
                if (it->at - from.at < std::chrono::milliseconds(2000)) return false;
                to = *it;
                return true;
            }
            return false;
        })) << "rate " << c.rate;
        const double real = std::chrono::duration<double, std::milli>(to.at - from.at).count();
        const double pace = double(to.stamp - from.stamp) / real;
        EXPECT_GT(pace, 0.6 * c.factor) << "rate " << c.rate;
        EXPECT_LT(pace, 1.6 * c.factor) << "rate " << c.rate;
        pembrook::ReplayState state;
        ASSERT_TRUE(pembrook::CurrentReplayState("CAM264", 0, &state));
        EXPECT_EQ(state.rate, c.rate);
    }
    Results stopped;
    EXPECT_EQ(IPNC_StopRePlay(replay, OnResult, &stopped, 0), 1);
    ASSERT_TRUE(stopped.WaitFor(1));
}

TEST_F(PembrookStreams, SwitchVideoTakesTheOtherStreamFromTheNextKeyFrame) {
    const uint32_t subFirst = FirstUnitSize("d1_h264.h264");
    ASSERT_GT(subFirst, 0u);
    ASSERT_NE(subFirst, FirstUnitSize("hd_h264.h264"));
    Received received;
    void* live = OpenLive("CAM264", 0, &received);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(received.WaitFor([](const auto& p) { return std::any_of(p.begin(), p.end(), IsKey); }));
    const size_t switchedAt = received.Count();
    ASSERT_EQ(IPNC_SwitchVideo(live, 0), 1);
    ASSERT_TRUE(received.WaitFor([&](const auto& p) {
        for (size_t i = switchedAt; i < p.size(); ++i)
            if (IsKey(p[i])) return true;
        return false;
    }));
    const auto packets = received.Copy();
    bool seenVideo = false, seenKey = false;
    uint64_t last = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (!IsVideo(packets[i])) continue;
        if (seenVideo) {
            EXPECT_GT(packets[i].stamp, last) << "time stamps run on across the switch";
        }
        seenVideo = true;
        last = packets[i].stamp;
        if (i >= switchedAt && IsKey(packets[i]) && !seenKey) {
            seenKey = true;
            EXPECT_EQ(packets[i].tag, "0dc");
            EXPECT_EQ(packets[i].payload, subFirst) << "the first key frame after the switch is the sub stream's";
        }
    }
    EXPECT_EQ(IPNC_CloseStream(live, 0), 1);
}

TEST_F(PembrookStreams, SoundSwitchedBackOnSendsFromNowAndAFailedSwitchChangesNothing) {
    Received received;
    void* live = OpenLive("CAM264", 0, &received);
    ASSERT_NE(live, nullptr);
    auto audioAfter = [](size_t from) {
        return [from](const auto& p) {
            size_t audio = 0;
            for (size_t i = from; i < p.size(); ++i) audio += !IsVideo(p[i]);
            return audio >= 3;
        };
    };
    ASSERT_TRUE(received.WaitFor(audioAfter(0)));

    Results answers;
    pembrook::FailNextAnswer(-1);
    ASSERT_EQ(IPNC_SwitchVoiceState(live, OnResult, 0, &answers, 0), 1);
    ASSERT_TRUE(answers.WaitFor(1));
    EXPECT_EQ(answers.results[0].first, -1);
    ASSERT_TRUE(received.WaitFor(audioAfter(received.Count()))) << "a failed switch keeps the sound";

    ASSERT_EQ(IPNC_SwitchVoiceState(live, OnResult, 0, &answers, 0), 1);
    ASSERT_TRUE(answers.WaitFor(2));
    EXPECT_EQ(answers.results[1].first, 0);
    // Sound stays off for twenty video frames (800 ms of stream).
    const size_t off = received.Count() + 1;  // one packet may have been on its way
    ASSERT_TRUE(received.WaitFor([&](const auto& p) {
        size_t video = 0;
        for (size_t i = off; i < p.size(); ++i) video += IsVideo(p[i]);
        return video >= 20;
    }));
    const auto whileOff = received.Copy();
    const size_t on = whileOff.size();
    for (size_t i = off; i < on; ++i) EXPECT_TRUE(IsVideo(whileOff[i])) << "no sound while it is off";

    ASSERT_EQ(IPNC_SwitchVoiceState(live, OnResult, 1, &answers, 0), 1);
    ASSERT_TRUE(received.WaitFor([&](const auto& p) {
        size_t video = 0;
        for (size_t i = on; i < p.size(); ++i) video += IsVideo(p[i]);
        return video >= 3;
    }));
    // Three frames are 120 ms, six sound blocks; the 40 missed while off must not follow at once.
    size_t audio = 0, video = 0;
    const auto packets = received.Copy();
    for (size_t i = on; i < packets.size() && video < 3; ++i) {
        if (IsVideo(packets[i])) {
            ++video;
        } else {
            ++audio;
        }
    }
    EXPECT_LE(audio, 12u);
    EXPECT_EQ(IPNC_CloseStream(live, 0), 1);
    // The last switch's answer comes on the platform's thread: the answers outlive it.
    EXPECT_TRUE(answers.WaitFor(3));
}

// A hold of a named call waits for its next request alone: the calls before and after it are
// answered meanwhile, and the held connect comes, connected, once released.
TEST_F(PembrookStreams, AHeldCallOfANameLetsTheOtherCallsPass) {
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    Received received;
    void* live = OpenLive("CAM264", 1, &received);  // two calls of other names, both answered
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(pembrook::HeldAnswers(), 0);

    Results held, next;
    ASSERT_EQ(IPNC_RequestP2PStream(OnP2P, "CAM264", 0, 1, "", "", &held, 0), 1);
    EXPECT_EQ(pembrook::HeldAnswers(), 1);
    ASSERT_EQ(IPNC_RequestP2PStream(OnP2P, "CAM264", 1, 1, "", "", &next, 0), 1);  // held once only
    ASSERT_TRUE(next.WaitFor(1));
    ASSERT_NE(next.results[0].second, 0u);
    {
        std::lock_guard<std::mutex> lock(held.mutex);
        EXPECT_TRUE(held.results.empty());
    }
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 1);

    EXPECT_EQ(pembrook::ReleaseHeldAnswers(), 1);
    ASSERT_TRUE(held.WaitFor(1));
    ASSERT_NE(held.results[0].second, 0u);
    EXPECT_EQ(pembrook::CurrentStreamCounts().p2p, 2);
    for (Results* connected : {&held, &next}) {
        EXPECT_EQ(IPNC_CloseP2PStream(reinterpret_cast<void*>(connected->results[0].second), 0), 1);
        EXPECT_TRUE(connected->WaitFor(2));  // the closing callback
    }
    EXPECT_EQ(IPNC_CloseStream(live, 0), 1);

    // A hold still waiting for its call goes with the shaping.
    pembrook::HoldNextAnswerOf("IPNC_RequestP2PStream");
    pembrook::ResetShaping();
    Results free;
    ASSERT_EQ(IPNC_RequestP2PStream(OnP2P, "CAM264", 0, 1, "", "", &free, 0), 1);
    EXPECT_EQ(pembrook::HeldAnswers(), 0);
    ASSERT_TRUE(free.WaitFor(1));
    EXPECT_EQ(IPNC_CloseP2PStream(reinterpret_cast<void*>(free.results[0].second), 0), 1);
    EXPECT_TRUE(free.WaitFor(2));
}

TEST_F(PembrookStreams, DownloadIsCompleteWhenTheStopReturnsAndAnUnwritableFileFails) {
    char folder[] = "/tmp/pembrook-download-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    struct Case {
        std::string path;
        int expected;
    };
    const Case cases[] = {{std::string(folder) + "/CAM264_0.trec", 0},
                          {std::string(folder) + "/missing/CAM264_0.trec", -1}};
    for (const Case& c : cases) {
        Results started;
        void* replay = StartReplay({23, 0, 5}, c.path.c_str(), &started, nullptr);
        ASSERT_NE(replay, nullptr) << c.path;
        EXPECT_EQ(started.results[0].first, c.expected) << c.path;
        if (c.expected != 0) {
            EXPECT_EQ(pembrook::CurrentStreamCounts().replays, 0) << "a failed download stays nowhere";
            continue;
        }
        EXPECT_EQ(started.results[0].second, 23u * 3600 + 5);
        // Run until the file holds more than two key frames' worth.
        const Clock::time_point until = Clock::now() + kPatience;
        std::ifstream::pos_type size = 0;
        while (Clock::now() < until) {
            std::ifstream probe(c.path, std::ios::binary | std::ios::ate);
            size = probe.tellg();
            if (size > 200000) break;
            usleep(20000);
        }
        ASSERT_GT(size, 200000);
        ASSERT_EQ(IPNC_StopRePlay(replay, nullptr, nullptr, 0), 1);

        std::ifstream in(c.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        ASSERT_TRUE(dorvalis::IsRecordHeader(data, bytes.size()));
        size_t offset = dorvalis::kRecordHeaderSize;
        size_t packets = 0;
        while (offset + 8 <= bytes.size()) {
            offset += dorvalis::RecordPacketSize(data + offset);
            ++packets;
        }
        EXPECT_EQ(offset, bytes.size()) << "the last packet is whole";
        EXPECT_GT(packets, 10u);
        EXPECT_EQ(std::memcmp(data + dorvalis::kRecordHeaderSize + 1, "0dc", 3), 0);
        EXPECT_EQ(data[dorvalis::kRecordHeaderSize + 8], 23);
        std::remove(c.path.c_str());
    }
    rmdir(folder);
}

} // namespace
