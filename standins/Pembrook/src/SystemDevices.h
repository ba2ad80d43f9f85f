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

// The 580-byte body of the reply to a log query (command 0x9700; the query body gives year - 2000,
// month, day and the log kind 1, 5 or 2). Every device keeps the same log: 2 + day % 4 records of
// the kind asked (none of another kind), record i at 8 + i o'clock, minute (7 day + 13 i) % 60,
// second (year - 2000 + 5 month + 17 i) % 60; their contents cycle by i:
//   kind 1: 'A' sub-code 1 "1131" (hex detail 0x10 + i, decimal i + 1), 'A' sub-code 2 "3401 "
//           (likewise), 'M' 2, 'B' 1, 'L' 4, 'X' 2;
//   kind 5: operation 0x300000B0, 0x300000B3, 0x300000C7, 0x300000E2, 0x300000E6, 0x300000E7;
//           state i % 3, flag i % 2, user "admin" (even i) or "guest";
//   kind 2: code 0x100000F0 (even i) or 0x100000FF.
std::vector<uint8_t> DeviceLogReplyBody(const std::vector<uint8_t>& query);

// The body of the device's reply to the device information command (0x9800), 156 bytes: the
// 128-byte information block (software version, serial number, release date, kernel version and
// cloud id as ANSI texts at offsets 80, 36, 68, 92 and 105), then one 28-byte disk record (state
// 1, total and free MB) when the device information word counts disks in bits 12-15, else a record
// without a disk.
std::vector<uint8_t> DeviceInfoReplyBody(const WorldDevice& device);

}  // namespace pembrook
