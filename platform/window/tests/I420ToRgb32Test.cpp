/*
 * Checks the packed I420 layout and the 32-bit conversion that reads through it. Small pictures
 * with known samples are converted into buffers whose stride is counted in pixels, and single
 * output pixels are compared with worked values.
 */
#include "platform/window/I420ToRgb32.h"

#include <gtest/gtest.h>

#include <vector>

using platform::window::I420Layout;
using platform::window::I420ToRgb32;

namespace {

// Fills from one plane offset to the next, which relies on the planes lying in the order Y, U, V
// without gaps.
std::vector<uint8_t> SolidPicture(const I420Layout& layout, uint8_t y, uint8_t u, uint8_t v) {
    std::vector<uint8_t> p(layout.size());
    std::fill(p.begin(), p.begin() + layout.lumaSize(), y);
    std::fill(p.begin() + layout.uOffset(), p.begin() + layout.vOffset(), u);
    std::fill(p.begin() + layout.vOffset(), p.end(), v);
    return p;
}

} // namespace

TEST(I420Layout, OddSizesStayInsideOnePackedSize) {
    struct Case { int w, h; size_t size, chroma; };
    // Chroma width and height are each halved and rounded down: 5 x 3 has 2 x 1 samples per plane,
    // 1 x 1 has none. A zero or negative side gives an empty layout.
    const Case cases[] = {
        {704, 576, 704 * 576 * 3 / 2, 352 * 288},
        {1920, 1081, 1920 * 1081 + 2 * 960 * 540, 960 * 540},
        {5, 3, 15 + 2 * 2 * 1, 2},
        {1, 1, 1, 0},
        {0, 10, 0, 0},
        {-4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        I420Layout l(c.w, c.h);
        EXPECT_EQ(l.size(), c.size) << c.w << "x" << c.h;
        EXPECT_EQ(l.chromaSize(), c.chroma) << c.w << "x" << c.h;
        EXPECT_EQ(l.vOffset() + l.chromaSize(), l.size());
    }
}

TEST(I420ToRgb32, ConvertsVideoRangeColours) {
    struct Case { uint8_t y, u, v; uint32_t rgb; };
    const Case cases[] = {
        {16, 128, 128, 0x000000},
        {235, 128, 128, 0xFFFFFF},
        {126, 128, 128, 0x808080},
        {81, 90, 240, 0xFF0000},
        {145, 54, 34, 0x00FF00},
        {41, 240, 110, 0x0000FF},
    };
    I420ToRgb32 converter;
    for (const Case& c : cases) {
        I420Layout layout(4, 4);
        auto picture = SolidPicture(layout, c.y, c.u, c.v);
        std::vector<uint32_t> out(16, 0xDEADBEEF);
        converter.Convert(picture.data(), layout, out.data(), 4, 4, 4);
        for (int ch = 0; ch < 3; ++ch) {
            // Pixel 5 is column 1 of row 1, away from the picture's edge.
            const int got = (out[5] >> (8 * ch)) & 0xFF;
            const int want = (c.rgb >> (8 * ch)) & 0xFF;
            EXPECT_NEAR(got, want, 3) << "Y" << int(c.y) << " channel " << ch;
        }
    }
}

TEST(I420ToRgb32, ScalesByNearestNeighbourAndKeepsStride) {
    // Four luma columns 16, 80, 160, 235 in two rows; halving picks columns 0 and 2.
    I420Layout layout(4, 2);
    auto picture = SolidPicture(layout, 0, 128, 128);
    const uint8_t columns[4] = {16, 80, 160, 235};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            picture[row * 4 + x] = columns[x];
    // The stride of 3 leaves one pixel of padding after the two drawn; the second row is not part
    // of the target.
    std::vector<uint32_t> out(2 * 3, 0xAAAAAAAA);
    I420ToRgb32 converter;
    converter.Convert(picture.data(), layout, out.data(), 2, 1, 3);
    EXPECT_EQ(out[0], 0x000000u);
    // Column 2 holds 160, so the result is (144 * 298 + 128) >> 8 = 168. Blending with a
    // neighbouring column would give another value.
    EXPECT_EQ(out[1] & 0xFF, (((160 - 16) * 298 + 128) >> 8) & 0xFF);
    EXPECT_EQ(out[2], 0xAAAAAAAAu) << "padding beyond the target width is left alone";
}

TEST(I420ToRgb32, OddHeightBorrowsLastChromaRow) {
    // 2x3: one chroma row for three luma rows; the last luma row must reuse it, not read past.
    I420Layout layout(2, 3);
    std::vector<uint8_t> picture = SolidPicture(layout, 235, 128, 128);
    // Six luma bytes and one byte each of U and V. Asking for chroma row 2 / 2 = 1 would read V as
    // U and then pass the end of the buffer.
    ASSERT_EQ(picture.size(), 8u);
    picture[layout.vOffset()] = 240; // strong red in the only chroma sample
    std::vector<uint32_t> out(2 * 3);
    I420ToRgb32 converter;
    converter.Convert(picture.data(), layout, out.data(), 2, 3, 2);
    // Pixel 4 starts the last row and pixel 0 the first; both must use the one chroma sample.
    EXPECT_EQ(out[4], out[0]);
    EXPECT_EQ((out[4] >> 16) & 0xFF, 0xFFu);
}
