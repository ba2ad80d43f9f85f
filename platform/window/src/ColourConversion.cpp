#include "platform/window/ColourConversion.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::window {
namespace {

Rgb565Tables g_tables;
std::once_flag g_tablesBuilt;

void FillTables() {
    // Cameras send BT.601 video range: black at luma 16, white at 235, chroma 16 to 240 around
    // 128. The chroma terms are in luma steps (the coefficients times 219 / 224); the channel
    // tables then stretch 16..235 over 0..255 as they clamp, so each channel still costs one
    // addition and one read. The terms are rounded to the nearest step.
    constexpr double kChromaToLuma = 219.0 / 224.0;
    auto term = [](int i, double coefficient) {
        return static_cast<int>(std::floor((i - 128) * coefficient * kChromaToLuma + 0.5));
    };
    for (int i = 0; i < 256; ++i) {
        g_tables.Vr[i] = term(i, 1.402);
        g_tables.Vg[i] = term(i, -0.714136);
        g_tables.Ug[i] = term(i, -0.344136);
        g_tables.Ub[i] = term(i, 1.772);
    }
    constexpr int margin = Rgb565Tables::kClampMargin;
    for (int index = -margin; index < 256 + margin; ++index) {
        const int v = Rgb565Tables::Stretch(index);
        g_tables.R565[index + margin] = (v >> 3) << 11;
        g_tables.G565[index + margin] = (v >> 2) << 5;
        g_tables.B565[index + margin] = v >> 3;
    }
}

} // namespace

void BuildRgb565Tables() { std::call_once(g_tablesBuilt, FillTables); }

const Rgb565Tables& Rgb565() {
    BuildRgb565Tables();
    return g_tables;
}

void ConvertI420ToYuy2(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, uint8_t* destination,
                       int destinationPitch, int width, int height) {
    if (!y || !u || !v || !destination || width < 2 || height < 2)
        return;
    const int pairs = width / 2;
    const int chromaStride = yStride / 2;
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* uRow = u + static_cast<ptrdiff_t>(row / 2) * chromaStride;
        const uint8_t* vRow = v + static_cast<ptrdiff_t>(row / 2) * chromaStride;
        for (int half = 0; half < 2; ++half) {
            const uint8_t* yRow = y + static_cast<ptrdiff_t>(row + half) * yStride;
            uint8_t* out = destination + static_cast<ptrdiff_t>(row + half) * destinationPitch;
            for (int p = 0; p < pairs; ++p, out += 4) {
                out[0] = yRow[2 * p];
                out[1] = uRow[p];
                out[2] = yRow[2 * p + 1];
                out[3] = vRow[p];
            }
        }
    }
}

void ConvertI420ToRgb565(const uint8_t* y, const uint8_t* v, const uint8_t* u, uint16_t* destination, int width,
                         int height) {
    if (!y || !u || !v || !destination || width <= 0 || height <= 0)
        return;
    const Rgb565Tables& t = Rgb565();
    const int chromaWidth = width / 2;
    const int chromaHeight = height / 2;
    if (chromaWidth == 0 || chromaHeight == 0) {
        std::fill(destination, destination + static_cast<ptrdiff_t>(width) * height, 0);
        return;
    }
    const int pairs = width / 2;
    for (int row = 0; row < height; ++row) {
        const int chromaRow = std::min(row / 2, chromaHeight - 1);
        const uint8_t* yRow = y + static_cast<ptrdiff_t>(row) * width;
        const uint8_t* uRow = u + static_cast<ptrdiff_t>(chromaRow) * chromaWidth;
        const uint8_t* vRow = v + static_cast<ptrdiff_t>(chromaRow) * chromaWidth;
        uint16_t* out = destination + static_cast<ptrdiff_t>(row) * width;
        // Each horizontal pair shares its chroma terms.
        for (int p = 0; p < pairs; ++p) {
            const int redTerm = t.Vr[vRow[p]];
            const int greenTerm = t.Ug[uRow[p]] + t.Vg[vRow[p]];
            const int blueTerm = t.Ub[uRow[p]];
            for (int half = 0; half < 2; ++half) {
                const int luma = yRow[2 * p + half];
                out[2 * p + half] =
                    static_cast<uint16_t>(t.red(luma + redTerm) | t.green(luma + greenTerm) | t.blue(luma + blueTerm));
            }
        }
        if (width & 1) {
            const int c = chromaWidth - 1;
            const int luma = yRow[width - 1];
            out[width - 1] = static_cast<uint16_t>(t.red(luma + t.Vr[vRow[c]]) |
                                                   t.green(luma + t.Ug[uRow[c]] + t.Vg[vRow[c]]) |
                                                   t.blue(luma + t.Ub[uRow[c]]));
        }
    }
}

} // namespace platform::window
