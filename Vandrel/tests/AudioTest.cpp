/*
 * Checks the audio path from A-law bytes to played samples, first in pieces and then as a whole.
 * Blocks go into a bounded list, a refill takes one from there and expands it to 16-bit PCM, and
 * the device plays the filled buffers. The refill is tested by a direct call on a closed player,
 * and the queue and playback together on an open "null" device.
 */
#include "ALaw.h"
#include "AudioBlockList.h"
#include "WaveOutPlayer.h"

#include "TestWait.h"

#include <gtest/gtest.h>

using namespace vandrel;

TEST(ALaw, ExpandsReferenceValues) {
    struct Case { uint8_t a; int16_t pcm; };
    // A-law has no code for zero: 0xD5 and 0x55 are the quietest pair, 8 and -8, while 0xAA and
    // 0x2A are the loudest.
    const Case cases[] = {
        {0xD5, 8}, {0x55, -8}, {0x2A, -32256}, {0xAA, 32256},
        {0xD4, 24}, {0xC5, 264}, {0x80, 5504},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandALawSample(c.a), c.pcm) << std::hex << int(c.a);
    // Symmetric around zero: flipping the sign bit negates the sample.
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(ExpandALawSample(static_cast<uint8_t>(a)), -ExpandALawSample(static_cast<uint8_t>(a ^ 0x80)));
}

TEST(AudioBlockList, KeepsOrderAndRefusesBeyond180) {
    AudioBlockList list;
    for (size_t i = 0; i < AudioBlockList::kMaxBlocks; ++i) {
        // Push takes the pointer by reference and empties it only on success, so each round needs
        // a new block.
        auto block = std::make_unique<AudioBlock>();
        (*block)[0] = static_cast<uint8_t>(i);
        ASSERT_EQ(list.Push(block), 1);
        EXPECT_EQ(block, nullptr);
    }
    auto extra = std::make_unique<AudioBlock>();
    EXPECT_EQ(list.Push(extra), 0);
    EXPECT_NE(extra, nullptr) << "a refused block stays with the caller";
    for (size_t i = 0; i < 3; ++i) {
        auto block = list.Pop();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ((*block)[0], i);
    }
    // Only three blocks were popped, so the list still holds some for Clear to drop.
    list.Clear();
    EXPECT_EQ(list.Pop(), nullptr);
}

TEST(WaveOutPlayer, RefillExpandsSixPacketsIntoOneBufferOrPlaysSilenceWithoutOne) {
    const uint8_t pattern[6] = {0xD5, 0x55, 0x2A, 0xAA, 0xD4, 0xC5};
    // Without a block the refill waits about a second for one, then the buffer plays silence.
    for (const bool withBlock : {true, false}) {
        WaveOutPlayer player("null");
        if (withBlock) {
            auto block = std::make_unique<AudioBlock>();
            block->fill(0);
            for (int part = 0; part < 6; ++part)
                std::fill(block->begin() + part * 160, block->begin() + (part + 1) * 160, pattern[part]);
            ASSERT_EQ(player.blocks().Push(block), 1);
        }
        // The 0xEE fill shows that silence is really written, since untouched samples would not
        // read as 0, and the extra last byte reveals an overrun.
        std::vector<uint8_t> storage(WaveOutPlayer::kBufferBytes + 1, 0xEE);
        platform::audio::PlaybackBuffer buffer{storage.data(), WaveOutPlayer::kBufferBytes};
        player.Refill(&buffer); // device closed: the write fails, the buffer is still filled
        const int16_t* pcm = reinterpret_cast<const int16_t*>(storage.data());
        for (int part = 0; part < 6; ++part) {
            const int16_t expected = withBlock ? ExpandALawSample(pattern[part]) : 0;
            // Checking the first and last sample of each 160-sample part catches a shifted packet
            // boundary; part 2, for example, covers samples 320 to 479.
            EXPECT_EQ(pcm[part * 160], expected) << part << " with block " << withBlock;
            EXPECT_EQ(pcm[part * 160 + 159], expected) << part << " with block " << withBlock;
        }
        EXPECT_EQ(storage[WaveOutPlayer::kBufferBytes], 0xEE) << "the spare byte is never written";
    }
}

TEST(WaveOutPlayer, PlaysQueuedBlocksOnTheNullDeviceAndCloses) {
    WaveOutPlayer player("null");
    ASSERT_EQ(player.Open(), 1);
    EXPECT_EQ(player.Open(), 0) << "already open";
    EXPECT_EQ(player.state(), WaveOutPlayer::kOpen);
    for (int i = 0; i < 3; ++i) {
        auto block = std::make_unique<AudioBlock>();
        block->fill(0xAA);
        ASSERT_EQ(player.blocks().Push(block), 1);
    }
    // Two silent start buffers, then the three blocks, 960 samples each.
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return player.blocks().count() == 0; }));
    // An empty list only means the last block was taken, so playback needs its own wait, until
    // 4800 frames are out.
    ASSERT_TRUE(vandrel_test::WaitFor([&] { return player.device().framesPlayed() >= 5 * 960; }));
    unsigned long volume = 0;
    // The volume calls return 0 for success, unlike Open and Push, which return 1.
    EXPECT_EQ(player.SetVolume(0x80008000), 0);
    EXPECT_EQ(player.GetVolume(&volume), 0);
    EXPECT_EQ(volume, 0x80008000ul);
    player.Close();
    EXPECT_EQ(player.state(), WaveOutPlayer::kClosed);
    EXPECT_NE(player.GetVolume(&volume), 0);
}
