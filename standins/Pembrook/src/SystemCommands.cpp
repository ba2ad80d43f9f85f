/*
 * Answers the setup-record commands, builds the two parts of the parameter file and plays out a
 * simulated upgrade. Stored state lives in the world's per-device parameters and is filled with
 * defaults on first use. UpdateDev checks the device and file first, then posts its progress and
 * outcome through the simulator with growing latency. ScriptUpgrades sets how later upgrades end,
 * and ResetShaping puts that back to success.
 */
#include "SystemCommands.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>

#include "platform/TextCodec.h"

namespace pembrook {

namespace {

constexpr uint16_t kSetupRead = 0x7FF0;
constexpr uint16_t kSetupReadOther = 0x7FEF;
constexpr uint16_t kSetupWrite = 0x7FEE;
constexpr uint16_t kParamExport = 0x7FFA;
// Also the test for "never set": a stored record of another size is replaced by the initial one.
constexpr size_t kSetupRecord = 8;
constexpr size_t kExportPartOne = 101376;
constexpr size_t kExportPartTwo = 131684;
constexpr size_t kHeader = 8;
// Passed in the callback's first argument, where the final outcome goes too, so this value tells a
// progress call from the end.
constexpr int kProgress = -10;
constexpr int kFileNotOpened = 1;
constexpr std::chrono::milliseconds kUpgradeStep{250};

// Atomic because UpdateDev reads both outside WithWorld.
std::atomic<int> g_upgradeOutcome{0};
std::atomic<bool> g_upgradeSilent{false};

// Channels 1 and 3 ticked, values 1 and 30, and two bytes of the device's own.
std::vector<uint8_t> InitialSetupRecord(const WorldDevice&) { return {0x05, 0, 0, 0, 1, 30, 0x5A, 0xA5}; }

// Numbers go low byte first. For part one of the export the body is 101376 - 8 = 101368 = 0x18BF8,
// so bytes 2-5 are F8 8B 01 00, and command 0x7FFA gives FA 7F.
std::vector<uint8_t> Header(uint16_t command, size_t bodyLength) {
    std::vector<uint8_t> h(kHeader, 0);
    h[0] = 0x55;
    h[1] = 0xAA;
    for (int i = 0; i < 4; ++i) h[2 + size_t(i)] = uint8_t(bodyLength >> (8 * i));
    h[6] = uint8_t(command);
    h[7] = uint8_t(command >> 8);
    return h;
}

}  // namespace

bool SystemCommands::AnswerSetupCommand(DeviceParams& params, const WorldDevice& device, uint16_t command,
                                        const std::vector<uint8_t>& body, std::vector<uint8_t>* replyBody) {
    if (command != kSetupRead && command != kSetupReadOther && command != kSetupWrite) return false;
    if (params.setupRecord.size() != kSetupRecord) params.setupRecord = InitialSetupRecord(device);
    if (command != kSetupWrite) {
        *replyBody = params.setupRecord;
        return true;
    }
    // A refusal travels in the reply body; the method still returns true, which says only that the
    // command was one of its own.
    const bool taken = body.size() == kSetupRecord;
    if (taken) params.setupRecord = body;
    *replyBody = taken ? std::vector<uint8_t>(4, 0) : std::vector<uint8_t>(4, 0xFF);
    return true;
}

std::vector<uint8_t> SystemCommands::ExportPart(const DeviceParams& params, bool smartHome) {
    // The full size includes the header, hence the subtraction for the length field.
    const size_t size = smartHome ? kExportPartTwo : kExportPartOne;
    std::vector<uint8_t> part = Header(kParamExport, size - kHeader);
    part.resize(size, 0);
    // An import counts only if its length matches exactly. Otherwise the pattern is used: at i = 8
    // it gives 56 + 13 = 69 in part one and 56 + 101 = 157 in part two.
    const std::vector<uint8_t>& stored = smartHome ? params.importedPartTwo : params.importedPartOne;
    if (stored.size() == size) {
        // The header is the reply's own; the rest is what was imported.
        std::copy(stored.begin() + kHeader, stored.end(), part.begin() + kHeader);
    } else {
        // A device that was never given a file: a pattern that differs by part and position.
        for (size_t i = kHeader; i < size; ++i) part[i] = uint8_t((i * 7 + (smartHome ? 101 : 13)) % 251);
    }
    return part;
}

// A forced result wins over every check. Otherwise a failed check gives a single answer, and a
// good start gives three progress calls and, unless silenced, the outcome.
int SystemCommands::UpdateDev(const CallGate& gate, UpgradeProgressCallback callback, const char* devId,
                              unsigned char mode, const char* path, void* user) {
    Simulator& sim = Simulator::Instance();
    if (gate.forcedResult) return sim.AnswerBare(gate, callback, user, *gate.forcedResult);
    const std::string key = devId ? platform::GbkToUtf8(devId) : std::string();
    // The path is ANSI text, as every text the platform takes.
    const std::string file = path ? platform::GbkToUtf8(path) : std::string();
    // The casts give both returns the type int, which the lambda needs for its deduced return
    // type.
    int outcome = sim.WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(key);
        if (!device) return int(PLATFORM_NO_SUCH_DEVICE);
        return device->online ? int(PLATFORM_OK) : int(PLATFORM_NO_ANSWER);
    });
    // The file is only opened, not read, and only once the device is known to be online.
    if (outcome == PLATFORM_OK && mode == 0 && !std::ifstream(file, std::ios::binary).good()) outcome = kFileNotOpened;
    if (outcome != PLATFORM_OK) return sim.AnswerBare(gate, callback, user, outcome);
    // A copy, so the latency can grow: progress comes at the gate's latency, then 250 and 500 ms
    // later, and the outcome at 750 ms.
    CallGate step = gate;
    // Stays 1 only while each Answer returns a value with its low bit set.
    int posted = 1;
    for (const int percent : {10, 55, 100}) {
        posted &= sim.Answer(step, callback, user, [callback, percent, user] {
            if (callback) callback(kProgress, percent, user);
        });
        step.latency += kUpgradeStep;
    }
    if (g_upgradeSilent) return posted;
    // Read now, not when the answer runs, so a later ScriptUpgrades does not alter an upgrade
    // already started.
    const int result = g_upgradeOutcome;
    return posted & sim.Answer(step, callback, user, [callback, result, user] {
        if (callback) callback(result, 0, user);
    });
}

void SystemCommands::ResetShaping() {
    g_upgradeOutcome = 0;
    g_upgradeSilent = false;
}

void ScriptUpgrades(int outcome, bool silent) {
    g_upgradeOutcome = outcome;
    g_upgradeSilent = silent;
}

std::vector<uint8_t> DeviceSetupRecord(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        const WorldDevice* device = world.FindDevice(devId);
        if (!device) return std::vector<uint8_t>();
        // Indexing creates a missing entry, so it comes after the device check and unknown ids
        // leave nothing behind.
        DeviceParams& params = world.params.devices[devId];
        if (params.setupRecord.size() != kSetupRecord) params.setupRecord = InitialSetupRecord(*device);
        return params.setupRecord;
    });
}

// Both checks come before the write, so a failure changes nothing. The error pointer may be null.
bool SetDeviceSetupRecord(const std::string& devId, const std::vector<uint8_t>& record, std::string* error) {
    return Simulator::Instance().WithWorld([&](World& world) {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        if (!world.FindDevice(devId)) return fail("no device " + devId);
        if (record.size() != kSetupRecord) return fail("the setup record is 8 bytes");
        world.params.devices[devId].setupRecord = record;
        return true;
    });
}

// Both parts are taken within one WithWorld call, so they belong to the same state. An unknown
// device gives empty parts.
ParameterParts ParameterFileParts(const std::string& devId) {
    return Simulator::Instance().WithWorld([&](World& world) {
        if (!world.FindDevice(devId)) return ParameterParts{};
        const DeviceParams& params = world.params.devices[devId];
        return ParameterParts{SystemCommands::ExportPart(params, false), SystemCommands::ExportPart(params, true)};
    });
}

}  // namespace pembrook
