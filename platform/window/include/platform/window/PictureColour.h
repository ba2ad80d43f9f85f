#pragma once
#include <array>
#include <cstdint>

namespace platform::window {

// What a picture's samples mean, as its stream's VUI says (video_full_range_flag,
// matrix_coefficients): the range of the samples and the matrix from YUV to RGB. A stream that says
// nothing, or names a matrix none of the players knows, is BT.601 video range.
enum class ColourRange : uint8_t { Video, Full };
enum class ColourMatrix : uint8_t { Bt601, Bt709, Fcc, Smpte240m, Bt2020 };

struct PictureColour {
    static constexpr int kMatrices = 5;
    static constexpr int kCount = 2 * kMatrices; // every description, for tables kept per description

    ColourRange range = ColourRange::Video;
    ColourMatrix matrix = ColourMatrix::Bt601;

    bool operator==(const PictureColour& other) const { return range == other.range && matrix == other.matrix; }
    bool operator!=(const PictureColour& other) const { return !(*this == other); }
    // 0 .. kCount - 1; 0 is the default.
    int index() const { return static_cast<int>(range) * kMatrices + static_cast<int>(matrix); }
    static PictureColour OfIndex(int index) {
        return {static_cast<ColourRange>(index / kMatrices), static_cast<ColourMatrix>(index % kMatrices)};
    }
};

// The conversion of a description on 8-bit samples: with c = luma * (Y - black) and u, v the
// chroma samples less 128, R = c + redFromV v, G = c + greenFromU u + greenFromV v,
// B = c + blueFromU u, for RGB on 0..255. Every renderer and the snapshot derive their tables,
// fixed-point terms and shader constants from these.
struct YuvToRgb {
    // Rows R, G, B over (Y - black, U - 128, V - 128).
    using Matrix = std::array<std::array<double, 3>, 3>;

    double black;
    double luma;
    double redFromV, greenFromU, greenFromV, blueFromU;

    Matrix AsMatrix() const {
        return {{{luma, 0.0, redFromV}, {luma, greenFromU, greenFromV}, {luma, blueFromU, 0.0}}};
    }
};

YuvToRgb CoefficientsOf(const PictureColour& colour);

// For conversions from one description to another: a x b, and the inverse of a (which every
// description's matrix has).
YuvToRgb::Matrix Product(const YuvToRgb::Matrix& a, const YuvToRgb::Matrix& b);
YuvToRgb::Matrix Inverse(const YuvToRgb::Matrix& m);

} // namespace platform::window
