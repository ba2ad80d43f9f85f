// World files are hand-written and may be anything: the loader must refuse, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "WorldLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pembrook::World world;
    std::string error;
    pembrook::WorldLoader::FromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz",
                                    &world, &error);
    return 0;
}
