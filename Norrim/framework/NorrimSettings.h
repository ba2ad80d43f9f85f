#pragma once
// Norrim's own settings, read from "Norrim.ini" beside the library. None of them is ever written
// to a log or a call record.
#include <cstddef>
#include <string>

// The guard text of the remote disk format (command 0xA43A): a fixed text agreed with the devices,
// which check it before they format a disk. Section [Device], key "DiskFormatGuard"; without the
// file or the key, the text the devices ship with. At most 60 bytes (a longer setting is not used:
// the default stands).
std::string DiskFormatGuardText();
// The same, read from a given file (for tests).
std::string DiskFormatGuardTextFrom(const std::string& iniPath);
constexpr const char* kDefaultDiskFormatGuard = "ZV-DISK-FORMAT-CONFIRM";
