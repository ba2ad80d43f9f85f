#pragma once
#include "AudioBlockList.h"
#include "platform/audio/PcmPlayback.h"

#include <atomic>
#include <memory>
#include <string>

namespace vandrel {

// Plays the handle's A-law blocks as 8 kHz 16-bit mono through two 1920-byte buffers that the
// output device hands back for refilling.
class WaveOutPlayer {
public:
    static constexpr uint32_t kBufferBytes = 1920;

    enum State : uint8_t { kOpen = 0, kClosing = 1, kClosed = 2 };

    explicit WaveOutPlayer(std::string deviceName = std::string());
    ~WaveOutPlayer();

    // 1 opened; 0 when already open or when no device opens.
    int Open();
    void Close();
    // Expands the next block (or silence after about a second without one) into the buffer and
    // writes it again.
    void Refill(platform::audio::PlaybackBuffer* buffer);

    int GetVolume(unsigned long* volume);
    int SetVolume(unsigned long volume);

    // For tests and fuzzing: Open and Close touch no device, and the blocks wait for the caller.
    void SetNoDeviceForTesting(bool on) { noDevice_ = on; }

    AudioBlockList& blocks() { return blocks_; }
    State state() const { return state_.load(); }
    platform::audio::PcmPlayback& device() { return device_; }

private:
    void OnDeviceMessage(platform::audio::PcmPlayback::Message message,
                         platform::audio::PlaybackBuffer* buffer);
    void FreeBuffers();

    std::string deviceName_;
    platform::audio::PcmPlayback device_;
    AudioBlockList blocks_;
    std::atomic<State> state_{kClosed};
    std::unique_ptr<uint8_t[]> storage_[2];
    platform::audio::PlaybackBuffer buffers_[2];
    std::atomic<int> stopping_{0};
    std::atomic<int> refillsRunning_{0};
    bool noDevice_ = false;
};

} // namespace vandrel
