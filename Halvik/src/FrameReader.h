#pragma once
// The standard header of every message (magic 0xAA55, payload length, reserved word, command;
// little-endian) and the reader that cuts whole frames from the front of a reassembly buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace halvik {

constexpr uint16_t kFrameMagic = 0xAA55;
constexpr size_t kHeaderSize = 8;

inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t ReadI32(const uint8_t* p) { return int32_t(ReadU32(p)); }
inline void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void WriteI32(uint8_t* p, int32_t v) { WriteU32(p, uint32_t(v)); }

// Writes magic, payload length and command; the reserved word is left as it is, so builders
// start from zero-filled buffers.
inline void WriteHeader(uint8_t* header, uint16_t command, uint16_t payloadLength) {
    WriteU16(header, kFrameMagic);
    WriteU16(header + 2, payloadLength);
    WriteU16(header + 6, command);
}

struct FrameView {
    const uint8_t* frame;   // the header's first byte
    uint16_t command;
    uint16_t reserved;
    const uint8_t* payload;
    uint16_t payloadLength; // the payload ends at payload + payloadLength, always inside the buffer
    size_t FrameLength() const { return kHeaderSize + payloadLength; }
};

enum class MagicRule { Test, Ignore };

struct FrameReadResult {
    size_t consumed = 0;
    bool badMagic = false;   // everything buffered was discarded
    bool abandoned = false;  // a handler asked to discard everything buffered
};

// Hands every whole frame at the front of data to onFrame, which returns false to discard the
// rest of the buffer. A frame is read only while at least minimumRest bytes remain, and only
// when it is complete; an incomplete frame stays for the next receive. With MagicRule::Test a
// frame that does not begin with the magic discards everything buffered.
template <typename OnFrame>
FrameReadResult ReadFrames(const uint8_t* data, size_t length, MagicRule rule, OnFrame&& onFrame,
                           size_t minimumRest = kHeaderSize) {
    FrameReadResult result;
    if (minimumRest < kHeaderSize)
        minimumRest = kHeaderSize;
    while (length - result.consumed >= minimumRest) {
        const uint8_t* p = data + result.consumed;
        const size_t rest = length - result.consumed;
        if (rule == MagicRule::Test && ReadU16(p) != kFrameMagic) {
            result.consumed = length;
            result.badMagic = true;
            break;
        }
        FrameView frame{p, ReadU16(p + 6), ReadU16(p + 4), p + kHeaderSize, ReadU16(p + 2)};
        if (rest < frame.FrameLength())
            break;
        if (!onFrame(frame)) {
            result.consumed = length;
            result.abandoned = true;
            break;
        }
        result.consumed += frame.FrameLength();
    }
    return result;
}

// Copies a text field that may fill its whole width without a terminator.
inline size_t BoundedLength(const char* field, size_t width) {
    const void* end = memchr(field, 0, width);
    return end ? size_t(static_cast<const char*>(end) - field) : width;
}

} // namespace halvik
