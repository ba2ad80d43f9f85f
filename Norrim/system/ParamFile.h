#pragma once
// ParamFile: the parameter file "*.dat" that the upgrade pane exports and imports, 233093 bytes:
// the header text (33 ASCII bytes, no terminator), then the system part and the smart-home part,
// each as the device sent it in its 0x7FFA reply (reply header included).
#include "framework/ParamTypes.h"

#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>

namespace ParamFile {

constexpr char kHeader[] = "SYSTEM_PARAMETERSMART_HOME_PARA_S";
constexpr size_t kHeaderSize = 33;
constexpr size_t kSystemAt = kHeaderSize;
constexpr size_t kSmartHomeAt = kSystemAt + kParamExportPartOne;
constexpr size_t kSize = kSmartHomeAt + kParamExportPartTwo;

static_assert(sizeof kHeader - 1 == kHeaderSize, "the header has no terminator in the file");
static_assert(kSmartHomeAt == 101409, "the smart-home part's offset");
static_assert(kSize == 233093, "a parameter file's size");

// Creates or replaces the file with the header and both parts (kParamExportPartOne and
// kParamExportPartTwo bytes). False when any step fails; the file is then left as it was.
bool Write(const CString& path, const uint8_t* system, const uint8_t* smartHome);
// Reads both parts of a file of exactly kSize bytes that begins with the header. False for a file
// that cannot be read, is longer or shorter, or has another header; the parts are then unchanged.
bool Read(const CString& path, uint8_t* system, uint8_t* smartHome);

}  // namespace ParamFile
