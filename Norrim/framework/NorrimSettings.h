#pragma once
// Norrim's own settings, read from "Norrim.ini" beside the library. None of them is ever written
// to a log or a call record.
#include <cstddef>
#include <string>
#include <vector>

// The guard text of the remote disk format (command 0xA43A): a fixed text agreed with the devices,
// which check it before they format a disk. Section [Device], key "DiskFormatGuard"; without the
// file or the key, the text the devices ship with. At most 60 bytes (a longer setting is not used:
// the default stands).
std::string DiskFormatGuardText();
// The same, read from a given file (for tests).
std::string DiskFormatGuardTextFrom(const std::string& iniPath);
constexpr const char* kDefaultDiskFormatGuard = "ZV-DISK-FORMAT-CONFIRM";

// The choices of the network pages, section [Network]: the four public time servers of the network
// time dialog (keys "TimeServer1" to "TimeServer4") and the three dynamic-DNS providers of the
// DDNS pane ("DdnsProvider1" to "DdnsProvider3"), host names in that order. A missing or empty key,
// or a name that does not fit the block's field, gives the default of its place.
std::vector<std::string> TimeServerNames();
std::vector<std::string> DdnsProviderNames();
std::vector<std::string> TimeServerNamesFrom(const std::string& iniPath);
std::vector<std::string> DdnsProviderNamesFrom(const std::string& iniPath);
