/*
 * Turns a picture's colour matrix and range into the factors that take YUV samples to RGB, with a
 * 3x3 product and inverse beside it; none of them keeps state.
 */
#include "platform/window/PictureColour.h"

namespace platform::window {

YuvToRgb CoefficientsOf(const PictureColour& colour) {
    // The red and blue weights of each matrix's luma, as swscale takes them.
    struct Weights {
        double red, blue;
    };
    // Rows are picked by the matrix's enum value, so their order must follow ColourMatrix.
    static constexpr Weights kWeights[PictureColour::kMatrices] = {
        {0.299, 0.114}, {0.2126, 0.0722}, {0.30, 0.11}, {0.212, 0.087}, {0.2627, 0.0593}};
    const Weights w = kWeights[static_cast<int>(colour.matrix)];
    const double green = 1.0 - w.red - w.blue;
    const bool full = colour.range == ColourRange::Full;
    // Video range: luma 16..235 and chroma 16..240 around 128 span what full range spans with 0..255.
    const double chroma = full ? 1.0 : 255.0 / 224.0;
    YuvToRgb c;
    c.black = full ? 0.0 : 16.0;
    c.luma = full ? 1.0 : 255.0 / 219.0;
    c.redFromV = 2.0 * (1.0 - w.red) * chroma;
    // Solving the luma sum for green divides by green's weight: video-range BT.601 gives about
    // -0.392 here and 1.596 for redFromV.
    c.greenFromU = -2.0 * w.blue * (1.0 - w.blue) / green * chroma;
    c.greenFromV = -2.0 * w.red * (1.0 - w.red) / green * chroma;
    c.blueFromU = 2.0 * (1.0 - w.blue) * chroma;
    return c;
}

YuvToRgb::Matrix Product(const YuvToRgb::Matrix& a, const YuvToRgb::Matrix& b) {
    // Zeroed because the loops add into it; on column vectors the product applies b first, then a.
    YuvToRgb::Matrix p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p[i][j] += a[i][k] * b[k][j];
    return p;
}

YuvToRgb::Matrix Inverse(const YuvToRgb::Matrix& m) {
    auto cofactor = [&m](int row, int column) {
        // Wrapping the indices builds in the cofactor's sign: (0, 1) gives m[1][2] * m[2][0] -
        // m[1][0] * m[2][2].
        const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
        return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    };
    const double determinant = m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2);
    YuvToRgb::Matrix inverse{};
    // The swapped indices transpose the cofactors; m must be invertible, as every entry is divided
    // by the determinant.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = cofactor(j, i) / determinant;
    return inverse;
}

} // namespace platform::window
