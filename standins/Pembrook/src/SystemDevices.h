#pragma once
#include <cstdint>
#include <vector>

#include "World.h"

namespace pembrook {

// What the blocks of the system and network pages hold before anybody writes them: basic settings
// (type 12: the channel modes of the kind, and the choices), the network settings (type 1, every
// section filled), the IP filter (type 2, a few rows), the login users (type 11, admin and an
// operator), maintenance (type 13, a time on two days) and, for smart-home devices (kind 0x5C)
// and devices with feature bit 16, Wi-Fi (type 16, two networks). Alarm hosts keep none of them.
// Empty for other types and devices, which start zero-filled. Runs under the simulator's lock.
std::vector<uint8_t> InitialSystemBlock(World& world, const WorldDevice& device, int type);

}  // namespace pembrook
