#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>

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

    // The open play handles. A call on a handle enters it first and leaves it when done: a handle
    // that was never opened, or whose close has begun, is not entered. The close withdraws the
    // handle, then waits until every call inside has left, so it frees nothing a call still uses.
    // A call that runs the caller's code (which may close the handle) leaves before it does.
    void AddHandle(const void* handle);
    bool EnterHandle(const void* handle);
    void LeaveHandle(const void* handle);
    // False when the handle is not open or another close has it; otherwise true once no call is
    // inside it any more, and the handle is no longer listed.
    bool WithdrawHandle(const void* handle);

private:
    struct OpenHandle {
        int callsInside = 0;
        bool withdrawn = false;
    };

    std::mutex mutex_;
    bool initialized_ = false;
    std::string moduleFolder_;
    std::atomic<int> queueCapacity_{kDefaultQueueCapacity};

    std::mutex handlesMutex_;
    std::condition_variable callLeft_;
    std::unordered_map<const void*, OpenHandle> handles_;
};

// Routes FFmpeg's own log lines to a sink that drops them.
void SilenceFfmpegLog();

} // namespace vandrel
