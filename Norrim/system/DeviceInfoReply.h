#pragma once
// The reply to the device information command (0x9800, no body), little-endian, packed: the 8-byte
// frame header, the 128-byte device information that the version dialog shows, then the disk
// records that the disk pane lists (the pane takes the first one).
#include "typedxml/TextConversions.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Five texts in the ANSI code page, each running to its first zero byte: one that fills its room
// runs on into the next, and the last ends with the block.
struct DeviceInfoBlock {
    uint8_t reserved0[36];
    char infoText36[32];
    char infoText68[12];
    char infoText80[12];
    char infoText92[13];
    char infoText105[23];
};

struct DiskRecord {
    uint32_t state;    // 0 no disk (ends the list); 1 and 2 have texts 301121 and 301122
    uint32_t totalMB;
    uint32_t freeMB;
    uint8_t reserved12[16];
};

#pragma pack(pop)

static_assert(sizeof(DeviceInfoBlock) == 128, "the device information is 128 bytes");
static_assert(offsetof(DeviceInfoBlock, infoText36) == 36 && offsetof(DeviceInfoBlock, infoText68) == 68 &&
                  offsetof(DeviceInfoBlock, infoText80) == 80 && offsetof(DeviceInfoBlock, infoText92) == 92 &&
                  offsetof(DeviceInfoBlock, infoText105) == 105,
              "device information texts");
static_assert(sizeof(DiskRecord) == 28, "a disk record is 28 bytes");
static_assert(offsetof(DiskRecord, totalMB) == 4 && offsetof(DiskRecord, freeMB) == 8, "disk record offsets");

namespace DeviceInfoReply {
constexpr size_t kInfoOffset = 8;
constexpr size_t kFirstDiskOffset = kInfoOffset + sizeof(DeviceInfoBlock);  // 136
// The shortest reply that holds the first disk record whole.
constexpr size_t kWithFirstDisk = kFirstDiskOffset + sizeof(DiskRecord);  // 164
}  // namespace DeviceInfoReply
static_assert(DeviceInfoReply::kFirstDiskOffset == 136 && DeviceInfoReply::kWithFirstDisk == 164, "reply offsets");

// The text that starts at a field of the block, up to its first zero byte or the block's end.
inline CString DeviceInfoText(const DeviceInfoBlock& block, const char* field) {
    const size_t at = size_t(field - reinterpret_cast<const char*>(&block));
    return at < sizeof block ? AnsiFieldText(field, sizeof block - at) : CString();
}
