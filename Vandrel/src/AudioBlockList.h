#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace vandrel {

// Six 160-byte A-law packets (960 bytes used) of one 120 ms output buffer.
constexpr size_t kAudioBlockSize = 985;
constexpr size_t kAudioBlockBytesUsed = 960;
using AudioBlock = std::array<uint8_t, kAudioBlockSize>;

// Blocks waiting for the wave output; at most 180 (21.6 s of sound).
class AudioBlockList {
public:
    static constexpr size_t kMaxBlocks = 180;

    // 1 queued; 0 refused after three attempts 300 ms apart, the block left with the caller.
    int Push(std::unique_ptr<AudioBlock>& block);
    std::unique_ptr<AudioBlock> Pop();
    void Clear();
    size_t count();
    // Blocks ever queued, for diagnostics.
    uint64_t pushed();

private:
    std::mutex mutex_;
    std::deque<std::unique_ptr<AudioBlock>> blocks_;
    uint64_t pushed_ = 0;
};

} // namespace vandrel
