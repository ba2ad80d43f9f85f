#pragma once
#include <cstdint>
#include <vector>

#include "World.h"

namespace pembrook {

// A parameter block as the device starts with it: the recorders' own contents (the system and
// network blocks, the video blocks, and for devices that are not alarm hosts the security blocks 6,
// 14, 15, 18 and 19), else zeros; then the world file's "params" of the device laid over it. Empty for a type not in use. Runs
// under the simulator's lock.
std::vector<uint8_t> InitialParamBlock(World& world, const WorldDevice& device, int type);

}  // namespace pembrook
