// The control calls of the devices' parameters.
#include "Pembrook/PembrookControl.h"

#include "ParamCalls.h"
#include "Simulator.h"
#include "ParamDefaults.h"
#include "VideoDevices.h"

namespace pembrook {

void SetDiskFormatGuardText(const std::string& text);  // ParamCalls.cpp

// Uses devId directly as the world's key, without the GBK conversion of the parameter calls, so it
// must be UTF-8. The device only has to exist, not be online. The error text is written on failure
// only and may be null.
bool SetParamBlock(const std::string& devId, int type, const std::vector<uint8_t>& block, std::string* error) {
    return Simulator::Instance().WithWorld([&](World& world) {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        if (!world.FindDevice(devId)) return fail("no device " + devId);
        const size_t size = ParamBlockSizeOf(type);
        if (!size) return fail("type " + std::to_string(type) + " is not in use");
        if (block.size() != size)
            return fail("type " + std::to_string(type) + " blocks are " + std::to_string(size) + " bytes");
        world.params.devices[devId].blocks[type] = block;
        return true;
    });
}

// Leaves out the size check on purpose of storing bytes as given: GetDevParam passes on whatever
// length is stored, so 10 planted bytes reach its callback as a block of 10. SetDevParam later
// replaces them with a block of the proper size.
bool PlantParamBlock(const std::string& devId, int type, const std::vector<uint8_t>& bytes, std::string* error) {
    return Simulator::Instance().WithWorld([&](World& world) {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        if (!world.FindDevice(devId)) return fail("no device " + devId);
        if (!ParamBlockSizeOf(type)) return fail("type " + std::to_string(type) + " is not in use");
        world.params.devices[devId].blocks[type] = bytes;
        return true;
    });
}

std::vector<uint8_t> ParamBlock(const std::string& devId, int type) {
    return Simulator::Instance().WithWorld([&](World& world) {
        if (!world.FindDevice(devId) || !ParamBlockSizeOf(type)) return std::vector<uint8_t>();
        // Looked up with find, so asking does not create an entry. A block not stored yet is
        // computed afresh on each call, and it becomes fixed only once GetDevParam reads it or
        // something writes it.
        const auto device = world.params.devices.find(devId);
        if (device != world.params.devices.end()) {
            const auto block = device->second.blocks.find(type);
            if (block != device->second.blocks.end()) return block->second;
        }
        return InitialParamBlock(world, *world.FindDevice(devId), type);
    });
}

// The body is given without a header, which ExtGetDevParam adds for each reply. It stays in force
// until set again, and an empty body makes the device answer with a bare 8-byte header.
bool SetCommandReply(const std::string& devId, uint16_t command, const std::vector<uint8_t>& body,
                     std::string* error) {
    return Simulator::Instance().WithWorld([&](World& world) {
        if (!world.FindDevice(devId)) {
            if (error) *error = "no device " + devId;
            return false;
        }
        world.params.devices[devId].commandReplies[command] = body;
        return true;
    });
}

// One text serves all devices. A format request already past its copy of the text still compares
// against the former one.
void SetDiskFormatGuard(const std::string& text) { SetDiskFormatGuardText(text); }

int DiskFormats(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        // An unknown device and one without stored parameters both give 0, so the count alone does
        // not show that the device exists.
        const auto device = world.params.devices.find(devId);
        return device == world.params.devices.end() ? 0 : device->second.diskFormats;
    });
}

// Whole frames with their headers, oldest first, at most the last 64. Accepted disk formats are
// among them; parameter imports and refused frames are not.
std::vector<std::vector<uint8_t>> CommandsSet(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        const auto device = world.params.devices.find(devId);
        return device == world.params.devices.end() ? std::vector<std::vector<uint8_t>>() : device->second.commandsSet;
    });
}

// Also whole frames, oldest first and at most 64, copied out so the caller's list does not change
// with later queries.
std::vector<std::vector<uint8_t>> LogQueries(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        const auto device = world.params.devices.find(devId);
        return device == world.params.devices.end() ? std::vector<std::vector<uint8_t>>() : device->second.logQueries;
    });
}

void CutNextReply(int bytes) { ParamCalls::CutNextReply(bytes); }

bool SetIpCameras(const std::string& devId, const std::vector<IpCamera>& cameras, std::string* error) {
    return Simulator::Instance().WithWorld([&](World& world) {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        if (!world.FindDevice(devId)) return fail("no device " + devId);
        // All addresses are checked before anything is stored, so one bad camera leaves the former
        // list untouched.
        for (const IpCamera& camera : cameras)
            if (camera.address.empty()) return fail("a camera needs an address");
        DeviceParams& params = world.params.devices[devId];
        params.ipCameras = cameras;
        // Set for an empty list too, which keeps a device given no cameras distinct from one whose
        // list was not set.
        params.ipCamerasSet = true;
        return true;
    });
}

std::vector<IpCamera> IpCameras(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        // An unknown device gives an empty list, the same as a device without cameras.
        if (!world.FindDevice(devId)) return std::vector<IpCamera>();
        return CamerasOf(world, devId);
    });
}

}  // namespace pembrook
