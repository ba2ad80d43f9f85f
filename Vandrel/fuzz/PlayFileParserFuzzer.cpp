// The play-file reader on its own, over the input as an in-memory file: any bytes are read through
// to their end, every record comes out whole and within the record bounds, and the packets it
// yields pass the packet checks. No threads, no decoder, thousands of inputs a second.
#include "PacketParser.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Check(bool holds) {
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20))
        return 0;
    // fmemopen wants a writable buffer of its own.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::memcpy(bytes.get(), data, size);
    FILE* file = fmemopen(bytes.get(), size, "rb");
    if (!file)
        return 0;
    vandrel::PlayFileReader reader(file);
    std::vector<uint8_t> record;
    uint32_t tag = 0;
    size_t total = 0;
    while (reader.Next(&tag, &record)) {
        total += record.size();
        Check(total <= size);
        if (tag == vandrel::kTagPrivate)
            continue;
        const bool video = tag == vandrel::kTagH264Key || tag == vandrel::kTagVideo;
        Check(video || tag == vandrel::kTagAudio);
        const size_t header = video ? vandrel::kVideoHeaderSize : vandrel::kShortHeaderSize;
        Check(record.size() >= header);
        Check(vandrel::ReadLe32(record.data() + 4) == record.size() - header);
        // The packet as the player gets it, in a buffer of exactly its size.
        std::unique_ptr<uint8_t[]> packet(new uint8_t[record.size()]);
        std::memcpy(packet.get(), record.data(), record.size());
        const vandrel::ParsedPacket parsed = vandrel::ParsePacket(packet.get(), static_cast<unsigned>(record.size()));
        Check(parsed.kind == (video ? vandrel::ParsedPacket::kVideo : vandrel::ParsedPacket::kAudio));
    }
    std::fclose(file);
    return 0;
}
