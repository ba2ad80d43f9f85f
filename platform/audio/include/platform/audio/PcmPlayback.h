#pragma once
#include "platform/audio/PcmFormat.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio {

// A buffer handed to the device: it stays owned by the caller, must stay valid until its done
// message, and must be prepared before it is written.
struct PlaybackBuffer {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    bool prepared = false;
    bool queued = false;
};

// Sound output in the manner of a wave-output device: buffers are written, played in order on the
// device's own thread, and returned one by one through the callback, which may write again.
// ALSA's default device is used; where it does not open, ALSA's null device takes the sound at
// real-time pace, so callers behave the same on a machine without sound.
class PcmPlayback {
public:
    enum class Message { Done, Closed };
    using Callback = std::function<void(Message, PlaybackBuffer*)>;

    // Result codes, 0 being success as callers test them.
    static constexpr int kOk = 0;
    static constexpr int kNotOpen = 5;
    static constexpr int kBadBuffer = 11;
    static constexpr int kNoDevice = 2;

    PcmPlayback() = default;
    ~PcmPlayback();
    PcmPlayback(const PcmPlayback&) = delete;
    PcmPlayback& operator=(const PcmPlayback&) = delete;

    // deviceName empty: "default", then "null".
    int Open(const PcmFormat& format, Callback callback, const std::string& deviceName = std::string());
    int Prepare(PlaybackBuffer* buffer) const;
    int Unprepare(PlaybackBuffer* buffer) const;
    int Write(PlaybackBuffer* buffer);
    // Returns every queued buffer through the callback as done.
    int Reset();
    // Stops the device thread and sends the close message.
    int Close();

    // Volume word: low 16 bits left (and mono), high 16 bits right, 0 to 0xFFFF each.
    int GetVolume(uint32_t* volume) const;
    int SetVolume(uint32_t volume);

    bool isOpen() const;
    std::string deviceName() const;
    uint64_t framesPlayed() const;

private:
    void DeviceThread();
    void PlayOne(PlaybackBuffer* buffer);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PlaybackBuffer*> queue_;
    PlaybackBuffer* playing_ = nullptr;
    std::thread thread_;
    bool stop_ = false;
    Callback callback_;
    PcmFormat format_;
    void* pcm_ = nullptr; // snd_pcm_t
    bool paceByClock_ = false;
    std::string deviceName_;
    uint32_t volume_ = 0xFFFFFFFF;
    uint64_t framesPlayed_ = 0;
    std::vector<int16_t> scratch_;
};

} // namespace platform::audio
