/*
 * Runs an FFmpeg decoder just far enough to learn a stream's picture size. Open must succeed
 * before Probe, which sends one packet, reads the size off the resulting frame and remembers it
 * for comparison with the next call.
 */
#include "CVideoCore.h"

#include "DebugLog.h"
#include "LibraryState.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace vandrel {

int CVideoCore::Open(Codec codec) {
    Close();
    codec_ = codec;
    VANDREL_DEBUG("调用avcodec_register_all()\r\n");
    SilenceFfmpegLog(); // codecs register themselves in this FFmpeg
    VANDREL_DEBUG("调用avcodec_register_all()完成\r\n");
    const AVCodec* decoder = avcodec_find_decoder(codec == kH265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (!decoder)
        return -1;
    context_ = avcodec_alloc_context3(decoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_) {
        Close();
        return -1;
    }
    // One thread and low delay let a picture come out right after its own packet, which Probe
    // relies on as it sends just one.
    context_->thread_count = 1;
    context_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(context_, decoder, nullptr) < 0) {
        Close();
        return -1;
    }
    return 0;
}

int CVideoCore::Probe(const uint8_t* data, int length) {
    if (!context_ || !data || length < 4 || data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 1)
        return -1;
    // The packet gets its own copy because av_new_packet adds the zeroed padding FFmpeg's readers
    // need past the end.
    if (av_new_packet(packet_, length) < 0)
        return -1;
    std::memcpy(packet_->data, data, static_cast<size_t>(length));
    avcodec_send_packet(context_, packet_);
    av_packet_unref(packet_);
    if (avcodec_receive_frame(context_, frame_) < 0)
        return 0;
    const int w = frame_->width;
    const int h = frame_->height;
    av_frame_unref(frame_);
    if ((width_ != 0 || height_ != 0) && (w != width_ || h != height_)) {
        const Codec codec = codec_;
        Open(codec);
        return -1;
    }
    width_ = w;
    height_ = h;
    // The size of an I420 picture: 1920 x 1080 gives 3110400.
    if (w >= kMinWidth && h >= kMinHeight)
        return w * h * 3 / 2;
    return -1;
}

void CVideoCore::Close() {
    if (context_)
        avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

} // namespace vandrel
