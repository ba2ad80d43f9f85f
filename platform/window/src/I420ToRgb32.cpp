/*
 * Scales a packed I420 picture to 32-bit RGB by picking one source sample per target pixel,
 * without blending, and converts it in integer arithmetic. Each call derives its coefficients from
 * the colour description, then walks the target row by row. The map from target to source columns
 * outlives the call and is rebuilt only when either width changes, so calls that share it must not
 * overlap.
 */
#include "platform/window/I420ToRgb32.h"

#include <algorithm>
#include <cmath>

namespace platform::window {
namespace {

inline uint8_t Clamp8(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A description's coefficients in steps of 1 / 256: 298, 16, 409, 100, 208 and 516 for BT.601
// video range.
struct FixedCoefficients {
    int luma, black, redFromV, greenFromU, greenFromV, blueFromU;
    explicit FixedCoefficients(const PictureColour& colour) {
        const YuvToRgb c = CoefficientsOf(colour);
        auto fixed = [](double value) { return static_cast<int>(std::lround(256.0 * value)); };
        luma = fixed(c.luma);
        black = static_cast<int>(c.black);
        redFromV = fixed(c.redFromV);
        // The green factors are stored with their sign flipped, because YuvToRgb32 subtracts them.
        greenFromU = fixed(-c.greenFromU);
        greenFromV = fixed(-c.greenFromV);
        blueFromU = fixed(c.blueFromU);
    }
};

inline uint32_t YuvToRgb32(int y, int u, int v, const FixedCoefficients& k) {
    // The 128 is half a step of 256, so the shift rounds to nearest. In BT.601 video range, white
    // at y 235 gives 298 * 219 + 128 = 65390, which shifts down to 255.
    const int c = k.luma * (y - k.black) + 128;
    const int d = u - 128;
    const int e = v - 128;
    // Strong chroma can leave 0..255: BT.601 black with v 0 gives 128 - 409 * 128 = -52224,
    // shifted to -204 and clamped to 0.
    const uint32_t r = Clamp8((c + k.redFromV * e) >> 8);
    const uint32_t g = Clamp8((c - k.greenFromU * d - k.greenFromV * e) >> 8);
    const uint32_t b = Clamp8((c + k.blueFromU * d) >> 8);
    return (r << 16) | (g << 8) | b;
}

} // namespace

// The target stride counts pixels, not bytes, and must cover targetWidth. Unusable arguments leave
// the target untouched.
void I420ToRgb32::Convert(const uint8_t* picture, const I420Layout& layout, uint32_t* target, int targetWidth,
                          int targetHeight, int targetStridePixels, const PictureColour& colour) {
    if (!picture || !target || layout.empty() || targetWidth <= 0 || targetHeight <= 0)
        return;
    const FixedCoefficients k(colour);
    if (mapSourceWidth_ != layout.width || mapTargetWidth_ != targetWidth) {
        columnMap_.resize(static_cast<size_t>(targetWidth));
        // From 640 columns to 320, x 319 reads column 638; from 320 to 640, x 2 and 3 both read
        // column 1. Rounding down keeps the result below the source width, and the 64-bit product
        // cannot overflow.
        for (int x = 0; x < targetWidth; ++x)
            columnMap_[static_cast<size_t>(x)] =
                static_cast<int>(static_cast<int64_t>(x) * layout.width / targetWidth);
        mapSourceWidth_ = layout.width;
        mapTargetWidth_ = targetWidth;
    }
    const int chromaW = layout.chromaWidth();
    const int chromaH = layout.chromaHeight();
    const uint8_t* yPlane = picture;
    const uint8_t* uPlane = picture + layout.uOffset();
    const uint8_t* vPlane = picture + layout.vOffset();
    for (int ty = 0; ty < targetHeight; ++ty) {
        const int sy = static_cast<int>(static_cast<int64_t>(ty) * layout.height / targetHeight);
        const uint8_t* yRow = yPlane + static_cast<size_t>(sy) * layout.width;
        uint32_t* out = target + static_cast<size_t>(ty) * targetStridePixels;
        // A picture too small to have chroma samples is drawn grey: 128 is neutral and cancels
        // both chroma terms.
        if (chromaW == 0 || chromaH == 0) {
            for (int tx = 0; tx < targetWidth; ++tx)
                out[tx] = YuvToRgb32(yRow[columnMap_[static_cast<size_t>(tx)]], 128, 128, k);
            continue;
        }
        // An odd last luma row or column has no chroma of its own: it borrows the last one.
        const int cy = std::min(sy / 2, chromaH - 1);
        const uint8_t* uRow = uPlane + static_cast<size_t>(cy) * chromaW;
        const uint8_t* vRow = vPlane + static_cast<size_t>(cy) * chromaW;
        for (int tx = 0; tx < targetWidth; ++tx) {
            const int sx = columnMap_[static_cast<size_t>(tx)];
            // With five columns and two chroma samples, sx 4 would give index 2 and is held at 1.
            const int cx = std::min(sx / 2, chromaW - 1);
            out[tx] = YuvToRgb32(yRow[sx], uRow[cx], vRow[cx], k);
        }
    }
}

} // namespace platform::window
