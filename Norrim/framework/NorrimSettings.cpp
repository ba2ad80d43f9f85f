/*
 * Reads settings from the ini file and replaces unusable values with built-in defaults, so callers
 * get text that fits its field. The file is opened anew on each call, so an edit takes effect at
 * the next one.
 */
#include "NorrimSettings.h"

#include "ParamTypes.h"

#include "platform/IniFile.h"
#include "platform/ModulePath.h"

#include <initializer_list>

std::string DiskFormatGuardTextFrom(const std::string& iniPath) {
    const platform::IniFile ini(iniPath);
    const std::string text = ini.GetString("Device", "DiskFormatGuard", kDefaultDiskFormatGuard);
    // Exactly 60 bytes is accepted, because the field needs no terminator.
    if (text.empty() || text.size() > kDiskFormatGuardSize) return kDefaultDiskFormatGuard;
    return text;
}

std::string DiskFormatGuardText() {
    return DiskFormatGuardTextFrom(platform::ModuleFolder(reinterpret_cast<const void*>(&DiskFormatGuardText)) +
                                   "/Norrim.ini");
}

namespace {

std::string SettingsFile() {
    // The address of a function in this module locates the folder, so the file is sought beside
    // the library and not beside the program that loaded it.
    return platform::ModuleFolder(reinterpret_cast<const void*>(&DiskFormatGuardText)) + "/Norrim.ini";
}

std::vector<std::string> NamesFrom(const std::string& iniPath, const char* keyPrefix,
                                   std::initializer_list<const char*> defaults, size_t fieldWidth) {
    const platform::IniFile ini(iniPath);
    std::vector<std::string> names;
    int n = 1;
    for (const char* fallback : defaults) {
        // Keys count from 1 in the order of the defaults: the third time server is read from
        // "TimeServer3".
        std::string name = ini.GetString("Network", keyPrefix + std::to_string(n++), fallback);
        // The width includes the terminator, so a 47-byte field takes names of up to 46 bytes. A
        // bad name is replaced, not dropped, which keeps later names in their places.
        if (name.empty() || name.size() >= fieldWidth) name = fallback;
        names.push_back(name);
    }
    return names;
}

}  // namespace

std::vector<std::string> TimeServerNamesFrom(const std::string& iniPath) {
    return NamesFrom(iniPath, "TimeServer", {"pool.ntp.org", "cn.pool.ntp.org", "time.nist.gov", "ptbtime1.ptb.de"}, 47);
}

std::vector<std::string> DdnsProviderNamesFrom(const std::string& iniPath) {
    // The block keeps the provider's place, not its name: the order is the devices' own.
    return NamesFrom(iniPath, "DdnsProvider", {"www.noip.com", "dynv6.com", "freedns.afraid.org"}, 256);
}

std::vector<std::string> TimeServerNames() { return TimeServerNamesFrom(SettingsFile()); }
std::vector<std::string> DdnsProviderNames() { return DdnsProviderNamesFrom(SettingsFile()); }
