#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Pembrook/PembrookControl.h"

namespace pembrook {

// The parameters the simulated devices keep: per device, the fixed-size blocks by type code (each
// exactly the size of its type; zero-filled until written), the reply bodies of device commands
// (set through the control API, else made up per command), and the last parameter file imported.
struct DeviceParams {
    std::map<int, std::vector<uint8_t>> blocks;
    std::map<uint16_t, std::vector<uint8_t>> commandReplies;
    std::vector<uint8_t> importedPartOne;
    std::vector<uint8_t> importedPartTwo;
    int diskFormats = 0;  // remote disk formats carried out
    // The frames of the commands that set which the device carried out, oldest first (the last 64).
    std::vector<std::vector<uint8_t>> commandsSet;
    // The IP cameras on a recorder's network; made up by kind at first use unless set.
    std::vector<IpCamera> ipCameras;
    bool ipCamerasSet = false;
};

struct ParamStore {
    std::map<std::string, DeviceParams> devices;  // by device id (UTF-8)
};

// The size of a block type; 0 for codes not in use.
size_t ParamBlockSizeOf(int type);

}  // namespace pembrook
