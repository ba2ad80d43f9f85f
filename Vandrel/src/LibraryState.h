#pragma once
#include <atomic>
#include <mutex>
#include <string>

namespace vandrel {

// Process-wide settings of the play library.
class LibraryState {
public:
    static constexpr int kDefaultQueueCapacity = 125;
    static constexpr int kMaxQueueCapacity = 199;

    static LibraryState& Instance();

    // 0 on success, -1 when already initialised. callerAddress locates the calling module, whose
    // folder holds ConfigInfo.ini.
    int Initialize(const void* callerAddress);
    int UnInitialize();

    int queueCapacity() const { return queueCapacity_.load(); }
    const std::string& moduleFolder() const { return moduleFolder_; }

    // Applies a BUFCOUNT value as read from the ini file.
    void ApplyBufferCount(const std::string& value);

private:
    std::mutex mutex_;
    bool initialized_ = false;
    std::string moduleFolder_;
    std::atomic<int> queueCapacity_{kDefaultQueueCapacity};
};

// Routes FFmpeg's own log lines to a sink that drops them.
void SilenceFfmpegLog();

} // namespace vandrel
