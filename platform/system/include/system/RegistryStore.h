#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Stands in for the machine registry: values live in "registry.ini" of the user's config folder
// ($XDG_CONFIG_HOME/Tarsel, else ~/.config/Tarsel). A key path such as
// "SOFTWARE\Microsoft\...\FEATURE_BROWSER_EMULATION" becomes the ini section with '/' separators.
class RegistryStore {
public:
    // The default store of this user; a store on another file serves tests.
    RegistryStore();
    explicit RegistryStore(std::string filePath);

    const std::string& filePath() const { return filePath_; }

    // Both return false when the store cannot be read or written; callers that only care about
    // a best effort ignore it.
    bool WriteDword(const std::string& keyPath, const std::string& valueName, uint32_t value) const;
    bool ReadDword(const std::string& keyPath, const std::string& valueName, uint32_t& value) const;

    static std::string DefaultFilePath();

private:
    std::string filePath_;
};

} // namespace platform
