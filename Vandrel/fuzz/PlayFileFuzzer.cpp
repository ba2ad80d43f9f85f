// Any play file must be read through record by record, as file play reads it, and every record
// handed to the player, never crash, overrun or allocate without bound. The file is read from
// memory, at full speed.
#include "FuzzFlags.h"
#include "FuzzPlayer.h"
#include "PacketParser.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// The decoder keeps its buffer pools and parameter sets from input to input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    NoLeakCheckAfterEachInput(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0; // fmemopen takes no empty buffer; an empty file has no record anyway
    static vandrel_fuzz::FuzzPlayer& player = *new vandrel_fuzz::FuzzPlayer(true);
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    player.Begin(vandrel::VideoDecoder::kH264);
    vandrel::PlayFileReader reader(file);
    std::vector<uint8_t> record;
    uint32_t tag = 0;
    while (reader.Next(&tag, &record)) {
        if (tag != vandrel::kTagPrivate)
            player.Input(record.data(), static_cast<unsigned>(record.size()));
    }
    std::fclose(file);
    player.End();
    return 0;
}
