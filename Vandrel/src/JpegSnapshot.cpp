#include "JpegSnapshot.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vandrel {
namespace {

// Decoded pictures are video range (Y 16..235, U and V 16..240 around 128); a JPEG file is full
// range (0..255), so the samples are stretched, as swscale does, before they are encoded.
struct FullRangeTables {
    uint8_t luma[256];
    uint8_t chroma[256];

    FullRangeTables() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = Clamp(std::lround((i - 16) * 255.0 / 219.0));
            chroma[i] = Clamp(std::lround((i - 128) * 255.0 / 224.0) + 128);
        }
    }
    static uint8_t Clamp(long v) { return static_cast<uint8_t>(std::clamp<long>(v, 0, 255)); }
};

const FullRangeTables& FullRange() {
    static const FullRangeTables tables;
    return tables;
}

// Copies one plane into the encoder's frame through the range table; rows or columns the packed
// picture lacks (odd sizes) repeat its last ones.
void CopyPlane(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetStride,
               int targetWidth, int targetHeight, const uint8_t (&range)[256]) {
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        for (int y = 0; y < targetHeight; ++y)
            std::memset(target + static_cast<size_t>(y) * targetStride, range[128], static_cast<size_t>(targetWidth));
        return;
    }
    for (int y = 0; y < targetHeight; ++y) {
        const uint8_t* row = source + static_cast<size_t>(std::min(y, sourceHeight - 1)) * sourceWidth;
        uint8_t* out = target + static_cast<size_t>(y) * targetStride;
        const int copied = std::min(sourceWidth, targetWidth);
        for (int x = 0; x < copied; ++x)
            out[x] = range[row[x]];
        for (int x = copied; x < targetWidth; ++x)
            out[x] = range[row[sourceWidth - 1]];
    }
}

struct SnapshotResources {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool fileOpen = false;

    ~SnapshotResources() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (fileOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

} // namespace

int WriteJpegSnapshot(const char* path, const uint8_t* picture, const platform::window::I420Layout& layout) {
    if (!path || !*path || !picture || layout.empty())
        return -1;
    SnapshotResources r;
    if (avformat_alloc_output_context2(&r.format, nullptr, "mjpeg", path) < 0 || !r.format)
        return -1;
    if (avio_open(&r.format->pb, path, AVIO_FLAG_WRITE) < 0)
        return -1;
    r.fileOpen = true;
    const AVCodec* codec = avcodec_find_encoder(r.format->oformat->video_codec);
    AVStream* stream = avformat_new_stream(r.format, nullptr);
    if (!codec || !stream)
        return -1;
    r.encoder = avcodec_alloc_context3(codec);
    if (!r.encoder)
        return -1;
    r.encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    r.encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    r.encoder->width = layout.width;
    r.encoder->height = layout.height;
    r.encoder->time_base = AVRational{1, 25};
    if (avcodec_open2(r.encoder, codec, nullptr) < 0)
        return -1;
    if (avcodec_parameters_from_context(stream->codecpar, r.encoder) < 0)
        return -1;
    stream->time_base = r.encoder->time_base;
    r.frame = av_frame_alloc();
    r.packet = av_packet_alloc();
    if (!r.frame || !r.packet)
        return -1;
    r.frame->format = AV_PIX_FMT_YUVJ420P;
    r.frame->width = layout.width;
    r.frame->height = layout.height;
    if (av_frame_get_buffer(r.frame, 0) < 0)
        return -1;
    if (avformat_write_header(r.format, nullptr) < 0)
        return -1;
    const int chromaW = (layout.width + 1) / 2;
    const int chromaH = (layout.height + 1) / 2;
    const FullRangeTables& range = FullRange();
    CopyPlane(picture, layout.width, layout.height, r.frame->data[0], r.frame->linesize[0], layout.width, layout.height,
              range.luma);
    CopyPlane(picture + layout.uOffset(), layout.chromaWidth(), layout.chromaHeight(), r.frame->data[1],
              r.frame->linesize[1], chromaW, chromaH, range.chroma);
    CopyPlane(picture + layout.vOffset(), layout.chromaWidth(), layout.chromaHeight(), r.frame->data[2],
              r.frame->linesize[2], chromaW, chromaH, range.chroma);
    r.frame->pts = 0;
    if (avcodec_send_frame(r.encoder, r.frame) < 0)
        return -1;
    avcodec_send_frame(r.encoder, nullptr);
    int written = 0;
    while (avcodec_receive_packet(r.encoder, r.packet) == 0) {
        r.packet->stream_index = stream->index;
        if (av_write_frame(r.format, r.packet) < 0) {
            av_packet_unref(r.packet);
            return -1;
        }
        av_packet_unref(r.packet);
        ++written;
    }
    if (written == 0 || av_write_trailer(r.format) < 0)
        return -1;
    return 0;
}

} // namespace vandrel
