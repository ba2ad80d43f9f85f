#include "NorrimSettings.h"

#include "ParamTypes.h"

#include "platform/IniFile.h"
#include "platform/ModulePath.h"

std::string DiskFormatGuardTextFrom(const std::string& iniPath) {
    const platform::IniFile ini(iniPath);
    const std::string text = ini.GetString("Device", "DiskFormatGuard", kDefaultDiskFormatGuard);
    if (text.empty() || text.size() > kDiskFormatGuardSize) return kDefaultDiskFormatGuard;
    return text;
}

std::string DiskFormatGuardText() {
    return DiskFormatGuardTextFrom(platform::ModuleFolder(reinterpret_cast<const void*>(&DiskFormatGuardText)) +
                                   "/Norrim.ini");
}
