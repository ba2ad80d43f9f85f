/*
 * Plays queued PCM buffers through ALSA on a thread of its own and hands them back through a
 * callback. Open starts the thread, Prepare marks a buffer as fit to play, Write queues it, and
 * the thread plays the queue in order of arrival and reports Done. mutex_ guards the queue, the
 * stop flag, the volume and the frame count; callbacks run with it released, so they may call
 * Write. The queue holds bare pointers, so the caller keeps a buffer and its samples alive until
 * Done.
 */
#include "platform/audio/PcmPlayback.h"

#include "AlsaDevice.h"

#include <alsa/asoundlib.h>

#include <chrono>

namespace platform::audio {
namespace {
snd_pcm_t* Pcm(void* p) { return static_cast<snd_pcm_t*>(p); }
} // namespace

PcmPlayback::~PcmPlayback() { Close(); }

int PcmPlayback::Open(const PcmFormat& format, Callback callback, const std::string& deviceName) {
    if (isOpen())
        return kOk;
    OpenedPcm opened = OpenPcm(SND_PCM_STREAM_PLAYBACK, format, deviceName);
    if (!opened.pcm)
        return kNoDevice;
    std::lock_guard<std::mutex> lock(mutex_);
    pcm_ = opened.pcm;
    paceByClock_ = opened.isNull;
    deviceName_ = opened.name;
    format_ = format;
    callback_ = std::move(callback);
    stop_ = false;
    framesPlayed_ = 0;
    // The new thread blocks on mutex_ until Open returns, so it finds the fields above already
    // set.
    thread_ = std::thread(&PcmPlayback::DeviceThread, this);
    return kOk;
}

int PcmPlayback::Prepare(PlaybackBuffer* buffer) const {
    if (!buffer || !buffer->data || buffer->length == 0 || buffer->length % format_.bytesPerFrame() != 0)
        return kBadBuffer;
    buffer->prepared = true;
    return kOk;
}

int PcmPlayback::Unprepare(PlaybackBuffer* buffer) const {
    if (!buffer)
        return kBadBuffer;
    buffer->prepared = false;
    return kOk;
}

int PcmPlayback::Write(PlaybackBuffer* buffer) {
    if (!buffer || !buffer->prepared || !buffer->data)
        return kBadBuffer;
    std::lock_guard<std::mutex> lock(mutex_);
    // Once stop_ is set, a callback that refills is refused here, so nothing enters the queue
    // after Close has emptied it.
    if (!pcm_ || stop_)
        return kNotOpen;
    buffer->queued = true;
    queue_.push_back(buffer);
    wake_.notify_one();
    return kOk;
}

int PcmPlayback::Reset() {
    std::deque<PlaybackBuffer*> returned;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pcm_)
            return kNotOpen;
        // The buffer being played has already left the queue, so it is not among these; the device
        // thread returns it later.
        returned.swap(queue_);
        callback = callback_;
    }
    for (PlaybackBuffer* buffer : returned) {
        buffer->queued = false;
        if (callback)
            callback(Message::Done, buffer);
    }
    return kOk;
}

int PcmPlayback::Close() {
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pcm_)
            return kNotOpen;
        stop_ = true;
        wake_.notify_all();
    }
    // Runs with mutex_ free, because Reset locks it, and while pcm_ is still set, because Reset
    // would otherwise return kNotOpen and leave the queue full.
    Reset();
    // PlayOne does not look at stop_, so this waits until the current buffer is through. The
    // handle may be closed only after that.
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        snd_pcm_drop(Pcm(pcm_));
        snd_pcm_close(Pcm(pcm_));
        pcm_ = nullptr;
        callback.swap(callback_);
    }
    if (callback)
        callback(Message::Closed, nullptr);
    return kOk;
}

int PcmPlayback::GetVolume(uint32_t* volume) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pcm_)
        return kNotOpen;
    if (!volume)
        return kBadBuffer;
    *volume = volume_;
    return kOk;
}

int PcmPlayback::SetVolume(uint32_t volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pcm_)
        return kNotOpen;
    volume_ = volume;
    return kOk;
}

bool PcmPlayback::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pcm_ != nullptr;
}

std::string PcmPlayback::deviceName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deviceName_;
}

uint64_t PcmPlayback::framesPlayed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return framesPlayed_;
}

void PcmPlayback::DeviceThread() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_)
            break;
        PlaybackBuffer* buffer = queue_.front();
        queue_.pop_front();
        playing_ = buffer;
        Callback callback = callback_;
        lock.unlock();
        PlayOne(buffer);
        // Cleared before the callback: a Write in there sets the flag again, and clearing it later
        // would undo that.
        buffer->queued = false;
        if (callback)
            callback(Message::Done, buffer);
        lock.lock();
        playing_ = nullptr;
    }
}

void PcmPlayback::PlayOne(PlaybackBuffer* buffer) {
    const uint32_t frameBytes = format_.bytesPerFrame();
    const snd_pcm_uframes_t frames = buffer->length / frameBytes;
    uint32_t volume;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        volume = volume_;
    }
    const int16_t* samples = reinterpret_cast<const int16_t*>(buffer->data);
    const size_t count = static_cast<size_t>(frames) * format_.channels;
    // The low 16 bits are the left gain and the high 16 the right; mono uses the low ones. With
    // both at 0xFFFF the samples go out unscaled, without a copy.
    if (volume != 0xFFFFFFFF) {
        scratch_.resize(count);
        const uint32_t left = volume & 0xFFFF;
        const uint32_t right = format_.channels > 1 ? (volume >> 16) : left;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t gain = (format_.channels > 1 && (i % 2)) ? right : left;
            // A sample of 1000 at gain 0x8000 becomes 32768000 / 65535 = 500. The largest product,
            // 32768 * 65535, still fits in 32 bits.
            scratch_[i] = static_cast<int16_t>(static_cast<int32_t>(samples[i]) * static_cast<int32_t>(gain) / 0xFFFF);
        }
        samples = scratch_.data();
    }
    const auto started = std::chrono::steady_clock::now();
    snd_pcm_uframes_t done = 0;
    int failures = 0;
    while (done < frames && failures < 3) {
        snd_pcm_sframes_t n = snd_pcm_writei(Pcm(pcm_), samples + done * format_.channels, frames - done);
        if (n < 0) {
            // A recovered underrun costs nothing and the write is tried again; three failed
            // recoveries give up the rest of the buffer.
            if (snd_pcm_recover(Pcm(pcm_), static_cast<int>(n), 1) < 0)
                ++failures;
            continue;
        }
        done += static_cast<snd_pcm_uframes_t>(n);
    }
    if (paceByClock_) {
        // The null device swallows sound at once; keep the pace a real device would set.
        const auto duration = std::chrono::microseconds(1000000ull * frames / format_.sampleRate);
        std::this_thread::sleep_until(started + duration);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    framesPlayed_ += done;
}

} // namespace platform::audio
