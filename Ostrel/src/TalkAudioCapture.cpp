/*
 * Captures microphone sound and sends it to the current talk as A-law frames. Start opens the
 * input and the encoder, prepares two buffers and queues them; from then on the input hands each
 * filled buffer to OnCaptureBuffer, which encodes it, sends it and queues it again. Stop undoes
 * this in reverse, and the mutex keeps the two apart. The talk handle is atomic because the
 * capture side reads it without the mutex. It has to be set before Start, since buffers that
 * arrive without a handle are not queued again and capture would run dry.
 */
#include "TalkAudioCapture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Pembrook/Pembrook.h"
#include "platform/audio/PcmCapture.h"

extern "C" {
#include <libavutil/log.h>
}

using platform::audio::CaptureBuffer;
using platform::audio::PcmCapture;

namespace {

// FFmpeg's lines are formatted and dropped.
void SilentFfmpegLog(void*, int, const char* format, va_list arguments) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
}

} // namespace

TalkAudioCapture::TalkAudioCapture() {
    // The callback is global to FFmpeg, so this silences its log for the whole process.
    av_log_set_callback(SilentFfmpegLog);
    // These four bytes are written once; OnCaptureBuffer copies sound in behind them, so every
    // frame starts with them.
    frame_[0] = 0x00;
    frame_[1] = 0x01;
    frame_[2] = 0x50;
    frame_[3] = 0x00;
}

// The input's callback holds this object's pointer, so the input must be closed before the members
// go.
TalkAudioCapture::~TalkAudioCapture() { Stop(); }

int TalkAudioCapture::Open() {
    if (open_) return -1;
    const char* source = std::getenv(kInputEnvironmentVariable);
    auto input = std::make_unique<PcmCapture>();
    platform::audio::PcmFormat format;
    format.sampleRate = static_cast<uint32_t>(samplesPerSecond_);
    format.channels = static_cast<uint16_t>(channels_);
    const int opened = input->Open(
        format,
        [this](PcmCapture::Message message, CaptureBuffer* buffer) {
            if (message == PcmCapture::Message::Data) OnCaptureBuffer(buffer);
        },
        source ? source : "");
    if (opened != PcmCapture::kOk) return -1;
    input_ = std::move(input);
    open_ = true;
    // A failed encoder undoes the opened input too, so that a later Start can try again.
    if (encoder_.InitEncoder() != 0) {
        input_->Close();
        input_.reset();
        open_ = false;
        return -1;
    }
    return 0;
}

int TalkAudioCapture::PrepareBuffers() {
    if (prepared_ || !input_) return -1;
    if (input_->Reset() != PcmCapture::kOk) return -1;
    for (int i = 0; i < 2; ++i) {
        std::memset(buffers_[i], 0, sizeof buffers_[i]);
        headers_[i] = std::make_unique<CaptureBuffer>();
        headers_[i]->data = buffers_[i];
        headers_[i]->length = kBufferBytes;
        if (input_->Prepare(headers_[i].get()) != PcmCapture::kOk) return -1;
    }
    // Both buffers are prepared before either is queued, since a queued one may come back filled
    // at once.
    prepared_ = true;
    for (auto& header : headers_) input_->AddBuffer(header.get());
    return 0;
}

void TalkAudioCapture::UnprepareBuffers() {
    // This check lets Stop run without a completed Start, or twice.
    if (!prepared_) return;
    for (auto& header : headers_) {
        if (input_ && header) input_->Unprepare(header.get());
    }
    prepared_ = false;
}

int TalkAudioCapture::Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Open() != 0) return -1;
    if (PrepareBuffers() != 0) return -1;
    if (input_->Start() != PcmCapture::kOk) {
        input_->Close();
        UnprepareBuffers();
        return -1;
    }
    started_ = true;
    return 0;
}

void TalkAudioCapture::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Forgetting the handle comes first, so buffers returned by the reset are dropped. Holding the
    // mutex while closing cannot deadlock, as the capture thread never takes it.
    talkHandle_.store(nullptr);
    if (started_ && input_) {
        input_->Reset();
        started_ = false;
    }
    if (open_ && input_) {
        // Closing waits for the capture thread, so no buffer is in use when they are dropped.
        input_->Close();
    }
    UnprepareBuffers();
    if (open_) {
        input_.reset();
        open_ = false;
        encoder_.FreeEncoder();
    }
}

void TalkAudioCapture::OnCaptureBuffer(CaptureBuffer* buffer) {
    // Without a talk handle the buffer is dropped, not queued again: Stop forgets the handle
    // before it resets the input, so the buffers that come back then stay out of the input.
    void* talkHandle = talkHandle_.load();
    if (!talkHandle) return;
    if (buffer->recorded > 0) {
        const int encoded = encoder_.Encode(buffer->data, static_cast<int>(buffer->recorded));
        if (encoded > 0) {
            // Two bytes of 16-bit sound become one A-law byte: a full buffer of 320 gives 160,
            // sent as 164 with the header. A short buffer gives a shorter frame, and a single byte
            // sends nothing.
            const int alawBytes = static_cast<int>(buffer->recorded / 2);
            std::memcpy(frame_ + 4, encoder_.output(), static_cast<size_t>(alawBytes));
            if (buffer->recorded >= 2) IPNC_SendTalkData(talkHandle, frame_, alawBytes + 4, 0);
        }
    }
    // Buffers that Reset hands back come empty and are not queued again.
    if (buffer->recorded > 0 && input_) input_->AddBuffer(buffer);
}
