// Any byte sequence given as stream packets must give a result code, never a crash or a read
// past the packet. The input is cut into packets by 16-bit little-endian lengths; each packet
// lives in a buffer of exactly its size, so a read past it is caught.
#include "PlayHandle.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    vandrel::PlayHandle handle(8, "null");
    if (data[0] & 1)
        handle.OpenStream();
    size_t offset = 1;
    while (offset + 2 <= size) {
        size_t length = data[offset] | size_t(data[offset + 1]) << 8;
        offset += 2;
        if (length > size - offset)
            length = size - offset;
        std::vector<uint8_t> packet(data + offset, data + offset + length);
        const int result = handle.InputStreamData(packet.empty() ? nullptr : packet.data(),
                                                  static_cast<unsigned>(packet.size()));
        if (result != 0 && result != -1)
            __builtin_trap();
        offset += length;
    }
    handle.CloseStream();
    return 0;
}
