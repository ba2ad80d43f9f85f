// Any bytes as a record file: the section scan and a full-speed replay neither crash, nor read past
// a packet, nor stall.
#include <cstddef>
#include <cstdint>

#include "RecordFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!dorvalis::CheckRecordFile(data, size)) __builtin_trap();
    return 0;
}
