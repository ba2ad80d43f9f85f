#pragma once
#include "platform/audio/PcmFormat.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform::audio {

// A buffer handed to the capture device: owned by the caller, valid until it comes back through
// the callback, prepared before it is added.
struct CaptureBuffer {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t recorded = 0;  // bytes filled when it comes back
    bool prepared = false;
    bool queued = false;
};

// Sound input in the manner of a wave-input device: added buffers are filled in order on the
// device's own thread once started, and each comes back through the callback, which may add it
// again. Sources: ALSA's "default" capture device, else ALSA's "null" device (silence); or, by
// name, any ALSA device, "silence", or "file:<path>" (raw samples of the format, then silence).
// Sources that do not keep time themselves are paced by the clock.
class PcmCapture {
public:
    enum class Message { Data, Closed };
    using Callback = std::function<void(Message, CaptureBuffer*)>;

    static constexpr int kOk = 0;
    static constexpr int kNoDevice = 2;
    static constexpr int kAlreadyOpen = 4;
    static constexpr int kNotOpen = 5;
    static constexpr int kBadBuffer = 11;

    PcmCapture() = default;
    ~PcmCapture();
    PcmCapture(const PcmCapture&) = delete;
    PcmCapture& operator=(const PcmCapture&) = delete;

    int Open(const PcmFormat& format, Callback callback, const std::string& deviceName = std::string());
    int Prepare(CaptureBuffer* buffer) const;
    int Unprepare(CaptureBuffer* buffer) const;
    int AddBuffer(CaptureBuffer* buffer);
    int Start();
    // Stops filling and returns every queued buffer through the callback.
    int Reset();
    // Stops the device thread and sends the close message.
    int Close();

    bool isOpen() const;
    std::string deviceName() const;

private:
    void DeviceThread();
    void Fill(CaptureBuffer* buffer);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<CaptureBuffer*> queue_;
    std::thread thread_;
    bool open_ = false;
    bool started_ = false;
    bool stop_ = false;
    Callback callback_;
    PcmFormat format_;
    void* pcm_ = nullptr;  // snd_pcm_t
    FILE* file_ = nullptr;
    bool paceByClock_ = false;
    std::string deviceName_;
};

} // namespace platform::audio
