// The packet checks on their own, thousands of inputs a second: any bytes give a kind, never a read
// past the packet, and what the kind promises holds. Packets are cut from the input by 16-bit
// little-endian lengths (as for the whole-player target, so the two share a corpus); each lives
// in a buffer of exactly its size, so a read past it is caught.
#include "PacketParser.h"

#include <cstdint>
#include <memory>
#include <cstring>

namespace {

void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    size_t offset = 1;
    while (offset + 2 <= size) {
        size_t length = data[offset] | size_t(data[offset + 1]) << 8;
        offset += 2;
        if (length > size - offset)
            length = size - offset;
        std::unique_ptr<uint8_t[]> packet(new uint8_t[length ? length : 1]);
        if (length)
            std::memcpy(packet.get(), data + offset, length);
        const uint8_t* p = length ? packet.get() : nullptr;
        const unsigned n = static_cast<unsigned>(length);
        const vandrel::ParsedPacket parsed = vandrel::ParsePacket(p, n);
        switch (parsed.kind) {
        case vandrel::ParsedPacket::kAudio:
            Check(parsed.tag == vandrel::kTagAudio);
            Check(parsed.audioUsable() == (n == vandrel::kAudioPacketSize));
            break;
        case vandrel::ParsedPacket::kVideo:
            Check(parsed.payload == p + vandrel::kVideoHeaderSize);
            Check(parsed.payloadLength <= n - vandrel::kVideoHeaderSize);
            Check(parsed.secondOfDay >= 0 && parsed.secondOfDay < 256 * 3600 + 256 * 60 + 256);
            // Reads its bytes only inside the payload.
            vandrel::StartsWithSequenceParameterSet(parsed.payload, parsed.payloadLength);
            break;
        case vandrel::ParsedPacket::kOverrun:
            Check(n >= vandrel::kVideoHeaderSize);
            break;
        case vandrel::ParsedPacket::kTooShort:
            Check(n < vandrel::kVideoHeaderSize);
            break;
        }
        offset += length;
    }
    return 0;
}
