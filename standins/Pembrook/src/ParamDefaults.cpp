#include "ParamDefaults.h"

#include <algorithm>
#include <string>

#include "ParamStore.h"
#include "SystemDevices.h"
#include "VideoDevices.h"
#include "platform/TextCodec.h"

namespace pembrook {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void PutBytes(std::vector<uint8_t>& b, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
}

void PutAnsi(std::vector<uint8_t>& b, size_t at, size_t size, const std::string& utf8) {
    const std::string gbk = platform::Utf8ToGbk(utf8);
    std::copy_n(gbk.begin(), std::min(gbk.size(), size - 1), b.begin() + long(at));
}

int ChannelCount(const WorldDevice& d) { return int(d.typeWord & 0xFF); }

// One day of a channel's schedule (20 bytes at `at`): on working days 08:00 to 18:00 in segment 0.
void PutWorkingDay(std::vector<uint8_t>& b, size_t at, int day) {
    if (day >= 5) return;
    Put16(b, at, 8 * 60);
    Put16(b, at + 8, 18 * 60);
    b[at + 16] = 0x01;
}

// --- Security blocks --------------------------------------------------------------------------

// 19: the alarm part of a recorder: system values, two dial numbers, codes, two users, GSM and
// three zones (1, 33 and 97), a zone pair (1 and 33) and a remote control in slot 1.
std::vector<uint8_t> AlarmHostDefaults() {
    std::vector<uint8_t> b(5068, 0);
    PutBytes(b, 0, {1, 2, 3, 4, 5, 6});  // code 1
    PutBytes(b, 7, {8, 8, 8, 8});        // code 2
    PutBytes(b, 12, {60, 30, 10, 3, 1, 5});
    Put16(b, 18, 120);
    PutBytes(b, 20, {1, 0, 1, 0});
    b[24] = 0xFF;  // no centre numbers
    b[42] = 0xFF;
    PutBytes(b, 60, {1, 2, 3, 4});  // centre code
    PutBytes(b, 64, {3, 1});
    Put16(b, 66, 30);
    PutBytes(b, 68, {1, 3, 8, 0, 0, 1, 3, 8, 0, 0, 0, 0xFF});  // dial number 1
    PutBytes(b, 86, {0, 7, 5, 5, 0x70, 8, 6, 6, 8, 0xFF});    // dial number 2, with a pause
    b[104] = 0xFF;
    b[122] = 0xFF;
    PutBytes(b, 140, {3, 1});
    for (int zone : {1, 33, 97}) {
        const size_t at = 400 + 32 * size_t(zone - 1);
        // Only the wireless zones (1-32) carry a detector ID.
        if (zone <= 32) PutBytes(b, at, {uint8_t(zone), 0x20, 0x01});
        PutBytes(b, at + 3, {1, 0x11});
        PutAnsi(b, at + 5, 24, "防区" + std::to_string(zone));
        b[4839 + size_t(zone - 1)] = 0x01;
    }
    PutBytes(b, 144, {0, 0x30, 0x02, 1});
    PutAnsi(b, 144 + 4, 24, "遥控器1");
    b[144 + 28] = 1;                   // linked channel
    PutBytes(b, 4679, {1, 33, 10, 1});  // pair 1
    PutBytes(b, 4496, {1, 0});
    PutAnsi(b, 4498, 48, "CMNET");
    PutBytes(b, 4642, {192, 168, 1, 10});
    PutAnsi(b, 4646, 9, "10001");
    PutAnsi(b, 4655, 9, "1234");
    Put16(b, 4664, 7000);
    PutBytes(b, 4666, {10, 0, 0, 2});
    Put16(b, 4670, 7001);
    PutBytes(b, 4676, {1, 0, 0});
    PutBytes(b, 4711, {1, 2, 3, 4, 0, 0x0F});  // user 1: every right
    PutBytes(b, 4719, {5, 6, 7, 8, 0, 0x03});  // user 2: two rights
    for (size_t g = 0; g < 8; ++g) b[4975 + g] = 0x01;
    for (size_t t = 0; t < 4; ++t) b[4983 + t] = 0x01;
    return b;
}

// 6: detection alarms, a record per channel (at most 56): levels 1 to 8 in turn, working days.
std::vector<uint8_t> DetectionDefaults(const WorldDevice& d) {
    std::vector<uint8_t> b(15368, 0);
    const int count = std::min(ChannelCount(d), 56);
    for (int c = 0; c < count; ++c) {
        const size_t r = 96 + 272 * size_t(c);
        PutBytes(b, r, {1, uint8_t(c % 8 + 1), 0x01});
        b[r + 8] = 0x01;
        for (int day = 0; day < 8; ++day) PutWorkingDay(b, r + 16 + 20 * size_t(day), day);
    }
    return b;
}

// 15: video loss, a record per channel (at most 32).
std::vector<uint8_t> VideoLossDefaults(const WorldDevice& d) {
    std::vector<uint8_t> b(5636, 0);
    const int count = std::min(ChannelCount(d), 32);
    for (int c = 0; c < count; ++c) {
        const size_t r = 176 * size_t(c);
        b[r] = 0x01;
        b[r + 8] = 0x01;
        b[r + 12] = 10;
        for (int day = 0; day < 8; ++day) PutWorkingDay(b, r + 14 + 20 * size_t(day), day);
    }
    return b;
}

// 14: the three disk abnormalities, each switched on with its first option.
std::vector<uint8_t> DiskAlarmDefaults() {
    std::vector<uint8_t> b(100, 0);
    for (size_t e = 0; e < 3; ++e) {
        Put16(b, 12 * e + 2, e == 1 ? 0x81 : 0x01);
        Put16(b, 12 * e + 4, 1);
    }
    return b;
}

// 18: armed 08:00 to 18:00 on working days.
std::vector<uint8_t> ArmScheduleDefaults() {
    std::vector<uint8_t> b(260, 0);
    for (size_t day = 0; day < 5; ++day) {
        const size_t at = 32 * day;
        Put16(b, at, 8 * 60);
        Put16(b, at + 2, 18 * 60);
        PutBytes(b, at + 4, {1, 0x01});
    }
    return b;
}

// 20: zone 1 starts channel 1 in its first set and option A.
std::vector<uint8_t> ZoneLinkDefaults() {
    std::vector<uint8_t> b(3152, 0);
    b[8] = 0x01;
    b[21] = 1;
    return b;
}

// 21: zone 1 starts action A number 1 on channel 1.
std::vector<uint8_t> ZonePtzDefaults() {
    std::vector<uint8_t> b(28688, 0);
    PutBytes(b, 0, {1, 1});
    return b;
}

std::vector<uint8_t> InitialSecurityBlock(const WorldDevice& d, int type) {
    if (d.IsAlarmHost()) return {};
    switch (type) {
    case 6: return DetectionDefaults(d);
    case 14: return DiskAlarmDefaults();
    case 15: return VideoLossDefaults(d);
    case 18: return ArmScheduleDefaults();
    case 19: return AlarmHostDefaults();
    case 20: return ZoneLinkDefaults();
    case 21: return ZonePtzDefaults();
    default: return {};
    }
}

}  // namespace

std::vector<uint8_t> InitialParamBlock(World& world, const WorldDevice& device, int type) {
    const size_t size = ParamBlockSizeOf(type);
    if (!size) return {};
    std::vector<uint8_t> block = InitialSystemBlock(world, device, type);
    if (block.size() != size) block = InitialVideoBlock(world, device, type);
    if (block.size() != size) block = InitialSecurityBlock(device, type);
    if (block.size() != size) block.assign(size, 0);
    // The loader keeps every patch inside its block.
    for (const WorldParamPatch& patch : device.paramPatches)
        if (patch.type == type && patch.at + patch.bytes.size() <= size)
            std::copy(patch.bytes.begin(), patch.bytes.end(), block.begin() + long(patch.at));
    return block;
}

}  // namespace pembrook
