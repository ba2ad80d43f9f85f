/*
 * Records PCM from an ALSA device, a raw file or generated silence into buffers that the caller
 * lends. Open picks the source and starts one device thread, which sleeps until Start has been
 * called and a buffer is queued, then fills the front buffer and hands it to the callback. The
 * mutex guards the queue and state flags but is released around filling and callbacks, so a
 * callback may add its buffer again. Close ends the thread before it releases the source.
 */
#include "platform/audio/PcmCapture.h"

#include "AlsaDevice.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstring>

namespace platform::audio {
namespace {
snd_pcm_t* Pcm(void* p) { return static_cast<snd_pcm_t*>(p); }
constexpr const char* kFilePrefix = "file:";
} // namespace

// Destroying a thread that is still joinable would terminate the program, so an open capture is
// closed here, Closed message included.
PcmCapture::~PcmCapture() { Close(); }

int PcmCapture::Open(const PcmFormat& format, Callback callback, const std::string& deviceName) {
    if (isOpen()) return kAlreadyOpen;
    void* pcm = nullptr;
    FILE* file = nullptr;
    std::string name = deviceName;
    // Files and silence deliver data at once and need the clock; an ALSA device other than "null"
    // sets the pace through its blocking reads.
    bool paceByClock = true;
    if (deviceName.rfind(kFilePrefix, 0) == 0) {
        file = std::fopen(deviceName.c_str() + std::strlen(kFilePrefix), "rb");
        if (!file) return kNoDevice;
    } else if (deviceName != "silence") {
        OpenedPcm opened = OpenPcm(SND_PCM_STREAM_CAPTURE, format, deviceName);
        if (!opened.pcm) return kNoDevice;
        pcm = opened.pcm;
        name = opened.name;
        paceByClock = opened.isNull;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pcm_ = pcm;
    file_ = file;
    paceByClock_ = paceByClock;
    deviceName_ = name;
    format_ = format;
    callback_ = std::move(callback);
    open_ = true;
    started_ = false;
    stop_ = false;
    thread_ = std::thread(&PcmCapture::DeviceThread, this);
    return kOk;
}

int PcmCapture::Prepare(CaptureBuffer* buffer) const {
    // A buffer must hold at least one frame of the current format, 4 bytes for 16-bit stereo, so
    // Open comes first.
    if (!buffer || !buffer->data || buffer->length < format_.bytesPerFrame()) return kBadBuffer;
    buffer->prepared = true;
    return kOk;
}

int PcmCapture::Unprepare(CaptureBuffer* buffer) const {
    if (!buffer || buffer->queued) return kBadBuffer;
    buffer->prepared = false;
    return kOk;
}

int PcmCapture::AddBuffer(CaptureBuffer* buffer) {
    if (!buffer || !buffer->prepared || !buffer->data) return kBadBuffer;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_ || stop_) return kNotOpen;
    buffer->recorded = 0;
    buffer->queued = true;
    queue_.push_back(buffer);
    wake_.notify_one();
    return kOk;
}

int PcmCapture::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return kNotOpen;
    // Only a start from the stopped state prepares the stream; repeating Start leaves a running
    // capture undisturbed.
    if (!started_ && pcm_) snd_pcm_prepare(Pcm(pcm_));
    started_ = true;
    wake_.notify_one();
    return kOk;
}

int PcmCapture::Reset() {
    std::deque<CaptureBuffer*> returned;
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return kNotOpen;
        started_ = false;
        // Swapping the queue out means a buffer added again by its callback waits for the next
        // Start instead of being returned twice here.
        returned.swap(queue_);
        callback = callback_;
    }
    for (CaptureBuffer* buffer : returned) {
        buffer->queued = false;
        buffer->recorded = 0;
        if (callback) callback(Message::Data, buffer);
    }
    return kOk;
}

int PcmCapture::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return kNotOpen;
        // Set before Reset, so callbacks that try to add their buffers again get kNotOpen and the
        // queue stays empty.
        stop_ = true;
        wake_.notify_all();
    }
    Reset();
    // Waits for the buffer being filled to come back, so Closed is the last message. Close must
    // therefore not be called from the device thread's callback.
    if (thread_.joinable()) thread_.join();
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pcm_) {
            snd_pcm_drop(Pcm(pcm_));
            snd_pcm_close(Pcm(pcm_));
        }
        if (file_) std::fclose(file_);
        pcm_ = nullptr;
        file_ = nullptr;
        open_ = false;
        callback.swap(callback_);
    }
    if (callback) callback(Message::Closed, nullptr);
    return kOk;
}

bool PcmCapture::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

std::string PcmCapture::deviceName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deviceName_;
}

void PcmCapture::DeviceThread() {
    auto due = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (started_ && !queue_.empty()); });
        if (stop_) break;
        CaptureBuffer* buffer = queue_.front();
        queue_.pop_front();
        Callback callback = callback_;
        lock.unlock();
        const auto before = std::chrono::steady_clock::now();
        // After a wait of over 100 ms the schedule restarts from now; otherwise the missed time
        // would be made up in a burst.
        if (due < before - std::chrono::milliseconds(100)) due = before;
        Fill(buffer);
        if (paceByClock_) {
            // Advancing from the previous due time keeps callback delays from adding up. At 8000
            // Hz mono, 1920 bytes are 960 frames, or 120000 microseconds.
            due += std::chrono::microseconds(1000000ull * (buffer->recorded / format_.bytesPerFrame()) /
                                             format_.sampleRate);
            std::this_thread::sleep_until(due);
        }
        // A buffer being filled during a reset still comes back, filled.
        buffer->queued = false;
        if (callback) callback(Message::Data, buffer);
        lock.lock();
    }
}

void PcmCapture::Fill(CaptureBuffer* buffer) {
    const uint32_t frameBytes = format_.bytesPerFrame();
    // Only whole frames are recorded: 1001 bytes of stereo give 250 frames, and the last byte
    // stays untouched.
    const uint32_t frames = buffer->length / frameBytes;
    buffer->recorded = frames * frameBytes;
    if (file_) {
        const size_t got = std::fread(buffer->data, 1, buffer->recorded, file_);
        std::memset(buffer->data + got, 0, buffer->recorded - got);
        return;
    }
    if (!pcm_) {
        std::memset(buffer->data, 0, buffer->recorded);
        return;
    }
    snd_pcm_uframes_t done = 0;
    int failures = 0;
    while (done < frames && failures < 3) {
        const snd_pcm_sframes_t n = snd_pcm_readi(Pcm(pcm_), buffer->data + done * frameBytes, frames - done);
        if (n < 0) {
            // A recovered error such as an overrun is retried without counting; the third failed
            // recovery ends the loop and the buffer returns partly filled.
            if (snd_pcm_recover(Pcm(pcm_), static_cast<int>(n), 1) < 0) ++failures;
            continue;
        }
        done += static_cast<snd_pcm_uframes_t>(n);
    }
    buffer->recorded = static_cast<uint32_t>(done * frameBytes);
}

} // namespace platform::audio
