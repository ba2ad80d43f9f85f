#pragma once
#include <cstddef>
#include <cstdint>

namespace vandrel {

// Packet tags: the first four bytes as a little-endian word with byte 0 (the sub-stream) cleared.
constexpr uint32_t kTagH264Key = 0x63643000; // "0dc"
constexpr uint32_t kTagVideo = 0x63643100;   // "1dc"
constexpr uint32_t kTagH265Key = 0x63643200; // "2dc"
constexpr uint32_t kTagPrivate = 0x63643900; // "9dc"
constexpr uint32_t kTagAudio = 0x62773100;   // "1wb"

constexpr size_t kVideoHeaderSize = 32;
constexpr size_t kShortHeaderSize = 16; // audio and private records of a play file
constexpr size_t kAudioPacketSize = 180;
constexpr size_t kAudioSamplesOffset = 20;
constexpr size_t kAudioSamplesPerPacket = 160;

inline uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t ReadLe64(const uint8_t* p) { return ReadLe32(p) | uint64_t(ReadLe32(p + 4)) << 32; }
inline uint32_t PacketTag(const uint8_t* p) { return ReadLe32(p) & 0xFFFFFF00u; }
inline bool IsKeyFrameTag(uint32_t tag) { return tag == kTagH264Key || tag == kTagH265Key; }

} // namespace vandrel
