#include "LibraryState.h"

#include "Tessim.h"
#include "platform/IniFile.h"
#include "platform/ModulePath.h"
#include "platform/window/ColourConversion.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vandrel {
namespace {

void DiscardFfmpegLine(void*, int, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
}

} // namespace

void SilenceFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(DiscardFfmpegLine); });
}

LibraryState& LibraryState::Instance() {
    static LibraryState state;
    return state;
}

int LibraryState::Initialize(const void* callerAddress) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialized_)
        return -1;
    if (moduleFolder_.empty()) {
        moduleFolder_ = platform::ModuleFolder(callerAddress);
        if (!moduleFolder_.empty() && moduleFolder_.back() != '/')
            moduleFolder_ += '/';
    }
    platform::IniFile ini;
    std::string value = "NULL";
    if (ini.Load(moduleFolder_ + "ConfigInfo.ini"))
        value = ini.GetString("PARAM", "BUFCOUNT", "NULL");
    ApplyBufferCount(value);
    initialized_ = true;
    TESSIM_SetMaxThreadCount(256);
    platform::window::BuildRgb565Tables();
    SilenceFfmpegLog();
    return 0;
}

int LibraryState::UnInitialize() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_)
        return -1;
    initialized_ = false;
    return 0;
}

void LibraryState::ApplyBufferCount(const std::string& value) {
    if (value.empty() || value == "NULL" || value == "null")
        return;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || errno != 0)
        return;
    if (parsed >= 1 && parsed <= kMaxQueueCapacity)
        queueCapacity_ = static_cast<int>(parsed);
}

} // namespace vandrel
