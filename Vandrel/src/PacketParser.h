#pragma once
#include "StreamPacket.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vandrel {

// What a packet handed to the player is, read from its bytes alone: no state, no decoder, and no
// byte read at or past length.
struct ParsedPacket {
    enum Kind {
        kTooShort, // fewer than the tag's four bytes, or a video packet without its whole header
        kAudio,    // any "1wb" packet; usable only at exactly 180 bytes
        kVideo,    // a header and a payload that lies inside the packet
        kOverrun,  // a video header whose payload length runs past the packet
    };
    Kind kind = kTooShort;
    uint32_t tag = 0;
    const uint8_t* payload = nullptr;
    uint32_t payloadLength = 0;
    uint64_t timestamp = 0;
    int secondOfDay = 0;
    const uint8_t* samples = nullptr; // audio of the right size: its 160 A-law samples

    bool audioUsable() const { return samples != nullptr; }
};

ParsedPacket ParsePacket(const uint8_t* packet, unsigned int length);

// An H.264 key frame whose payload begins with a sequence parameter set behind a four-byte start
// code: the only kind that can create the decoder.
bool StartsWithSequenceParameterSet(const uint8_t* payload, uint32_t length);

// The records of a play file: an optional 508-byte header (its first word 0x12345678), then
// records back to back; bytes that start no known record are skipped one at a time, and a length
// too large for a record is taken as such bytes. The whole record (header and payload) comes out
// as the player takes it; private records come out with their payload alone.
class PlayFileReader {
public:
    static constexpr uint32_t kMagic = 0x12345678;
    static constexpr long kHeaderSize = 508;
    static constexpr uint32_t kMaxVideoPayload = 8u << 20;
    static constexpr uint32_t kMaxShortPayload = 64u << 10;

    // Starts at the first record; the file stays the caller's.
    explicit PlayFileReader(FILE* file);
    // False at the end of the file or of its last whole record.
    bool Next(uint32_t* tag, std::vector<uint8_t>* record);

private:
    FILE* file_;
};

} // namespace vandrel
