#include "platform/window/ColourConversion.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace platform::window {
namespace {

Rgb565Tables g_tables[PictureColour::kCount];
std::once_flag g_tablesBuilt;

// A chroma table of the products (i - 128) x factor rounded to the nearest step, and the multiplier
// that gives each entry so. Where none does (a product on a half, or within a hair of one) the
// entries are those of the multiplier that misses fewest: one step off at a few bytes, and the
// tables and the vector code stay the same conversion.
int16_t FillChromaTable(int (&table)[256], double factor) {
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<int>(std::floor((i - 128) * factor + 0.5));
    // table[0] is round(-128 factor): factor * 16384 lies within 64 of -128 * table[0].
    const int centre = -128 * table[0];
    int best = centre, bestMisses = 257;
    for (int k = std::max(centre - 64, -32768); k <= std::min(centre + 64, 32767) && bestMisses > 0; ++k) {
        int misses = 0;
        for (int i = 0; i < 256; ++i)
            misses += Rgb565Tables::Term(i - 128, k) != table[i];
        if (misses < bestMisses) {
            best = k;
            bestMisses = misses;
        }
    }
    for (int i = 0; i < 256; ++i)
        table[i] = Rgb565Tables::Term(i - 128, best);
    return static_cast<int16_t>(best);
}

void FillTables(const PictureColour& colour, Rgb565Tables& t) {
    // The chroma terms are in luma steps (the coefficients over the luma scale); the channel
    // tables then stretch black..white over 0..255 as they clamp, so each channel still costs one
    // addition and one read.
    const YuvToRgb c = CoefficientsOf(colour);
    t.vrMultiplier = FillChromaTable(t.Vr, c.redFromV / c.luma);
    t.vgMultiplier = FillChromaTable(t.Vg, c.greenFromV / c.luma);
    t.ugMultiplier = FillChromaTable(t.Ug, c.greenFromU / c.luma);
    t.ubMultiplier = FillChromaTable(t.Ub, c.blueFromU / c.luma);
    t.black = static_cast<int>(c.black);
    t.white = colour.range == ColourRange::Full ? 255 : 235;
    t.stretch = static_cast<int>(std::lround(256.0 * 255.0 / (t.white - t.black)));
    constexpr int margin = Rgb565Tables::kClampMargin;
    for (int index = -margin; index < 256 + margin; ++index) {
        const int v = t.Stretch(index);
        t.R565[index + margin] = (v >> 3) << 11;
        t.G565[index + margin] = (v >> 2) << 5;
        t.B565[index + margin] = v >> 3;
    }
}

void FillAllTables() {
    for (int i = 0; i < PictureColour::kCount; ++i)
        FillTables(PictureColour::OfIndex(i), g_tables[i]);
}

} // namespace

void BuildRgb565Tables() { std::call_once(g_tablesBuilt, FillAllTables); }

const Rgb565Tables& Rgb565(const PictureColour& colour) {
    BuildRgb565Tables();
    return g_tables[colour.index()];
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
                         int height, const PictureColour& colour) {
    if (!y || !u || !v || !destination || width <= 0 || height <= 0)
        return;
    const Rgb565Tables& t = Rgb565(colour);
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
