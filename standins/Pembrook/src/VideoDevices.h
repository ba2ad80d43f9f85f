#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "World.h"

namespace pembrook {

// The recorders of the video pages: what their blocks start with, and the IP cameras on their
// network with the commands the recorder relays to them. Everything runs under the simulator's
// lock, on the world it is given.

// Whether the recorder takes IP cameras at all, and on a 0-based channel (as the parameter
// dialogs decide it from the information word).
bool TakesIpCameras(const WorldDevice& device);
bool IsIpChannel(const WorldDevice& device, int channel);

// A block of types 3, 5, 10, 12, 22 or 25 as a recorder of a video kind starts with it; empty
// for other devices and types, which start zero-filled.
std::vector<uint8_t> InitialVideoBlock(World& world, const WorldDevice& device, int type);

// The cameras on the recorder's network (made up at first use unless set).
std::vector<IpCamera>& CamerasOf(World& world, const std::string& key);

// The IP-camera commands a recorder relays: 0x9F00 (the search: one reply body per camera) and
// 0x9F02 (one camera, by address). False when the device does not relay the command (the reply
// is then made up as for any command); otherwise *result is set and, on success, the reply
// bodies (508-byte records).
bool AnswerIpcCommand(World& world, const std::string& key, uint16_t command, const std::vector<uint8_t>& body,
                      int* result, std::vector<std::vector<uint8_t>>* replies);

}  // namespace pembrook
