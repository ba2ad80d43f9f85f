#pragma once
#include <cstdint>

namespace platform::audio {

// Interleaved signed 16-bit little-endian PCM, the only sample type the suite plays or records.
struct PcmFormat {
    uint32_t sampleRate = 8000;
    uint16_t channels = 1;

    uint32_t bytesPerFrame() const { return 2u * channels; }
    uint32_t bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
};

} // namespace platform::audio
