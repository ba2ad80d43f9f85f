#pragma once
// The local record file: a 16-byte file header, then StreamPackets exactly as the stream
// delivered them, one after the other. The platform library writes it while it records; the
// record-file library lists and replays it. Header only, so the writer needs no link to it.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dorvalis {

// "TSREC001", then the header size and a reserved word, both 32-bit little-endian.
constexpr char kRecordMagic[8] = {'T', 'S', 'R', 'E', 'C', '0', '0', '1'};
constexpr size_t kRecordHeaderSize = 16;
constexpr const char* kRecordFileSuffix = ".trec";

inline void FillRecordHeader(uint8_t (&header)[kRecordHeaderSize]) {
    std::memset(header, 0, sizeof header);
    std::memcpy(header, kRecordMagic, sizeof kRecordMagic);
    header[8] = static_cast<uint8_t>(kRecordHeaderSize);
}

inline bool IsRecordHeader(const uint8_t* header, size_t length) {
    return length >= kRecordHeaderSize && std::memcmp(header, kRecordMagic, sizeof kRecordMagic) == 0;
}

// A packet's whole size from its first 8 bytes: 180 for audio ("1wb"), else 32 + payload length.
inline uint64_t RecordPacketSize(const uint8_t* head) {
    if (head[1] == '1' && head[2] == 'w' && head[3] == 'b') return 180;
    const uint32_t payload = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
                             uint32_t(head[7]) << 24;
    return 32ull + payload;
}

inline bool IsVideoPacket(const uint8_t* head) { return head[1] != '1' || head[2] != 'w' || head[3] != 'b'; }

} // namespace dorvalis
