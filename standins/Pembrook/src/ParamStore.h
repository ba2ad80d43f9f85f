#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AlarmHostSettings.h"
#include "Pembrook/PembrookControl.h"

namespace pembrook {

// The parameters the simulated devices keep: per device, the blocks by type code (as the device
// starts with them until written; a test may plant one of any length), the reply bodies of device commands
// (set through the control API, else made up per command), the last parameter file imported and the setup record.
struct DeviceParams {
    std::map<int, std::vector<uint8_t>> blocks;
    std::map<uint16_t, std::vector<uint8_t>> commandReplies;
    std::vector<uint8_t> importedPartOne;
    std::vector<uint8_t> importedPartTwo;
    std::vector<uint8_t> setupRecord;  // the 8-byte setup record; made at first use
    int diskFormats = 0;  // remote disk formats carried out
    // The frames of the commands that set which the device carried out, oldest first (the last 64).
    std::vector<std::vector<uint8_t>> commandsSet;
    // The whole frames of the log queries (0x9700) the device answered, oldest first (the last 64).
    std::vector<std::vector<uint8_t>> logQueries;
    // The IP cameras on a recorder's network; made up by kind at first use unless set.
    std::vector<IpCamera> ipCameras;
    bool ipCamerasSet = false;
    // An alarm host's settings; made from the defaults at first use unless the world file gave them.
    std::optional<AlarmHostSettings> alarmHost;
};

struct ParamStore {
    std::map<std::string, DeviceParams> devices;  // by device id (UTF-8)
};

// The size of a block type; 0 for codes not in use.
constexpr size_t ParamBlockSizeOf(int type) {
    switch (type) {
    case 1: return 1156;
    case 2: return 280;
    case 3: return 2980;
    case 5: return 196;
    case 6: return 15368;
    case 10: return 16388;
    case 11: return 1028;
    case 12: return 132;
    case 13: return 16;
    case 14: return 100;
    case 15: return 5636;
    case 16: return 148;
    case 18: return 260;
    case 19: return 5068;
    case 20: return 3152;
    case 21: return 28688;
    case 22: return 260;
    case 25: return 8132;
    default: return 0;
    }
}

}  // namespace pembrook
