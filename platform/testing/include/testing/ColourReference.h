#pragma once
// Pictures with known colours and FFmpeg's own RGB rendering of them (swscale, with the range and
// matrix of the picture honoured as FFmpeg takes them from a stream; BT.601 video range when the
// stream says nothing), for the colour tests of the conversions, renderers and snapshots.
#include "platform/window/I420Layout.h"
#include "platform/window/PictureColour.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace colour_reference {

using platform::window::ColourMatrix;
using platform::window::ColourRange;
using platform::window::I420Layout;
using platform::window::PictureColour;

inline int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
inline int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
inline int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

inline std::string NameOf(const PictureColour& colour) {
    static const char* const matrices[] = {"BT.601", "BT.709", "FCC", "SMPTE 240M", "BT.2020"};
    return std::string(matrices[static_cast<int>(colour.matrix)]) +
           (colour.range == ColourRange::Full ? " full range" : " video range");
}

// Every description there is.
inline std::vector<PictureColour> AllColours() {
    std::vector<PictureColour> all;
    for (int i = 0; i < PictureColour::kCount; ++i)
        all.push_back(PictureColour::OfIndex(i));
    return all;
}

// swscale's name of a matrix.
inline int SwsMatrix(ColourMatrix matrix) {
    switch (matrix) {
    case ColourMatrix::Bt709:
        return SWS_CS_ITU709;
    case ColourMatrix::Fcc:
        return SWS_CS_FCC;
    case ColourMatrix::Smpte240m:
        return SWS_CS_SMPTE240M;
    case ColourMatrix::Bt2020:
        return SWS_CS_BT2020;
    case ColourMatrix::Bt601:
        break;
    }
    return SWS_CS_ITU601;
}

// The samples of an RGB colour (components 0..1) in a description.
struct Yuv {
    uint8_t y, u, v;
};
inline Yuv YuvOf(double r, double g, double b, const PictureColour& colour = {}) {
    struct Weights {
        double red, blue;
    };
    static const Weights weights[] = {{0.299, 0.114}, {0.2126, 0.0722}, {0.30, 0.11}, {0.212, 0.087}, {0.2627, 0.0593}};
    const Weights w = weights[static_cast<int>(colour.matrix)];
    const bool full = colour.range == ColourRange::Full;
    const double luma = w.red * r + (1 - w.red - w.blue) * g + w.blue * b;
    const double lumaSpan = full ? 255 : 219, chromaSpan = full ? 255 : 224, black = full ? 0 : 16;
    auto byte = [](double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
    return {byte(black + lumaSpan * luma), byte(128 + chromaSpan * 0.5 * (b - luma) / (1 - w.blue)),
            byte(128 + chromaSpan * 0.5 * (r - luma) / (1 - w.red))};
}

struct Sample {
    std::string name;
    int x, y;
};

// The top half holds eight bars (white, yellow, cyan, green, magenta, red, blue, black), the
// bottom half eight grey steps: from video black to video white in video range; in full range the
// near-blacks, middle greys and highlights that video range would clip or shift. Bars are a
// multiple of 2 wide, so every chroma sample lies inside one bar. samples gets a point in the
// middle of each.
inline std::vector<uint8_t> ColourBars(const I420Layout& layout, std::vector<Sample>* samples = nullptr,
                                       const PictureColour& colour = {}) {
    struct Bar {
        const char* name;
        double r, g, b;
    };
    static const Bar bars[8] = {{"white", 1, 1, 1}, {"yellow", 1, 1, 0},  {"cyan", 0, 1, 1}, {"green", 0, 1, 0},
                                {"magenta", 1, 0, 1}, {"red", 1, 0, 0}, {"blue", 0, 0, 1}, {"black", 0, 0, 0}};
    static const uint8_t videoGreys[8] = {16, 45, 76, 107, 126, 160, 200, 235};
    static const uint8_t fullGreys[8] = {0, 4, 10, 38, 126, 190, 240, 255};
    const uint8_t* greys = colour.range == ColourRange::Full ? fullGreys : videoGreys;
    const int barWidth = (layout.width / 8) & ~1, half = (layout.height / 2) & ~1;
    std::vector<uint8_t> picture(layout.size());
    Yuv barSamples[8];
    for (int bar = 0; bar < 8; ++bar)
        barSamples[bar] = YuvOf(bars[bar].r, bars[bar].g, bars[bar].b, colour);
    auto at = [&](int x, int y) -> Yuv {
        const int bar = std::min(x / barWidth, 7);
        if (y < half)
            return barSamples[bar];
        return {greys[bar], 128, 128};
    };
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            picture[static_cast<size_t>(y) * layout.width + x] = at(x, y).y;
    for (int y = 0; y < layout.chromaHeight(); ++y)
        for (int x = 0; x < layout.chromaWidth(); ++x) {
            const Yuv c = at(2 * x, 2 * y);
            const size_t i = static_cast<size_t>(y) * layout.chromaWidth() + x;
            picture[layout.uOffset() + i] = c.u;
            picture[layout.vOffset() + i] = c.v;
        }
    if (samples) {
        samples->clear();
        for (int bar = 0; bar < 8; ++bar) {
            const int x = bar * barWidth + barWidth / 2;
            samples->push_back({bars[bar].name, x, half / 2});
            samples->push_back({"grey " + std::to_string(greys[bar]), x, half + (layout.height - half) / 2});
        }
    }
    return picture;
}

// Smooth shading, soft edges and a little grain over the whole range of the description, as a
// camera picture has.
inline std::vector<uint8_t> NaturalPicture(const I420Layout& layout, const PictureColour& colour = {}) {
    const bool full = colour.range == ColourRange::Full;
    const int black = full ? 0 : 16, white = full ? 255 : 235, chromaLow = full ? 0 : 16, chromaHigh = full ? 255 : 240;
    const double chromaSwing = full ? 91 : 80;
    std::vector<uint8_t> picture(layout.size());
    uint32_t grain = 12345;
    auto noise = [&grain] {
        grain = grain * 1664525u + 1013904223u;
        return static_cast<double>(grain >> 24) / 255.0 - 0.5;
    };
    auto byte = [](double value, int low, int high) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(value)), low, high));
    };
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            const double shade = 0.5 + 0.25 * std::sin(x / 41.0 + y / 67.0) +
                                 0.15 * std::cos(std::hypot(x - 300.0, y - 250.0) / 23.0) + 0.08 * noise();
            picture[static_cast<size_t>(y) * layout.width + x] = byte(black + (white - black) * shade, black, white);
        }
    for (int y = 0; y < layout.chromaHeight(); ++y)
        for (int x = 0; x < layout.chromaWidth(); ++x) {
            const size_t i = static_cast<size_t>(y) * layout.chromaWidth() + x;
            picture[layout.uOffset() + i] = byte(128 + chromaSwing * std::sin(x / 29.0 - y / 43.0), chromaLow, chromaHigh);
            picture[layout.vOffset() + i] = byte(128 + chromaSwing * std::cos(x / 37.0 + y / 31.0), chromaLow, chromaHigh);
        }
    return picture;
}

// swscale's rendering of a packed I420 picture with the matrix (swscale's SWS_CS_ name) and range
// given, as 0x00RRGGBB pixels of the same size; empty when swscale refuses.
inline std::vector<uint32_t> SwscaleI420(const std::vector<uint8_t>& picture, const I420Layout& layout, int swsMatrix,
                                         bool fullRange) {
    std::vector<uint32_t> rgb(layout.lumaSize());
    SwsContext* context = sws_getContext(layout.width, layout.height, AV_PIX_FMT_YUV420P, layout.width,
                                         layout.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context)
        return {};
    sws_setColorspaceDetails(context, sws_getCoefficients(swsMatrix), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 0, 0, 1 << 16, 1 << 16);
    const uint8_t* planes[3] = {picture.data(), picture.data() + layout.uOffset(), picture.data() + layout.vOffset()};
    const int strides[3] = {layout.width, layout.chromaWidth(), layout.chromaWidth()};
    uint8_t* target[1] = {reinterpret_cast<uint8_t*>(rgb.data())};
    const int targetStride[1] = {layout.width * 4};
    const int rows = sws_scale(context, planes, strides, 0, layout.height, target, targetStride);
    sws_freeContext(context);
    if (rows != layout.height)
        return {};
    for (uint32_t& pixel : rgb)
        pixel &= 0xFFFFFF; // RGB32 is 0xAARRGGBB in native order
    return rgb;
}

// The same for a picture whose samples mean what the description says.
inline std::vector<uint32_t> Swscale(const std::vector<uint8_t>& picture, const I420Layout& layout,
                                     const PictureColour& colour = {}) {
    return SwscaleI420(picture, layout, SwsMatrix(colour.matrix), colour.range == ColourRange::Full);
}

// A picture as FFmpeg's decoder gives it, packed, with the flags FFmpeg gives beside it.
struct DecodedFrame {
    I420Layout layout;
    std::vector<uint8_t> packed;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVPixelFormat format = AV_PIX_FMT_NONE;

    // How FFmpeg reads the samples: a YUVJ format or a JPEG range is full range; swscale's
    // coefficients of the stream's matrix (BT.601 for any it has none of).
    bool fullRange() const {
        return range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P;
    }
    // The description the players are to draw it by, as the stream's flags name it.
    PictureColour colour() const {
        PictureColour c;
        c.range = fullRange() ? ColourRange::Full : ColourRange::Video;
        if (matrix == AVCOL_SPC_BT709)
            c.matrix = ColourMatrix::Bt709;
        return c;
    }
};

// A 4:2:0 picture of FFmpeg's decoder, packed, with its flags.
inline DecodedFrame PackedFrame(const AVFrame* frame) {
    DecodedFrame out;
    out.layout = I420Layout(frame->width, frame->height);
    out.range = frame->color_range;
    out.matrix = frame->colorspace;
    out.format = static_cast<AVPixelFormat>(frame->format);
    out.packed.resize(out.layout.size());
    uint8_t* o = out.packed.data();
    for (int row = 0; row < frame->height; ++row, o += frame->width)
        std::memcpy(o, frame->data[0] + row * frame->linesize[0], static_cast<size_t>(frame->width));
    for (int plane = 1; plane < 3; ++plane)
        for (int row = 0; row < out.layout.chromaHeight(); ++row, o += out.layout.chromaWidth())
            std::memcpy(o, frame->data[plane] + row * frame->linesize[plane],
                        static_cast<size_t>(out.layout.chromaWidth()));
    return out;
}

// Every picture of an elementary stream (Annex B) as plain libavcodec decodes it, in order.
inline std::vector<DecodedFrame> DecodeStream(const std::string& path, bool hevc) {
    std::vector<DecodedFrame> frames;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const AVCodec* codec = avcodec_find_decoder(hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecParserContext* parser = av_parser_init(codec->id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (bytes.empty() || !parser || avcodec_open2(context, codec, nullptr) < 0) {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        av_parser_close(parser);
        return frames;
    }
    auto receive = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            frames.push_back(PackedFrame(frame));
            av_frame_unref(frame);
        }
    };
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::vector<uint8_t> padded(data, data + bytes.size());
    padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    size_t at = 0;
    while (at < bytes.size()) {
        const int used = av_parser_parse2(parser, context, &packet->data, &packet->size, padded.data() + at,
                                          static_cast<int>(bytes.size() - at), AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used <= 0)
            break;
        at += static_cast<size_t>(used);
        if (packet->size > 0 && avcodec_send_packet(context, packet) == 0)
            receive();
    }
    av_parser_parse2(parser, context, &packet->data, &packet->size, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (packet->size > 0 && avcodec_send_packet(context, packet) == 0)
        receive();
    avcodec_send_packet(context, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    av_parser_close(parser);
    return frames;
}

// The picture of an image file (a JPEG snapshot) as FFmpeg reads it; an empty layout when it cannot.
inline DecodedFrame DecodeImageFile(const std::string& path) {
    DecodedFrame out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return out;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(context, codec, nullptr) == 0 && av_read_frame(format, packet) == 0 &&
        avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0 &&
        (frame->format == AV_PIX_FMT_YUVJ420P || frame->format == AV_PIX_FMT_YUV420P))
        out = PackedFrame(frame);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return out;
}

// FFmpeg's rendering of a decoded picture with its stream's flags honoured, as 0x00RRGGBB pixels.
inline std::vector<uint32_t> SwscaleAsFfmpeg(const DecodedFrame& frame) {
    return SwscaleI420(frame.packed, frame.layout, frame.matrix, frame.fullRange());
}

// The colour clips made at build time (tools/SampleMedia): one still scene of 320 x 240 with eight
// bars over the top half (white, yellow, cyan, green, magenta, red, blue, black), eight grey steps
// below them (0, 4, 10, 38, 126, 190, 240 and 255) and a shading at the bottom, whose hue the
// switching camera (colour_switch_h264.h264) turns half way round when it changes its signal.
struct ColourClip {
    const char* file;
    bool hevc;
    bool fullRange;
    bool bt709;
};
inline const std::vector<ColourClip>& ColourClips() {
    static const std::vector<ColourClip> clips = {
        {"full_h264.h264", false, true, false},
        {"bt709_h264.h264", false, false, true},
        {"full709_h265.h265", true, true, true},
    };
    return clips;
}

// A point in the middle of each bar and each grey step of the colour clips' scene.
inline std::vector<Sample> SceneSamples(const I420Layout& layout) {
    static const char* const bars[] = {"white", "yellow", "cyan", "green", "magenta", "red", "blue", "black"};
    static const int greys[] = {0, 4, 10, 38, 126, 190, 240, 255};
    std::vector<Sample> samples;
    const int barWidth = layout.width / 8;
    for (int i = 0; i < 8; ++i) {
        const int x = i * barWidth + barWidth / 2;
        samples.push_back({bars[i], x, layout.height / 4});
        samples.push_back({"grey " + std::to_string(greys[i]), x, layout.height * 5 / 8});
    }
    return samples;
}

// The rows of the colour clips' shading, away from the edge above it: where a picture-wide
// measure means the colours and not how a renderer filters the hard edges of the bars.
inline std::vector<uint32_t> SceneShading(const std::vector<uint32_t>& pixels, const I420Layout& layout) {
    const size_t first = static_cast<size_t>(layout.height * 3 / 4 + 4) * layout.width;
    if (pixels.size() != layout.lumaSize())
        return {};
    return std::vector<uint32_t>(pixels.begin() + static_cast<ptrdiff_t>(first), pixels.end());
}

// Peak signal-to-noise ratio over the three channels of two pictures of the same size.
inline double Psnr(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d[3] = {Red(a[i]) - Red(b[i]), Green(a[i]) - Green(b[i]), Blue(a[i]) - Blue(b[i])};
        for (int c : d)
            squares += static_cast<double>(c) * c;
    }
    if (squares == 0)
        return 99;
    return 10 * std::log10(255.0 * 255.0 * 3.0 * static_cast<double>(a.size()) / squares);
}

// How far a pixel may be from swscale's: a few levels, and for a channel drawn with 5 or 6 bits
// the step those bits leave besides.
struct Tolerance {
    int red, green, blue;
};
constexpr Tolerance kFullDepth{3, 3, 3};
constexpr Tolerance kRgb565{8 + 3, 4 + 3, 8 + 3};

// Empty when every sample is within the tolerance, else one line per sample that is not.
template <class PixelAt>
std::string BarsOffBy(const std::vector<Sample>& samples, const std::vector<uint32_t>& reference, int width,
                      PixelAt pixelAt, const Tolerance& tolerance) {
    std::string report;
    char line[160];
    for (const Sample& s : samples) {
        const uint32_t want = reference[static_cast<size_t>(s.y) * width + s.x], got = pixelAt(s.x, s.y);
        if (std::abs(Red(got) - Red(want)) > tolerance.red || std::abs(Green(got) - Green(want)) > tolerance.green ||
            std::abs(Blue(got) - Blue(want)) > tolerance.blue) {
            std::snprintf(line, sizeof line, "%s at %d,%d: drawn (%d, %d, %d), FFmpeg (%d, %d, %d)\n", s.name.c_str(),
                          s.x, s.y, Red(got), Green(got), Blue(got), Red(want), Green(want), Blue(want));
            report += line;
        }
    }
    return report;
}

// The least PSNR of a rendering's shading against FFmpeg's: the colours are the stream's.
constexpr double kSceneShadingMinPsnr = 38.0;

// A rendering of the colour clips' scene (0x00RRGGBB, of the layout's size) beside FFmpeg's: the
// samples off by more than the tolerance, one line each (empty when none), and the PSNR of the
// shading.
struct SceneComparison {
    std::string off;
    double shadingPsnr = 0;
};
inline SceneComparison CompareScene(const std::vector<uint32_t>& drawn, const std::vector<uint32_t>& reference,
                                    const I420Layout& layout, const Tolerance& tolerance = kFullDepth) {
    if (drawn.size() != layout.lumaSize() || reference.size() != layout.lumaSize())
        return {"not a picture of the scene's size\n", 0};
    SceneComparison result;
    result.off = BarsOffBy(
        SceneSamples(layout), reference, layout.width,
        [&](int x, int y) { return drawn[static_cast<size_t>(y) * layout.width + x]; }, tolerance);
    result.shadingPsnr = Psnr(SceneShading(drawn, layout), SceneShading(reference, layout));
    return result;
}

} // namespace colour_reference
