/*
 * Builds and reads device command frames byte by byte, so the layout does not depend on the host's
 * byte order. A frame that cannot be built keeps length 0 and stays invalid, which callers learn
 * from IsValid.
 */
#include "ExtRequest.h"

#include <cstring>

namespace {
// Low byte first: 0xAA55 is written as 55 AA.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
}  // namespace

ExtRequest::ExtRequest(uint16_t command, const void* body, size_t bodySize) : buffer_(kBufferSize, 0) {
    // The largest body is 2040 bytes, 2048 less the header. A size without a body pointer is
    // refused too.
    if (kHeaderSize + bodySize > kBufferSize || (bodySize && !body)) return;
    Put16(buffer_.data(), 0xAA55);
    Put32(buffer_.data() + 2, uint32_t(bodySize));
    Put16(buffer_.data() + 6, command);
    if (bodySize) std::memcpy(buffer_.data() + kHeaderSize, body, bodySize);
    length_ = kHeaderSize + bodySize;
    valid_ = true;
}

ExtRequest ExtRequest::ParameterImport(const uint8_t* partOne, const uint8_t* partTwo) {
    ExtRequest r;
    r.buffer_.assign(kImportFrameSize, 0);
    if (!partOne || !partTwo) return r;
    Put16(r.buffer_.data(), 0xAA55);
    Put32(r.buffer_.data() + 2, 0);  // the device takes the import's length from its command
    Put16(r.buffer_.data() + 6, ExtCommand::ParamImport);
    // Part one starts at offset 12: the 8-byte header, then a u32 left at 0 by the assign above.
    // Part two follows directly.
    std::memcpy(r.buffer_.data() + kHeaderSize + 4, partOne, kParamExportPartOne);
    std::memcpy(r.buffer_.data() + kHeaderSize + 4 + kParamExportPartOne, partTwo, kParamExportPartTwo);
    r.length_ = kImportFrameSize;
    r.valid_ = true;
    return r;
}

ExtRequest ExtRequest::DiskFormat(const char* guardText, uint32_t diskSelector) {
    DiskFormatRequest body{};
    // A text of the field's whole width travels without a terminator.
    if (guardText) std::memcpy(body.guardText, guardText, strnlen(guardText, kDiskFormatGuardSize));
    // Written through Put32 so that the selector is little-endian in the body, which is then
    // copied as raw bytes.
    Put32(reinterpret_cast<uint8_t*>(&body.diskMask), diskSelector);
    return ExtRequest(ExtCommand::DiskFormat, &body, sizeof body);
}

bool ExtRequest::ParseHeader(const void* frame, size_t length, uint32_t* bodyLength, uint16_t* command) {
    if (!frame || length < kHeaderSize) return false;
    const auto* p = static_cast<const uint8_t*>(frame);
    // Both outputs stay untouched when the header is refused, and either pointer may be null.
    if (p[0] != 0x55 || p[1] != 0xAA) return false;
    if (bodyLength) *bodyLength = uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
    if (command) *command = uint16_t(p[6] | p[7] << 8);
    return true;
}
