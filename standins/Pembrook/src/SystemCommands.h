#pragma once
#include <cstdint>
#include <vector>

#include "Ostrel/OstrelCallbacks.h"
#include "ParamStore.h"
#include "Simulator.h"

namespace pembrook {

// The device commands of the system dialog's upgrade and setup tabs, and the upgrade itself.
class SystemCommands {
public:
    // The setup record (8 bytes): 0x7FF0 and 0x7FEF read it, 0x7FEE with 8 record bytes writes it
    // and answers u32 0; a write of another length answers 0xFFFFFFFF and keeps nothing. False
    // for other commands. Runs under the simulator's lock.
    static bool AnswerSetupCommand(DeviceParams& params, const WorldDevice& device, uint16_t command,
                                   const std::vector<uint8_t>& body, std::vector<uint8_t>* replyBody);
    // The two parts of the parameter file as the device answers 0x7FFA, each a whole reply with its
    // header: the parts last imported, else contents of the device's own.
    static std::vector<uint8_t> ExportPart(const DeviceParams& params, bool smartHome);

    // IPNC_UpdateDev: progress -10 with 10, 55 and 100, then the outcome, on the answer thread.
    // Mode 0 needs a file that opens (else outcome 1 at once); other modes take no file.
    static int UpdateDev(const CallGate& gate, UpgradeProgressCallback callback, const char* devId,
                         unsigned char mode, const char* path, void* user);
    static void ResetShaping();
};

}  // namespace pembrook
