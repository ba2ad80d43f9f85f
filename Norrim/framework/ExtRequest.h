#pragma once
// A device command frame: u16 magic 0xAA55 (bytes 55 AA), u32 body length, u16 command, then the
// body, little-endian, packed. Frames are built in a zeroed buffer of 2048 bytes, except the
// parameter import, whose frame is 233072 bytes (and whose length field holds 0). A reply has the
// same layout; its body starts at offset 8.
#include "ParamTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ExtRequest {
public:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kBufferSize = 2048;
    static constexpr size_t kImportFrameSize = 8 + 4 + kParamExportPartOne + kParamExportPartTwo;  // 233072

    // A frame of the command with the body; invalid when the body does not fit the buffer.
    explicit ExtRequest(uint16_t command, const void* body = nullptr, size_t bodySize = 0);
    // The parameter import: u32 0, then both parts of a parameter file.
    static ExtRequest ParameterImport(const uint8_t* partOne, const uint8_t* partTwo);
    // The remote disk format: the guard text (zero-padded to 60 bytes) and the disk selector.
    static ExtRequest DiskFormat(const char* guardText, uint32_t diskSelector);

    bool IsValid() const { return valid_; }
    char* Data() { return reinterpret_cast<char*>(buffer_.data()); }
    const uint8_t* Bytes() const { return buffer_.data(); }
    // 8 plus the body size: the length handed to Ostrel.
    int Length() const { return int(length_); }

    // Reads a frame's header; false for a frame shorter than 8 bytes or without the magic.
    static bool ParseHeader(const void* frame, size_t length, uint32_t* bodyLength, uint16_t* command);

private:
    ExtRequest() = default;
    std::vector<uint8_t> buffer_;
    size_t length_ = 0;
    bool valid_ = false;
};

static_assert(ExtRequest::kImportFrameSize == 233072, "the import frame's size");

// The body of the remote disk format (0xA43A), packed, little-endian.
#pragma pack(push, 1)
struct DiskFormatRequest {
    char guardText[kDiskFormatGuardSize];  // ANSI, zero-padded
    uint32_t diskMask;                     // bit n: the disk of list row n
};
#pragma pack(pop)
static_assert(sizeof(DiskFormatRequest) == 64 && offsetof(DiskFormatRequest, diskMask) == 60, "the format body");
