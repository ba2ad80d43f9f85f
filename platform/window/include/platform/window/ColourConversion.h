#pragma once
#include "platform/window/PictureColour.h"

#include <algorithm>
#include <cstdint>

namespace platform::window {

// Lookup tables of the RGB565 path for pictures of one description: chroma contributions per byte
// value in luma steps, and 5/6-bit channel values for any sum from -256 to 511, stretched from the
// description's black..white to 0..255 and clamped, so each channel costs one addition and one
// read whatever the stream signals.
struct Rgb565Tables {
    static constexpr int kClampMargin = 256;
    // Luma of black and of white, and the stretch between them in steps of 1 / 256: 16, 235 and
    // 298 (255 / 219) for video range; 0, 255 and 256 for full range.
    int black = 0;
    int white = 255;
    int stretch = 256;
    // The 8-bit channel value of a sum, rounded. Every step fits an unsigned 16-bit lane, so
    // vector code gives the same.
    int Stretch(int sum) const { return ((std::clamp(sum, black, white) - black) * stretch + 128) >> 8; }
    int Vr[256];
    int Vg[256];
    int Ug[256];
    int Ub[256];
    // Each chroma table as one 16-bit multiplier k, for vector code: entry i is
    // Term(i - 128, k), the rounding multiply of 2 (i - 128) by k.
    static constexpr int Term(int difference, int k) { return (2 * difference * k + 0x4000) >> 15; }
    int16_t vrMultiplier = 0;
    int16_t vgMultiplier = 0;
    int16_t ugMultiplier = 0;
    int16_t ubMultiplier = 0;
    int R565[256 + 2 * kClampMargin];
    int G565[256 + 2 * kClampMargin];
    int B565[256 + 2 * kClampMargin];

    int red(int sum) const { return R565[sum + kClampMargin]; }
    int green(int sum) const { return G565[sum + kClampMargin]; }
    int blue(int sum) const { return B565[sum + kClampMargin]; }
};

// Fills the process-wide tables of every description once; later calls do nothing. Called by
// library start-up, and by any converter before first use, so a caller that skipped start-up still
// gets colours.
void BuildRgb565Tables();
// The tables of a description; without one, BT.601 video range.
const Rgb565Tables& Rgb565(const PictureColour& colour = {});

// Packed 4:2:2: each horizontal pair of pixels becomes Y0 U Y1 V, chroma shared by two rows.
// An odd last column or row is left out.
void ConvertI420ToYuy2(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, uint8_t* destination,
                       int destinationPitch, int width, int height);

// RGB565 through the tables of the picture's description; the planes are tightly packed (chroma
// width / 2). An odd last row or column reuses the last chroma sample.
void ConvertI420ToRgb565(const uint8_t* y, const uint8_t* v, const uint8_t* u, uint16_t* destination, int width,
                         int height, const PictureColour& colour = {});

} // namespace platform::window
