#pragma once
// The zone linkage block (type 20, 3152 bytes) and the zone PTZ linkage block (type 21, 28688
// bytes) byte for byte as the device keeps them (little-endian, packed). Zone n is record n - 1 in
// both; each ends with a 128-bit set that marks the zones an Apply changed.
#include "framework/ParamTypes.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ZoneLinkRecord {
    uint8_t reserved0[2];
    uint8_t optionB;
    uint8_t reserved3;
    uint32_t channels3;  // bit k: channel k + 1
    uint32_t channels1;
    uint32_t channels2;
    uint8_t reserved16[5];
    uint8_t optionA;
    uint8_t smartDeviceFlag;  // above 0: a smart device is linked
    uint8_t smartDevice;
    uint8_t reserved24[4];
};

struct ZoneLinkBlock {
    static constexpr int kZones = 112;
    ZoneLinkRecord zones[kZones];
    uint32_t zoneMask[4];  // bit i: zone record i
};

struct ZonePtzEntry {
    uint8_t actionA;
    uint8_t numberA;
    uint8_t actionB;
    uint8_t numberB;
    uint8_t actionC;
    uint8_t choiceC;  // list index 0-7
    uint8_t reserved6[2];
};

struct ZonePtzBlock {
    static constexpr int kZones = 112;
    static constexpr int kChannels = 32;
    ZonePtzEntry entries[kZones][kChannels];
    uint32_t zoneMask[4];
};

#pragma pack(pop)

static_assert(sizeof(ZoneLinkRecord) == 28);
static_assert(offsetof(ZoneLinkRecord, channels3) == 4);
static_assert(offsetof(ZoneLinkRecord, channels1) == 8);
static_assert(offsetof(ZoneLinkRecord, channels2) == 12);
static_assert(offsetof(ZoneLinkRecord, optionA) == 21);
static_assert(offsetof(ZoneLinkRecord, smartDevice) == 23);
static_assert(sizeof(ZoneLinkBlock) == ParamBlockSize(ParamType::ZoneLinkage));
static_assert(offsetof(ZoneLinkBlock, zoneMask) == 3136);
static_assert(offsetof(ZoneLinkBlock, zones) + 11 * sizeof(ZoneLinkRecord) == 308);  // zone 12
static_assert(sizeof(ZonePtzEntry) == 8);
static_assert(sizeof(ZonePtzBlock) == ParamBlockSize(ParamType::ZonePtzLinkage));
static_assert(offsetof(ZonePtzBlock, zoneMask) == 28672);
static_assert(offsetof(ZonePtzBlock, entries) + (32 * 3 + 1) * sizeof(ZonePtzEntry) == 776);  // zone index 3, channel 2

// Marks zone index i (0-111) in a 128-bit change set.
inline void MarkZone(uint32_t (&mask)[4], int i) {
    if (i >= 0 && i < 128) mask[i / 32] |= uint32_t(1) << (i % 32);
}
