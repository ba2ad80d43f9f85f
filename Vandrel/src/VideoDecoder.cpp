#include "VideoDecoder.h"

#include "LibraryState.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>

namespace vandrel {
namespace {

std::atomic<int> g_extraThreads{0};
std::atomic<int> g_threadsWantedForTesting{0};

// Up to `wanted` threads beyond a decoder's first, as many as the process-wide bound has left.
int TakeExtraThreads(int wanted) {
    const int bound = VideoDecoder::ExtraThreadBound();
    int used = g_extraThreads.load();
    for (;;) {
        const int take = std::clamp(bound - used, 0, wanted);
        if (take == 0)
            return 0;
        if (g_extraThreads.compare_exchange_weak(used, used + take))
            return take;
    }
}

// Access-unit delimiters: packets without a picture. Given to frame threads, each moves the oldest
// picture out and leaves the reference pictures as they are.
const uint8_t kH264Delimiter[] = {0, 0, 0, 1, 0x09, 0x10};
const uint8_t kH265Delimiter[] = {0, 0, 0, 1, 0x46, 0x01, 0x50};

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

int VideoDecoder::ThreadsWanted(int width, int height) {
    if (const int forced = g_threadsWantedForTesting.load())
        return forced;
    if (width <= 0 || height <= 0)
        return 1;
    const int64_t pixels = int64_t(width) * height;
    if (pixels <= kOneThreadPixels)
        return 1;
    return static_cast<int>(std::min<int64_t>(kMaxThreadsPerStream, 1 + pixels / kOneThreadPixels));
}

void VideoDecoder::SetThreadsWantedForTesting(int threads) { g_threadsWantedForTesting = threads; }

int VideoDecoder::ExtraThreadsInUse() { return g_extraThreads.load(); }

int VideoDecoder::ExtraThreadBound() {
    // The processors this process may run on (taskset, a container's set), else all of them.
    int processors = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = CPU_COUNT(&allowed);
    return std::max(0, processors - 1);
}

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
    if (kind == kH265) {
        width = 0;
        height = 0; // the fixed maximum
    } else if (kind != kH264) {
        return -1;
    }
    SizeFor(width, height);
    SilenceFfmpegLog();
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    // Without a size (H.265), the parameter sets of the first key frame choose the threads.
    threadsWanted_ = ThreadsWanted(width, height);
    if (!frame_ || !packet_ || !OpenContext(threadsWanted_)) {
        Destroy();
        return -1;
    }
    return 0;
}

bool VideoDecoder::OpenContext(int threads) {
    const AVCodec* codec = avcodec_find_decoder(kind_ == kH264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    if (!codec)
        return false;
    context_ = avcodec_alloc_context3(codec);
    if (!context_)
        return false;
    threads_ = 1 + (threads > 1 ? TakeExtraThreads(threads - 1) : 0);
    if (threads_ > 1) {
        // Frame threads serve every stream, one slice a picture or many.
        context_->thread_count = threads_;
        context_->thread_type = FF_THREAD_FRAME;
    } else {
        // One thread per stream and pictures out as soon as decoded: the player runs many
        // streams, each on its own play thread, and paces them itself.
        context_->thread_count = 1;
        context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    }
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        CloseContext();
        return false;
    }
    return true;
}

void VideoDecoder::CloseContext() {
    if (context_)
        avcodec_free_context(&context_);
    if (threads_ > 1)
        g_extraThreads -= threads_ - 1;
    threads_ = 0;
    inFlightCount_ = 0;
    packetsHeld_ = 0;
}

void VideoDecoder::Destroy() {
    CloseContext();
    av_frame_free(&frame_);
    av_frame_free(&converted_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_parser_close(parser_);
    parser_ = nullptr;
    avcodec_free_context(&parserContext_);
    threadsWanted_ = 0;
}

int VideoDecoder::Decode(const uint8_t* data, int length, uint64_t timestamp, PictureSink& sink) {
    PacketStamp packet;
    packet.timestamp = timestamp;
    return Decode(data, length, packet, sink);
}

int VideoDecoder::Decode(const uint8_t* data, int length, const PacketStamp& packet, PictureSink& sink) {
    if (context_ && packet.keyTagged && data && length > 0)
        FitThreadsTo(data, length, sink);
    if (!context_)
        return -1;
    DecodedPicture picture;
    int result = DecodeFrame(data, length, &packet, picture);
    if (kind_ == kH264) {
        while (result != -1 && result != -2) {
            if (result == 0)
                sink.OnDecodedPicture(picture);
            // Draining never waits here; the play thread's pacing covers the time a decode takes.
            result = ReceivePicture(picture);
        }
        return result;
    }
    while (result == 0) {
        sink.OnDecodedPicture(picture);
        result = ReceivePicture(picture);
    }
    return 0;
}

int VideoDecoder::PushOutPictures(PictureSink& sink, int packets) {
    if (!context_ || threads_ <= 1)
        return 0;
    const bool h264 = kind_ == kH264;
    const uint8_t* delimiter = h264 ? kH264Delimiter : kH265Delimiter;
    const int size = h264 ? int(sizeof kH264Delimiter) : int(sizeof kH265Delimiter);
    int handedOut = 0;
    for (; packets > 0 && packetsHeld_ > 0; --packets) {
        // Delimiters until one of the stream's packets has been moved out.
        bool streamPacketOut = false;
        for (int sent = 0; !streamPacketOut && sent < threads_; ++sent) {
            streamPacketOut = SendPacket(delimiter, size, nullptr);
            DecodedPicture picture;
            for (int r = ReceivePicture(picture); r == 0; r = ReceivePicture(picture)) {
                sink.OnDecodedPicture(picture);
                ++handedOut;
            }
        }
    }
    return handedOut;
}

bool VideoDecoder::NoteInFlight(bool streamPacket) {
    bool streamPacketOut = false;
    if (inFlightCount_ == threads_ - 1) {
        streamPacketOut = inFlight_[inFlightFirst_];
        packetsHeld_ -= streamPacketOut ? 1 : 0;
        inFlightFirst_ = (inFlightFirst_ + 1) % kMaxThreadsPerStream;
        --inFlightCount_;
    }
    inFlight_[(inFlightFirst_ + inFlightCount_) % kMaxThreadsPerStream] = streamPacket;
    ++inFlightCount_;
    packetsHeld_ += streamPacket ? 1 : 0;
    return streamPacketOut;
}

void VideoDecoder::FitThreadsTo(const uint8_t* data, int length, PictureSink& sink) {
    if (!parser_) {
        parser_ = av_parser_init(kind_ == kH264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
        parserContext_ = avcodec_alloc_context3(nullptr);
        if (!parser_ || !parserContext_)
            return;
        parser_->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    } else if (!parserContext_) {
        return;
    }
    uint8_t* unit = nullptr;
    int unitSize = 0;
    av_parser_parse2(parser_, parserContext_, &unit, &unitSize, data, length, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (parser_->width <= 0 || parser_->height <= 0)
        return;
    const int wanted = ThreadsWanted(parser_->width, parser_->height);
    if (wanted == threadsWanted_)
        return;
    // The stream starts anew at another size: its pictures so far are handed out by the old
    // context, and the new one is made with the threads the new size asks for.
    threadsWanted_ = wanted;
    DrainInto(sink);
    CloseContext();
    OpenContext(wanted);
}

void VideoDecoder::DrainInto(PictureSink& sink) {
    avcodec_send_packet(context_, nullptr);
    DecodedPicture picture;
    while (ReceivePicture(picture) == 0)
        sink.OnDecodedPicture(picture);
}

bool VideoDecoder::SendPacket(const uint8_t* data, int length, const PacketStamp* packet) {
    av_packet_unref(packet_);
    // FFmpeg reads up to AV_INPUT_BUFFER_PADDING_SIZE past the data, so it gets its own copy.
    if (av_new_packet(packet_, length) < 0)
        return false;
    memcpy(packet_->data, data, static_cast<size_t>(length));
    // The packet's number travels with its pictures as their time stamp, and finds its stamp again.
    const int64_t sequence = nextSequence_++;
    stamps_[sequence % kStampRing] = StampSlot{sequence, packet ? *packet : PacketStamp()};
    packet_->pts = sequence;
    avcodec_send_packet(context_, packet_);
    return threads_ > 1 && NoteInFlight(packet != nullptr);
}

int VideoDecoder::DecodeFrame(const uint8_t* data, int length, const PacketStamp* packet, DecodedPicture& out) {
    if (data && length > 0)
        SendPacket(data, length, packet);
    return ReceivePicture(out);
}

int VideoDecoder::ReceivePicture(DecodedPicture& out) {
    for (;;) {
        const int r = avcodec_receive_frame(context_, frame_);
        if (r == AVERROR(EAGAIN))
            return -1;
        if (r < 0)
            return -2;
        const StampSlot& slot = stamps_[frame_->pts >= 0 ? frame_->pts % kStampRing : 0];
        pictureStamp_ = frame_->pts >= 0 && slot.sequence == frame_->pts ? slot.stamp : PacketStamp();
        const bool fits = frame_->width <= maxWidth_ && frame_->height <= maxHeight_;
        // A whole picture that starts the stream anew at a larger size (a camera re-configured
        // live, or an H.265 stream above the kit's maximum) gets a decoder made for that size, as
        // the stream's first key frame did: an IDR or recovery point, an I-frame after the new
        // parameter sets (an open-GOP encoder's), or the packet framed as a key frame. FFmpeg's
        // context has already re-made itself for the new parameter sets, so only the size it is
        // made for changes and this picture is kept. Damaged pictures and the ones that follow a
        // lost start keep being refused.
        const bool whole = !(frame_->flags & AV_FRAME_FLAG_CORRUPT) && frame_->decode_error_flags == 0;
        const bool startsAnew =
            frame_->key_frame || frame_->pict_type == AV_PICTURE_TYPE_I || pictureStamp_.keyTagged;
        if (!fits && whole && startsAnew && frame_->width > 0 && frame_->height > 0)
            SizeFor(frame_->width, frame_->height);
        if (frame_->width <= 0 || frame_->height <= 0 || frame_->width > maxWidth_ ||
            frame_->height > maxHeight_ || !ToPlanar420(out)) {
            av_frame_unref(frame_);
            continue; // larger than the decoder as made without a start at that size, or no usable planes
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
