/*
 * Turns 16-bit mono PCM at 8000 Hz into A-law bytes through libavcodec, one frame per call.
 * InitEncoder has to succeed first; until then, and after FreeEncoder, Encode returns 0 because
 * context_ is null. Input is copied into samples_, which frame_ points at, passes through the
 * codec into packet_ and ends up in output_.
 */
#include "CAudioCore.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
}

CAudioCore::~CAudioCore() {
    FreeEncoder();
    av_freep(&output_);
}

int CAudioCore::InitEncoder() {
    // Kept across FreeEncoder and repeated set-up, so a pointer from output() stays valid until
    // destruction.
    if (!output_) output_ = static_cast<uint8_t*>(av_mallocz(kOutputCapacity));
    if (!output_) return -1;
    FreeEncoder();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_ALAW);
    if (!codec) return -1;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        FreeEncoder();
        return -1;
    }
    context_->sample_rate = 8000;
    context_->sample_fmt = AV_SAMPLE_FMT_S16;
    context_->frame_size = kFrameSamples;
    context_->codec_type = AVMEDIA_TYPE_AUDIO;
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 28, 100)
    av_channel_layout_default(&context_->ch_layout, 1);
    av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
#else
    context_->channels = 1;
    context_->channel_layout = AV_CH_LAYOUT_MONO;
    frame_->channels = 1;
    frame_->channel_layout = AV_CH_LAYOUT_MONO;
#endif
    frame_->nb_samples = kFrameSamples;
    frame_->format = AV_SAMPLE_FMT_S16;
    const int size = av_samples_get_buffer_size(nullptr, 1, kFrameSamples, AV_SAMPLE_FMT_S16, 0);
    samples_ = size > 0 ? static_cast<uint8_t*>(av_mallocz(size)) : nullptr;
    // The frame borrows samples_ (160 samples * 2 bytes = 320) and does not own it, which is why
    // FreeEncoder releases that buffer separately.
    if (!samples_ ||
        avcodec_fill_audio_frame(frame_, 1, AV_SAMPLE_FMT_S16, samples_, size, 0) < 0 ||
        avcodec_open2(context_, codec, nullptr) < 0) {
        FreeEncoder();
        return -1;
    }
    return 0;
}

void CAudioCore::FreeEncoder() {
    // These calls accept null and reset each pointer to null, so a half-finished set-up or a
    // repeated call does no harm.
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    av_freep(&samples_);
    outputLength_ = 0;
}

int CAudioCore::Encode(const uint8_t* data, int length) {
    if (!context_ || !data || length <= 0) return 0;
    // Longer input is cut: of 400 bytes the first 320 are used.
    std::memcpy(samples_, data, std::min(length, kFrameBytes));
    outputLength_ = 0;
    if (avcodec_send_frame(context_, frame_) < 0) return 0;
    if (avcodec_receive_packet(context_, packet_) < 0) return 0;
    outputLength_ = std::min(packet_->size, kOutputCapacity);
    std::memcpy(output_, packet_->data, outputLength_);
    av_packet_unref(packet_);
    return outputLength_;
}
