// Any byte sequence given as stream packets must give a result code, never a crash or a read
// past the packet. The input is cut into packets by 16-bit little-endian lengths; each packet
// lives in a buffer of exactly its size, so a read past it is caught. The first byte's lowest bit
// says whether the packets reach an open stream or a closed one.
#include "FuzzFlags.h"
#include "FuzzPlayer.h"
#include "PacketParser.h"

#include <cstdint>
#include <vector>

namespace {

// Packets as the input cuts them.
template <class Fn>
void ForEachPacket(const uint8_t* data, size_t size, Fn fn) {
    size_t offset = 1;
    while (offset + 2 <= size) {
        size_t length = data[offset] | size_t(data[offset + 1]) << 8;
        offset += 2;
        if (length > size - offset)
            length = size - offset;
        fn(data + offset, length);
        offset += length;
    }
}

} // namespace

// The decoder keeps its buffer pools and parameter sets from input to input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    int codec = vandrel::VideoDecoder::kNone;
    ForEachPacket(data, size, [&](const uint8_t* packet, size_t length) {
        if (codec != vandrel::VideoDecoder::kNone)
            return;
        const vandrel::ParsedPacket parsed = vandrel::ParsePacket(packet, static_cast<unsigned>(length));
        if (parsed.kind == vandrel::ParsedPacket::kVideo)
            codec = vandrel_fuzz::CodecOfKeyTag(parsed.tag);
    });
    // A player for each stream state and codec, so that inputs of one kind keep their decoder.
    static vandrel_fuzz::FuzzPlayer* players[2][2] = {
        {new vandrel_fuzz::FuzzPlayer(false), new vandrel_fuzz::FuzzPlayer(false)},
        {new vandrel_fuzz::FuzzPlayer(true), new vandrel_fuzz::FuzzPlayer(true)}};
    vandrel_fuzz::FuzzPlayer& player = *players[data[0] & 1][codec == vandrel::VideoDecoder::kH265];
    player.Begin(codec);
    std::vector<uint8_t> packet;
    ForEachPacket(data, size, [&](const uint8_t* at, size_t length) {
        packet.assign(at, at + length);
        packet.shrink_to_fit();
        const int result = player.Input(packet.empty() ? nullptr : packet.data(), static_cast<unsigned>(packet.size()));
        if (result != 0 && result != -1)
            __builtin_trap();
    });
    player.End();
    return 0;
}
