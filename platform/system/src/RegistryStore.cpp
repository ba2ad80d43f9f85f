/*
 * Keeps registry-style DWORD values in an ini file: a key path becomes a section, a value name an
 * entry in it, and the number is stored as decimal text. Reads and writes load the file anew, so
 * an object holds just the path. Writers within the process take turns on one lock shared by all
 * store objects; readers take none.
 */
#include "system/RegistryStore.h"

#include <platform/IniFile.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace platform {
namespace {

// Both slash styles end up in one section: "A\B" and "A/B" give "A/B".
std::string SectionOf(const std::string& keyPath) {
    std::string section = keyPath;
    for (char& c : section)
        if (c == '\\') c = '/';
    return section;
}

bool MakeFolders(const std::string& filePath) {
    // Starting at 1 skips the root slash. For "/a/b/r.ini" this makes "/a", then "/a/b"; the file
    // name itself is never made a folder.
    for (size_t pos = filePath.find('/', 1); pos != std::string::npos; pos = filePath.find('/', pos + 1)) {
        const std::string folder = filePath.substr(0, pos);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore() : filePath_(DefaultFilePath()) {}

RegistryStore::RegistryStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string RegistryStore::DefaultFilePath() {
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/Tarsel/registry.ini";
}

bool RegistryStore::WriteDword(const std::string& keyPath, const std::string& valueName, uint32_t value) const {
    if (!MakeFolders(filePath_)) return false;
    // Read, change, write: two writers of this process interleaving would lose one value.
    static std::mutex writing;
    std::lock_guard<std::mutex> lock(writing);
    IniFile ini;
    ini.Load(filePath_); // a missing store starts empty
    ini.SetString(SectionOf(keyPath), valueName, std::to_string(value));
    return ini.Save(filePath_);
}

bool RegistryStore::ReadDword(const std::string& keyPath, const std::string& valueName, uint32_t& value) const {
    IniFile ini;
    if (!ini.Load(filePath_)) return false;
    const std::string section = SectionOf(keyPath);
    if (!ini.Has(section, valueName)) return false;
    const std::string text = ini.GetString(section, valueName);
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    // The whole text must be a number that fits: "12x", an empty text and "4294967296" are
    // refused, and value is then left as it was.
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed > UINT32_MAX) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

} // namespace platform
