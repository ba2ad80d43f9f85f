/*
 * Keeps two buffers cycling through the output device: Open writes both as silence, and each one
 * handed back while the player is open goes through OnDeviceMessage to Refill, which fills it and
 * writes it again. Close may run on another thread than the refills, so they coordinate through
 * atomics: state_ decides whether messages count, stopping_ cuts a refill short, and
 * refillsRunning_ holds Close back while a refill is at work.
 */
#include "WaveOutPlayer.h"

#include "ALaw.h"
#include "DebugLog.h"
#include "StreamPacket.h"
#include "platform/Tick.h"

#include <cstring>

namespace vandrel {

using platform::audio::PcmPlayback;
using platform::audio::PlaybackBuffer;

WaveOutPlayer::WaveOutPlayer(std::string deviceName) : deviceName_(std::move(deviceName)) {}

WaveOutPlayer::~WaveOutPlayer() {
    // Close comes first, so that no refill is still taking blocks when the list is cleared.
    Close();
    blocks_.Clear();
}

int WaveOutPlayer::Open() {
    if (state_ == kOpen)
        return 0;
    if (noDevice_) {
        state_ = kOpen;
        return 1;
    }
    for (int i = 0; i < 2; ++i) {
        storage_[i].reset(new (std::nothrow) uint8_t[kBufferBytes + 1]());
        buffers_[i] = PlaybackBuffer{storage_[i].get(), kBufferBytes};
    }
    stopping_ = 0;
    const int opened = device_.Open(platform::audio::PcmFormat{8000, 1},
                                    [this](PcmPlayback::Message m, PlaybackBuffer* b) { OnDeviceMessage(m, b); },
                                    deviceName_);
    if (opened != PcmPlayback::kOk) {
        FreeBuffers();
        return 0;
    }
    state_ = kOpen;
    // Both buffers start as silence. One that cannot be prepared leaves the cycle unwritten.
    for (PlaybackBuffer& buffer : buffers_) {
        if (device_.Prepare(&buffer) == PcmPlayback::kOk)
            device_.Write(&buffer);
    }
    return 1;
}

void WaveOutPlayer::OnDeviceMessage(PcmPlayback::Message message, PlaybackBuffer* buffer) {
    if (message == PcmPlayback::Message::Closed) {
        for (PlaybackBuffer& b : buffers_)
            device_.Unprepare(&b);
        state_ = kClosed;
        return;
    }
    if (state_ != kOpen || !buffer)
        return;
    ++refillsRunning_;
    const bool prepared = device_.Prepare(buffer) == PcmPlayback::kOk;
    --refillsRunning_;
    if (prepared)
        Refill(buffer);
}

void WaveOutPlayer::Refill(PlaybackBuffer* buffer) {
    // Counted before stopping is looked at, so Close never misses a refill that has begun.
    ++refillsRunning_;
    if (stopping_ || !buffer || !buffer->data) {
        --refillsRunning_;
        return;
    }
    std::unique_ptr<AudioBlock> block = blocks_.Pop();
    // Looking at stopping_ in each round lets a starved refill end after about one 10 ms step
    // instead of all 101.
    for (int retry = 0; !block && retry < 101 && !stopping_; ++retry) {
        platform::SleepMs(10);
        block = blocks_.Pop();
    }
    if (!block) {
        std::memset(buffer->data, 0, kBufferBytes);
    } else {
        int16_t* pcm = reinterpret_cast<int16_t*>(buffer->data);
        // A buffer has room for 960 samples, 120 ms at 8 kHz, so the six parts fit while a packet
        // holds at most 160.
        for (size_t part = 0; part < 6; ++part)
            ExpandALaw(block->data() + part * kAudioSamplesPerPacket, kAudioSamplesPerPacket,
                       pcm + part * kAudioSamplesPerPacket);
    }
    if (!stopping_ && device_.Write(buffer) != PcmPlayback::kOk)
        VANDREL_DEBUG("输出音频失败！\r\n");
    --refillsRunning_;
    platform::SleepMs(20);
}

void WaveOutPlayer::Close() {
    if (state_ != kOpen)
        return;
    if (noDevice_) {
        state_ = kClosed;
        return;
    }
    stopping_ = 1;
    while (refillsRunning_ > 0)
        platform::SleepMs(10);
    // Set before the reset, so that buffers handed back from here on are ignored by
    // OnDeviceMessage and not refilled.
    state_ = kClosing;
    device_.Reset();
    device_.Close();
    // The Closed message ends this wait early; without it the player counts as closed after 2
    // seconds all the same.
    for (int i = 0; i < 20 && state_ != kClosed; ++i)
        platform::SleepMs(100);
    state_ = kClosed;
    FreeBuffers();
}

void WaveOutPlayer::FreeBuffers() {
    for (int i = 0; i < 2; ++i) {
        buffers_[i] = PlaybackBuffer{};
        storage_[i].reset();
    }
}

int WaveOutPlayer::GetVolume(unsigned long* volume) {
    if (!volume)
        return device_.GetVolume(nullptr);
    // The device takes a 32-bit word while unsigned long may have 64 bits; the caller's value
    // stays untouched on failure.
    uint32_t word = 0;
    const int result = device_.GetVolume(&word);
    if (result == PcmPlayback::kOk)
        *volume = word;
    return result;
}

int WaveOutPlayer::SetVolume(unsigned long volume) {
    return device_.SetVolume(static_cast<uint32_t>(volume));
}

} // namespace vandrel
