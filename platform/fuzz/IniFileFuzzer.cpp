// Any bytes as an ini file, read from disk (UTF-8 or GBK) and as text: the reader must take or skip
// every line, a value set must read back, and a GBK file must save and load again. Run it with
// TMPDIR on a memory file system: each input goes through a file.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string Scratch() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/ini-fuzz-" + std::to_string(::getpid()) + ".ini";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::IniFile parsed;
    parsed.Parse(text);
    // Names taken from the input itself, so that look-ups hit as well as miss.
    const size_t cut = text.find('=');
    const std::string key = cut == std::string::npos ? text : text.substr(0, cut);
    parsed.Has("UPDATE", key);
    parsed.GetString("update", "URL");
    parsed.GetInt("UPDATE", "PORT", 80);
    parsed.SetString("UPDATE", "VERSION", "6.1.0.2");
    if (parsed.GetString("UPDATE", "VERSION") != "6.1.0.2") std::abort();

    const std::string path = Scratch();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        platform::IniFile loaded(path);
        loaded.GetString("NET", "REGSERVERIP");
        // Saving back is only worth its file operations where it converts (a GBK file).
        if (loaded.encoding() == platform::IniFile::Encoding::Gbk && loaded.Save(path)) {
            platform::IniFile again(path);
            again.GetInt("NET", "PORT");
        }
        std::remove(path.c_str());
    }
    return 0;
}
