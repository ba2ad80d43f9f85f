/*
 * Tests PcmPlayback on the "null" device, so no sound hardware is needed. The callbacks run on the
 * player's thread or inside Reset and Close, so they count in atomics, which the test thread polls
 * through WaitFor. Covered are refilling from the callback, refused buffers and calls, and what
 * Reset gives back.
 */
#include "platform/audio/PcmPlayback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using platform::audio::PcmFormat;
using platform::audio::PcmPlayback;
using platform::audio::PlaybackBuffer;

namespace {

// Polls every 5 ms without any lock, so the predicate may read only what is safe to share between
// threads. False means the time ran out.
template <class Pred>
bool WaitFor(Pred pred, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(PcmPlayback, NullDeviceReturnsBuffersAndAcceptsRewritesFromCallback) {
    PcmPlayback playback;
    std::vector<uint8_t> a(1920), b(1920);
    PlaybackBuffer bufA{a.data(), 1920}, bufB{b.data(), 1920};
    std::atomic<int> done{0};
    std::atomic<int> closed{0};
    ASSERT_EQ(playback.Open(PcmFormat{}, [&](PcmPlayback::Message m, PlaybackBuffer* buffer) {
        if (m == PcmPlayback::Message::Closed) {
            ++closed;
            return;
        }
        // Keep the cycle going for a few rounds, as a refill does.
        if (++done < 6)
            playback.Write(buffer);
    }, "null"), PcmPlayback::kOk);
    EXPECT_EQ(playback.deviceName(), "null");
    ASSERT_EQ(playback.Prepare(&bufA), 0);
    ASSERT_EQ(playback.Prepare(&bufB), 0);
    ASSERT_EQ(playback.Write(&bufA), 0);
    ASSERT_EQ(playback.Write(&bufB), 0);
    ASSERT_TRUE(WaitFor([&] { return done >= 7; }));
    // 1920 bytes are 960 frames of the default format, two bytes each. The player adds a buffer's
    // frames before it reports Done, so the seventh is already counted.
    EXPECT_EQ(playback.framesPlayed(), 7u * 960u);
    EXPECT_EQ(playback.Close(), 0);
    EXPECT_EQ(closed.load(), 1);
    EXPECT_FALSE(playback.isOpen());
}

TEST(PcmPlayback, RefusesWhatCannotBePlayed) {
    PcmPlayback playback;
    std::vector<uint8_t> data(1920);
    PlaybackBuffer unprepared{data.data(), 1920};
    uint32_t volume = 0;
    EXPECT_EQ(playback.GetVolume(&volume), PcmPlayback::kNotOpen);
    EXPECT_EQ(playback.SetVolume(0x8000), PcmPlayback::kNotOpen);
    ASSERT_EQ(playback.Open(PcmFormat{}, nullptr, "null"), 0);

    struct Case { uint8_t* data; uint32_t length; };
    // No samples, no length, and a length that ends inside a frame. Prepare leaves these unmarked,
    // which is why Write refuses them too.
    const Case badBuffers[] = {{nullptr, 1920}, {data.data(), 0}, {data.data(), 1919}};
    for (const Case& c : badBuffers) {
        PlaybackBuffer buffer{c.data, c.length};
        EXPECT_EQ(playback.Prepare(&buffer), PcmPlayback::kBadBuffer) << c.length;
        EXPECT_EQ(playback.Write(&buffer), PcmPlayback::kBadBuffer) << c.length;
    }
    EXPECT_EQ(playback.Write(&unprepared), PcmPlayback::kBadBuffer);

    // The two halves differ, so a swap of left and right would show when the value is read back.
    EXPECT_EQ(playback.SetVolume(0x12345678), 0);
    EXPECT_EQ(playback.GetVolume(&volume), 0);
    EXPECT_EQ(volume, 0x12345678u);
    playback.Close();
    PlaybackBuffer good{data.data(), 1920};
    // Prepare looks only at the buffer and the format, so it works on a closed player, and Write
    // then gets as far as kNotOpen.
    playback.Prepare(&good);
    EXPECT_EQ(playback.Write(&good), PcmPlayback::kNotOpen);
}

TEST(PcmPlayback, ResetReturnsQueuedBuffers) {
    PcmPlayback playback;
    std::vector<std::vector<uint8_t>> data(4, std::vector<uint8_t>(16000));
    // Filled completely before the first Write: the player keeps pointers to the elements, and
    // growing the vector would move them.
    std::vector<PlaybackBuffer> buffers;
    for (auto& d : data)
        buffers.push_back(PlaybackBuffer{d.data(), 16000});
    std::atomic<int> done{0};
    ASSERT_EQ(playback.Open(PcmFormat{}, [&](PcmPlayback::Message m, PlaybackBuffer*) {
        if (m == PcmPlayback::Message::Done)
            ++done;
    }, "null"), 0);
    for (auto& b : buffers) {
        playback.Prepare(&b);
        ASSERT_EQ(playback.Write(&b), 0);
    }
    EXPECT_EQ(playback.Reset(), 0);
    // Everything but the buffer on the device comes back at once; that one when it has played.
    EXPECT_GE(done.load(), 3);
    // The queued flag is cleared before Done is reported, so at four returns the flags below are
    // settled.
    ASSERT_TRUE(WaitFor([&] { return done == 4; }));
    for (auto& b : buffers)
        EXPECT_FALSE(b.queued);
}
