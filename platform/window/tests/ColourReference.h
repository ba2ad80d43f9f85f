#pragma once
// Pictures with known colours and FFmpeg's own RGB rendering of them (swscale, BT.601 video range
// as it assumes for YUV420P by default), for the colour tests of the conversions and renderers.
#include "platform/window/I420Layout.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace colour_reference {

using platform::window::I420Layout;

inline int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
inline int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
inline int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// BT.601 video-range samples of an RGB colour (components 0..1).
struct Yuv {
    uint8_t y, u, v;
};
inline Yuv VideoRangeOf(double r, double g, double b) {
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    auto byte = [](double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
    return {byte(16 + 219 * luma), byte(128 + 224 * 0.5 * (b - luma) / (1 - 0.114)),
            byte(128 + 224 * 0.5 * (r - luma) / (1 - 0.299))};
}

struct Sample {
    std::string name;
    int x, y;
};

// The top half holds eight bars (white, yellow, cyan, green, magenta, red, blue, black), the
// bottom half eight grey steps from video black to video white. Bars are a multiple of 2 wide, so
// every chroma sample lies inside one bar. samples gets a point in the middle of each.
inline std::vector<uint8_t> ColourBars(const I420Layout& layout, std::vector<Sample>* samples = nullptr) {
    struct Bar {
        const char* name;
        double r, g, b;
    };
    static const Bar bars[8] = {{"white", 1, 1, 1}, {"yellow", 1, 1, 0},  {"cyan", 0, 1, 1}, {"green", 0, 1, 0},
                                {"magenta", 1, 0, 1}, {"red", 1, 0, 0}, {"blue", 0, 0, 1}, {"black", 0, 0, 0}};
    static const uint8_t greys[8] = {16, 45, 76, 107, 126, 160, 200, 235};
    const int barWidth = (layout.width / 8) & ~1, half = (layout.height / 2) & ~1;
    std::vector<uint8_t> picture(layout.size());
    auto at = [&](int x, int y) -> Yuv {
        const int bar = std::min(x / barWidth, 7);
        if (y < half)
            return VideoRangeOf(bars[bar].r, bars[bar].g, bars[bar].b);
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

// Smooth shading, soft edges and a little grain in video range, as a camera picture has.
inline std::vector<uint8_t> NaturalPicture(const I420Layout& layout) {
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
            picture[static_cast<size_t>(y) * layout.width + x] = byte(16 + 219 * shade, 16, 235);
        }
    for (int y = 0; y < layout.chromaHeight(); ++y)
        for (int x = 0; x < layout.chromaWidth(); ++x) {
            const size_t i = static_cast<size_t>(y) * layout.chromaWidth() + x;
            picture[layout.uOffset() + i] = byte(128 + 80 * std::sin(x / 29.0 - y / 43.0), 16, 240);
            picture[layout.vOffset() + i] = byte(128 + 80 * std::cos(x / 37.0 + y / 31.0), 16, 240);
        }
    return picture;
}

// swscale's rendering of a packed I420 picture as 0x00RRGGBB pixels of the same size; empty when
// swscale refuses.
inline std::vector<uint32_t> Swscale(const std::vector<uint8_t>& picture, const I420Layout& layout) {
    std::vector<uint32_t> rgb(layout.lumaSize());
    SwsContext* context = sws_getContext(layout.width, layout.height, AV_PIX_FMT_YUV420P, layout.width,
                                         layout.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context)
        return {};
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

} // namespace colour_reference
