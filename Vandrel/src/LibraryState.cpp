/*
 * Keeps the library's process-wide state behind two separate mutexes. One serialises start-up and
 * shut-down; the other guards the table of open handles, so entering or leaving a handle never
 * waits for the ini file to be read. Each table entry counts the calls inside its handle, and a
 * withdrawal blocks new entries before it waits for that count to reach zero.
 */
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
    // Never destroyed: a caller may close its handles from its own static destructors.
    static LibraryState* state = new LibraryState;
    return *state;
}

int LibraryState::Initialize(const void* callerAddress) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initialized_)
        return -1;
    // Resolved once and kept across UnInitialize. If no folder is found, the ini path becomes
    // relative to the working directory.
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
    // The folder and queue capacity stay, so a later Initialize without a usable BUFCOUNT keeps
    // the earlier capacity.
    initialized_ = false;
    return 0;
}

void LibraryState::AddHandle(const void* handle) {
    std::lock_guard<std::mutex> lock(handlesMutex_);
    handles_[handle] = OpenHandle();
}

bool LibraryState::EnterHandle(const void* handle) {
    std::lock_guard<std::mutex> lock(handlesMutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end() || found->second.withdrawn)
        return false;
    ++found->second.callsInside;
    return true;
}

void LibraryState::LeaveHandle(const void* handle) {
    std::lock_guard<std::mutex> lock(handlesMutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end())
        return;
    // Withdrawals of different handles share this condition variable, so all waiters wake and each
    // checks its own count.
    if (--found->second.callsInside == 0 && found->second.withdrawn)
        callLeft_.notify_all();
}

bool LibraryState::WithdrawHandle(const void* handle) {
    std::unique_lock<std::mutex> lock(handlesMutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end() || found->second.withdrawn)
        return false;
    found->second.withdrawn = true;
    // Other handles come and go meanwhile; an unordered_map keeps this one's element in place.
    OpenHandle& entry = found->second;
    callLeft_.wait(lock, [&entry] { return entry.callsInside == 0; });
    // Erased by key, since a rehash during the wait can invalidate the iterator.
    handles_.erase(handle);
    return true;
}

void LibraryState::ApplyBufferCount(const std::string& value) {
    if (value.empty() || value == "NULL" || value == "null")
        return;
    // strtol sets errno on overflow but never clears it, so an old error would reject a good
    // value.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || errno != 0)
        return;
    // Out-of-range values leave the capacity unchanged: "199" is taken, "200" is ignored, and
    // "150x" gives 150.
    if (parsed >= 1 && parsed <= kMaxQueueCapacity)
        queueCapacity_ = static_cast<int>(parsed);
}

} // namespace vandrel
