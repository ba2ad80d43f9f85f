#pragma once
#include <algorithm>
#include <cstdint>

namespace platform::window {

// Lookup tables of the RGB565 path for BT.601 video-range pictures: chroma contributions per byte
// value in luma steps, and 5/6-bit channel values for any sum from -256 to 511, stretched from
// 16..235 to 0..255 and clamped, so each channel costs one addition and one read.
struct Rgb565Tables {
    static constexpr int kClampMargin = 256;
    static constexpr int kBlack = 16;
    static constexpr int kWhite = 235;
    static constexpr int kStretch = 298; // 255 / 219 in steps of 1 / 256
    // The 8-bit channel value of a sum, rounded. Every step fits an unsigned 16-bit lane, so
    // vector code gives the same.
    static constexpr int Stretch(int sum) {
        return ((std::clamp(sum, kBlack, kWhite) - kBlack) * kStretch + 128) >> 8;
    }
    int Vr[256];
    int Vg[256];
    int Ug[256];
    int Ub[256];
    int R565[256 + 2 * kClampMargin];
    int G565[256 + 2 * kClampMargin];
    int B565[256 + 2 * kClampMargin];

    int red(int sum) const { return R565[sum + kClampMargin]; }
    int green(int sum) const { return G565[sum + kClampMargin]; }
    int blue(int sum) const { return B565[sum + kClampMargin]; }
};

// Fills the process-wide tables once; later calls do nothing. Called by library start-up, and by
// any converter before first use, so a caller that skipped start-up still gets colours.
void BuildRgb565Tables();
const Rgb565Tables& Rgb565();

// Packed 4:2:2: each horizontal pair of pixels becomes Y0 U Y1 V, chroma shared by two rows.
// An odd last column or row is left out.
void ConvertI420ToYuy2(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, uint8_t* destination,
                       int destinationPitch, int width, int height);

// Video-range RGB565 through the tables; the planes are tightly packed (chroma width / 2). An odd
// last row or column reuses the last chroma sample.
void ConvertI420ToRgb565(const uint8_t* y, const uint8_t* v, const uint8_t* u, uint16_t* destination, int width,
                         int height);

} // namespace platform::window
