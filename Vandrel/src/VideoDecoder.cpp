#include "VideoDecoder.h"

#include "LibraryState.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <climits>

namespace vandrel {
namespace {

using platform::window::ColourMatrix;
using platform::window::ColourRange;
using platform::window::PictureColour;

// The range and matrix a frame's stream signals, as swscale reads them: a JPEG (full) range or a
// YUVJ format is full range; a matrix it has no coefficients of is BT.601.
PictureColour ColourOf(const AVFrame* frame) {
    PictureColour colour;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
        format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P)
        colour.range = ColourRange::Full;
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        colour.matrix = ColourMatrix::Bt709;
        break;
    case AVCOL_SPC_FCC:
        colour.matrix = ColourMatrix::Fcc;
        break;
    case AVCOL_SPC_SMPTE240M:
        colour.matrix = ColourMatrix::Smpte240m;
        break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        colour.matrix = ColourMatrix::Bt2020;
        break;
    default:
        break;
    }
    return colour;
}

} // namespace

void VideoDecoder::SizeFor(int width, int height) {
    if (kind_ == kH264) {
        widthMb_ = width / 16 + 8;
        heightMb_ = height / 16 + 8;
        maxWidth_ = widthMb_ * 16;
        maxHeight_ = heightMb_ * 16;
    } else {
        maxWidth_ = std::max(width, kH265MaxWidth);
        maxHeight_ = std::max(height, kH265MaxHeight);
    }
}

int VideoDecoder::Create(int kind, int width, int height) {
    Destroy();
    kind_ = kind;
    AVCodecID id;
    if (kind == kH264) {
        id = AV_CODEC_ID_H264;
    } else if (kind == kH265) {
        id = AV_CODEC_ID_HEVC;
        width = 0;
        height = 0; // the fixed maximum
    } else {
        return -1;
    }
    SizeFor(width, height);
    SilenceFfmpegLog();
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec)
        return -1;
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        Destroy();
        return -1;
    }
    // One thread per stream and pictures out as soon as decoded: the player runs many streams,
    // each on its own play thread, and paces them itself.
    context_->thread_count = 1;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        Destroy();
        return -1;
    }
    return 0;
}

void VideoDecoder::Destroy() {
    if (context_)
        avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_frame_free(&converted_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
}

int VideoDecoder::Decode(const uint8_t* data, int length, uint64_t timestamp, PictureSink& sink) {
    if (!context_)
        return -1;
    DecodedPicture picture;
    int result = DecodeFrame(data, length, timestamp, picture);
    if (kind_ == kH264) {
        while (result != -1 && result != -2) {
            if (result == 0)
                sink.OnDecodedPicture(picture);
            // Draining never waits here; the play thread's pacing covers the time a decode takes.
            result = DecodeFrame(nullptr, 0, 0, picture);
        }
        return result;
    }
    while (result == 0) {
        sink.OnDecodedPicture(picture);
        result = DecodeFrame(nullptr, 0, 0, picture);
    }
    return 0;
}

int VideoDecoder::DecodeFrame(const uint8_t* data, int length, uint64_t timestamp, DecodedPicture& out) {
    if (data && length > 0) {
        av_packet_unref(packet_);
        // FFmpeg reads up to AV_INPUT_BUFFER_PADDING_SIZE past the data, so it gets its own copy.
        if (av_new_packet(packet_, length) < 0)
            return -1;
        memcpy(packet_->data, data, static_cast<size_t>(length));
        packet_->pts = static_cast<int64_t>(timestamp & static_cast<uint64_t>(INT64_MAX));
        avcodec_send_packet(context_, packet_);
    }
    for (;;) {
        const int r = avcodec_receive_frame(context_, frame_);
        if (r == AVERROR(EAGAIN))
            return -1;
        if (r < 0)
            return -2;
        const bool fits = frame_->width <= maxWidth_ && frame_->height <= maxHeight_;
        // A key frame whose parameter sets give a larger picture (a camera re-configured live, or
        // an H.265 stream above the kit's maximum) gets a decoder made for that size, as the
        // stream's first key frame did. FFmpeg's context has already re-made itself for the new
        // parameter sets, so only the size it is made for changes and this picture is kept.
        if (!fits && frame_->key_frame && frame_->width > 0 && frame_->height > 0)
            SizeFor(frame_->width, frame_->height);
        if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > maxWidth_ ||
            frame_->height > maxHeight_ || !ToPlanar420(out)) {
            av_frame_unref(frame_);
            continue; // larger than the decoder as made without a key frame, or no usable planes
        }
        return 0;
    }
}

bool VideoDecoder::ToPlanar420(DecodedPicture& out) {
    const AVFrame* source = frame_;
    const auto format = static_cast<AVPixelFormat>(frame_->format);
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) {
        scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height, format, frame_->width,
                                       frame_->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler_)
            return false;
        // The samples keep their range: the picture's description says what they mean, so a full
        // range stream is not squeezed into video range on the way.
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler_, coefficients, 0, coefficients, 0, 0, 1 << 16, 1 << 16);
        if (!converted_ || converted_->width != frame_->width || converted_->height != frame_->height) {
            av_frame_free(&converted_);
            converted_ = av_frame_alloc();
            if (!converted_)
                return false;
            converted_->format = AV_PIX_FMT_YUV420P;
            converted_->width = frame_->width;
            converted_->height = frame_->height;
            if (av_frame_get_buffer(converted_, 0) < 0) {
                av_frame_free(&converted_);
                return false;
            }
        }
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, converted_->data,
                  converted_->linesize);
        source = converted_;
    }
    if (!source->data[0] || !source->data[1] || !source->data[2] || source->linesize[1] != source->linesize[2])
        return false;
    out.y = source->data[0];
    out.u = source->data[1];
    out.v = source->data[2];
    out.width = source->width;
    out.height = source->height;
    out.yStride = source->linesize[0];
    out.uvStride = source->linesize[1];
    out.colour = ColourOf(frame_);
    // The converted frame's buffer is written again by the next conversion: only the decoder's
    // own frames may be held.
    out.frame = source == frame_ && frame_->buf[0] ? frame_ : nullptr;
    return true;
}

std::shared_ptr<const void> HoldFrame(const DecodedPicture& picture) {
    if (!picture.frame)
        return nullptr;
    AVFrame* held = av_frame_clone(picture.frame);
    if (!held)
        return nullptr;
    return std::shared_ptr<const void>(held, [](const void* frame) {
        AVFrame* f = const_cast<AVFrame*>(static_cast<const AVFrame*>(frame));
        av_frame_free(&f);
    });
}

} // namespace vandrel
