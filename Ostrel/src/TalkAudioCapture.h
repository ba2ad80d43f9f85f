#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CAudioCore.h"

namespace platform::audio {
class PcmCapture;
struct CaptureBuffer;
}

// The one microphone of the process: 8000 Hz, 16-bit, mono, captured in two 320-byte buffers,
// encoded to A-law and sent to the device of the current talk in 164-byte talk frames. The input
// is the system's default capture device, or the source named by TARSEL_TALK_INPUT
// ("silence", "file:<raw samples>", or an ALSA device name).
class TalkAudioCapture {
public:
    static constexpr int kBufferBytes = 320;
    static constexpr const char* kInputEnvironmentVariable = "TARSEL_TALK_INPUT";

    TalkAudioCapture();
    ~TalkAudioCapture();
    TalkAudioCapture(const TalkAudioCapture&) = delete;
    TalkAudioCapture& operator=(const TalkAudioCapture&) = delete;

    // Frames go to this talk handle; null drops them.
    void SetTalkHandle(void* talkHandle) { talkHandle_.store(talkHandle); }
    // 0 on success, -1 when the input is running already or cannot be opened.
    int Start();
    void Stop();

private:
    int Open();
    int PrepareBuffers();
    void UnprepareBuffers();
    void OnCaptureBuffer(platform::audio::CaptureBuffer* buffer);

    std::mutex mutex_;  // start and stop among themselves; the capture thread never takes it
    std::unique_ptr<platform::audio::PcmCapture> input_;
    std::unique_ptr<platform::audio::CaptureBuffer> headers_[2];
    uint8_t buffers_[2][kBufferBytes + 1] = {};
    std::atomic<void*> talkHandle_{nullptr};
    CAudioCore encoder_;
    uint8_t frame_[4 + CAudioCore::kFrameSamples] = {};
    int channels_ = 1;
    int samplesPerSecond_ = 8000;
    int bitsPerSample_ = 16;
    bool open_ = false;
    bool prepared_ = false;
    bool started_ = false;
};
