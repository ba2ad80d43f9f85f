#pragma once
#include <cstdint>
#include <vector>

#include "World.h"

namespace pembrook {

// What the blocks of the system and network pages hold before anybody writes them: basic settings
// (type 12: the channel modes of the kind, and the choices), the network settings (type 1, every
// section filled), the IP filter (type 2, a few rows), maintenance (type 13, a time on two days)
// and, for smart-home devices (kind 0x5C) and devices with feature bit 16, Wi-Fi (type 16, two
// networks). Alarm hosts keep none of them. Empty for other types and devices, which start
// zero-filled. Runs under the simulator's lock.
std::vector<uint8_t> InitialSystemBlock(World& world, const WorldDevice& device, int type);

// The body of the device's reply to the device information command (0x9800), 156 bytes: the
// 128-byte information block (software version, serial number, release date, kernel version and
// cloud id as ANSI texts at offsets 80, 36, 68, 92 and 105), then one 28-byte disk record (state
// 1, total and free MB) when the device information word counts disks in bits 12-15, else a record
// without a disk.
std::vector<uint8_t> DeviceInfoReplyBody(const WorldDevice& device);

}  // namespace pembrook
