/*
 * Writes one packed 4:2:0 picture as a JPEG file through FFmpeg's mjpeg muxer and encoder. JPEG
 * expects full-range BT.601 samples, so a BT.601 picture passes through per-plane lookup tables,
 * while any other matrix goes through a conversion that mixes luma and chroma. The converted frame
 * is encoded, drained and written between the container's header and trailer. A resource holder
 * frees everything on each return path.
 */
#include "JpegSnapshot.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vandrel {
namespace {

using platform::window::CoefficientsOf;
using platform::window::ColourMatrix;
using platform::window::ColourRange;
using platform::window::Inverse;
using platform::window::PictureColour;
using platform::window::Product;
using platform::window::YuvToRgb;

uint8_t Clamp(long v) { return static_cast<uint8_t>(std::clamp<long>(v, 0, 255)); }

// A BT.601 picture keeps its samples but for the range: video range (Y 16..235, U and V 16..240
// around 128) is stretched, as swscale does, plane by plane.
struct FullRangeTables {
    uint8_t luma[256];
    uint8_t chroma[256];

    FullRangeTables() {
        for (int i = 0; i < 256; ++i) {
            // Black 16 maps to 0 and white 235 to 255; values outside that range are clamped.
            luma[i] = Clamp(std::lround((i - 16) * 255.0 / 219.0));
            // Stretches around the neutral 128, which stays put. At 240 the result is 127.5,
            // rounded to 128, so the sum 256 is clamped to 255.
            chroma[i] = Clamp(std::lround((i - 128) * 255.0 / 224.0) + 128);
        }
    }
};

const FullRangeTables& FullRange() {
    static const FullRangeTables tables;
    return tables;
}

// Lets a full-range picture use the same CopyPlane path with its samples unchanged.
const uint8_t* Identity() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return t;
    }();
    return table.data();
}

// Copies one plane into the encoder's frame through a table; rows or columns the packed picture
// lacks (odd sizes) repeat its last ones.
void CopyPlane(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetStride,
               int targetWidth, int targetHeight, const uint8_t* table) {
    // A plane without samples is filled with the table's value for 128, which is neutral chroma in
    // both chroma tables.
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        for (int y = 0; y < targetHeight; ++y)
            std::memset(target + static_cast<size_t>(y) * targetStride, table[128], static_cast<size_t>(targetWidth));
        return;
    }
    for (int y = 0; y < targetHeight; ++y) {
        // Source rows are packed, so the width is also their stride, whereas the encoder's frame
        // may pad its rows and needs targetStride.
        const uint8_t* row = source + static_cast<size_t>(std::min(y, sourceHeight - 1)) * sourceWidth;
        uint8_t* out = target + static_cast<size_t>(y) * targetStride;
        const int copied = std::min(sourceWidth, targetWidth);
        for (int x = 0; x < copied; ++x)
            out[x] = table[row[x]];
        for (int x = copied; x < targetWidth; ++x)
            out[x] = table[row[sourceWidth - 1]];
    }
}

// Another matrix mixes: the JFIF luma takes a share of the chroma (the luma of a colour differs
// between matrices), each JFIF chroma sample both chroma samples. Terms in steps of 1 / 65536.
class MatrixConversion {
public:
    explicit MatrixConversion(const PictureColour& colour) {
        const YuvToRgb source = CoefficientsOf(colour);
        // Source YUV to RGB, then RGB back to full-range BT.601 YUV, folded into one matrix. Range
        // differences are included, so no separate stretch is needed.
        const YuvToRgb::Matrix t = Product(Inverse(CoefficientsOf({ColourRange::Full, ColourMatrix::Bt601}).AsMatrix()),
                                           source.AsMatrix());
        auto fixed = [](double value) { return static_cast<int32_t>(std::lround(value * 65536.0)); };
        for (int i = 0; i < 256; ++i) {
            const double d = i - 128;
            // Half a step is added in just one table per output, so the later shift by 16 rounds
            // to nearest instead of down.
            yFromY_[i] = fixed(t[0][0] * (i - source.black)) + 32768; // rounds the sum
            yFromU_[i] = fixed(t[0][1] * d);
            yFromV_[i] = fixed(t[0][2] * d);
            // Adds back the 128 offset that d removed. Luma has no table for the chroma outputs,
            // because a grey has no chroma under either matrix.
            uFromU_[i] = fixed(t[1][1] * d) + (128 << 16) + 32768;
            uFromV_[i] = fixed(t[1][2] * d);
            vFromU_[i] = fixed(t[2][1] * d) + (128 << 16) + 32768;
            vFromV_[i] = fixed(t[2][2] * d);
        }
    }

    // Into the encoder's frame, whose chroma planes are (width + 1) / 2 by (height + 1) / 2: what
    // the packed picture lacks repeats its last row or column.
    void Convert(const uint8_t* picture, const platform::window::I420Layout& layout, AVFrame* frame) const {
        const int cw = layout.chromaWidth(), ch = layout.chromaHeight();
        const uint8_t* u = picture + layout.uOffset();
        const uint8_t* v = picture + layout.vOffset();
        // Clamps the position to the last sample, and gives neutral 128 when there is no chroma
        // plane at all.
        auto chromaAt = [&](const uint8_t* plane, int x, int y) {
            return cw > 0 && ch > 0 ? plane[static_cast<size_t>(std::min(y, ch - 1)) * cw + std::min(x, cw - 1)]
                                    : uint8_t{128};
        };
        for (int y = 0; y < layout.height; ++y) {
            const uint8_t* row = picture + static_cast<size_t>(y) * layout.width;
            uint8_t* out = frame->data[0] + static_cast<size_t>(y) * frame->linesize[0];
            for (int x = 0; x < layout.width; ++x) {
                // One chroma sample serves a 2 x 2 block of luma: columns 6 and 7 both use sample
                // 3.
                const int uu = chromaAt(u, x / 2, y / 2), vv = chromaAt(v, x / 2, y / 2);
                out[x] = Clamp((yFromY_[row[x]] + yFromU_[uu] + yFromV_[vv]) >> 16);
            }
        }
        // Rounded up for odd sizes: a width of 5 needs 3 chroma columns, and if the packed plane
        // has 2, the third repeats sample 1.
        for (int y = 0; y < (layout.height + 1) / 2; ++y) {
            uint8_t* outU = frame->data[1] + static_cast<size_t>(y) * frame->linesize[1];
            uint8_t* outV = frame->data[2] + static_cast<size_t>(y) * frame->linesize[2];
            for (int x = 0; x < (layout.width + 1) / 2; ++x) {
                const int uu = chromaAt(u, x, y), vv = chromaAt(v, x, y);
                outU[x] = Clamp((uFromU_[uu] + uFromV_[vv]) >> 16);
                outV[x] = Clamp((vFromU_[uu] + vFromV_[vv]) >> 16);
            }
        }
    }

private:
    int32_t yFromY_[256], yFromU_[256], yFromV_[256];
    int32_t uFromU_[256], uFromV_[256], vFromU_[256], vFromV_[256];
};

// Starts out all null, so WriteJpegSnapshot can return at any step and the destructor frees just
// what was obtained.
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
            // The file must be closed before the context goes, because pb is a field of it and
            // avformat_free_context does not close it.
            if (fileOpen)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

} // namespace

// Returns 0 once the trailer is written and -1 on any failure. The file is opened before the
// encoder is set up, so a later failure can leave an incomplete file at path.
int WriteJpegSnapshot(const char* path, const uint8_t* picture, const platform::window::I420Layout& layout,
                      const PictureColour& colour) {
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
    // The encoder requires a time base; with a single frame at pts 0, the rate has no effect on
    // the image.
    r.encoder->time_base = AVRational{1, 25};
    if (avcodec_open2(r.encoder, codec, nullptr) < 0)
        return -1;
    // Copied after the encoder is opened, so the stream describes its final settings, and before
    // the header, which relies on them.
    if (avcodec_parameters_from_context(stream->codecpar, r.encoder) < 0)
        return -1;
    stream->time_base = r.encoder->time_base;
    r.frame = av_frame_alloc();
    r.packet = av_packet_alloc();
    if (!r.frame || !r.packet)
        return -1;
    // av_frame_get_buffer sizes the planes from these three fields, so they must be set first.
    r.frame->format = AV_PIX_FMT_YUVJ420P;
    r.frame->width = layout.width;
    r.frame->height = layout.height;
    if (av_frame_get_buffer(r.frame, 0) < 0)
        return -1;
    if (avformat_write_header(r.format, nullptr) < 0)
        return -1;
    // JPEG uses this same matrix, so at most the range has to change and each plane can be handled
    // alone.
    if (colour.matrix == ColourMatrix::Bt601) {
        const int chromaW = (layout.width + 1) / 2;
        const int chromaH = (layout.height + 1) / 2;
        const bool full = colour.range == ColourRange::Full;
        const uint8_t* luma = full ? Identity() : FullRange().luma;
        const uint8_t* chroma = full ? Identity() : FullRange().chroma;
        CopyPlane(picture, layout.width, layout.height, r.frame->data[0], r.frame->linesize[0], layout.width,
                  layout.height, luma);
        CopyPlane(picture + layout.uOffset(), layout.chromaWidth(), layout.chromaHeight(), r.frame->data[1],
                  r.frame->linesize[1], chromaW, chromaH, chroma);
        CopyPlane(picture + layout.vOffset(), layout.chromaWidth(), layout.chromaHeight(), r.frame->data[2],
                  r.frame->linesize[2], chromaW, chromaH, chroma);
    } else {
        MatrixConversion(colour).Convert(picture, layout, r.frame);
    }
    r.frame->pts = 0;
    if (avcodec_send_frame(r.encoder, r.frame) < 0)
        return -1;
    // A null frame marks the end of input, so the encoder releases any packet it still holds and
    // the loop below can drain it.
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
    // An encoder that produced no packet counts as a failure, even though no call reported an
    // error.
    if (written == 0 || av_write_trailer(r.format) < 0)
        return -1;
    return 0;
}

} // namespace vandrel
