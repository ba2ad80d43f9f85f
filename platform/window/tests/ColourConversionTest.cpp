#include "platform/window/ColourConversion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::window;

TEST(Rgb565Tables, HoldTheRoundedVideoRangeChromaTermsAndStretchEveryIndex) {
    BuildRgb565Tables();
    const Rgb565Tables& t = Rgb565();
    // BT.601 chroma (16..240) in luma steps (16..235): the coefficients times 219 / 224, rounded.
    struct Case { const int* table; int index; int value; };
    const Case cases[] = {
        {t.Vr, 0, -175}, {t.Vr, 255, 174}, {t.Ub, 0, -222}, {t.Ub, 255, 220}, {t.Ug, 0, 43}, {t.Vg, 0, 89},
        {t.Ug, 255, -43}, {t.Vg, 255, -89}, {t.Vr, 128, 0}, {t.Vr, 127, -1}, {t.Vr, 129, 1},
        {t.Ub, 240, 194}, {t.Vr, 16, -154},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table[c.index], c.value) << "index " << c.index;
    // Sums stretch from 16..235 to 0..255 before they are cut to 5 and 6 bits.
    struct Clamp { int sum, red, green, blue; };
    const Clamp clamps[] = {
        {-256, 0, 0, 0}, {0, 0, 0, 0}, {16, 0, 0, 0}, {22, 0, 1 << 5, 0}, {23, 1 << 11, 2 << 5, 1},
        {126, 16 << 11, 32 << 5, 16}, {235, 31 << 11, 63 << 5, 31}, {236, 31 << 11, 63 << 5, 31},
        {511, 31 << 11, 63 << 5, 31},
    };
    for (const Clamp& c : clamps) {
        EXPECT_EQ(t.red(c.sum), c.red) << c.sum;
        EXPECT_EQ(t.green(c.sum), c.green) << c.sum;
        EXPECT_EQ(t.blue(c.sum), c.blue) << c.sum;
    }
}

TEST(ConvertI420ToRgb565, UsesVideoRangeSumsClampedPerChannel) {
    struct Case { uint8_t y, u, v; uint16_t expected; };
    const Case cases[] = {
        {16, 128, 128, 0x0000},                                        // black
        {235, 128, 128, 0xFFFF},                                       // white
        {126, 128, 128, (16 << 11) | (32 << 5) | 16},                  // mid grey
        {255, 128, 255, (31 << 11) | (43 << 5) | 31},                  // red clamps to 31
        {0, 0, 128, (0 << 11) | (7 << 5) | 0},                         // blue clamps to 0
        {100, 200, 50, (0 << 11) | (33 << 5) | 30},
    };
    for (const Case& c : cases) {
        const uint8_t y[4] = {c.y, c.y, c.y, c.y};
        uint16_t out[4] = {};
        ConvertI420ToRgb565(y, &c.v, &c.u, out, 2, 2);
        for (uint16_t pixel : out)
            EXPECT_EQ(pixel, c.expected) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

TEST(ConvertI420ToRgb565, SharesChromaPerTwoByTwoBlockAndStaysInsideOddSizes) {
    // 5 x 3: the last column and row have no chroma sample of their own.
    const int w = 5, h = 3;
    std::vector<uint8_t> y(w * h, 128);
    const uint8_t u[2] = {128, 255};
    const uint8_t v[2] = {0, 128};
    std::vector<uint16_t> out(w * h + 1, 0xABCD);
    ConvertI420ToRgb565(y.data(), v, u, out.data(), w, h);
    EXPECT_EQ(out[w * h], 0xABCD) << "wrote past the picture";
    const Rgb565Tables& t = Rgb565();
    auto expected = [&](int c) {
        return static_cast<uint16_t>(t.red(128 + t.Vr[v[c]]) | t.green(128 + t.Ug[u[c]] + t.Vg[v[c]]) |
                                     t.blue(128 + t.Ub[u[c]]));
    };
    const int chromaOfColumn[w] = {0, 0, 1, 1, 1};
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(out[row * w + x], expected(chromaOfColumn[x])) << x << "," << row;
}

TEST(ConvertI420ToYuy2, InterleavesPairsWithTheSharedChromaRow) {
    const int w = 4, h = 4, pitch = 10;
    uint8_t y[16];
    for (int i = 0; i < 16; ++i)
        y[i] = static_cast<uint8_t>(i);
    const uint8_t u[4] = {100, 101, 102, 103};
    const uint8_t v[4] = {200, 201, 202, 203};
    std::vector<uint8_t> out(pitch * h, 0xEE);
    ConvertI420ToYuy2(y, w, u, v, out.data(), pitch, w, h);
    const uint8_t rows[4][8] = {
        {0, 100, 1, 200, 2, 101, 3, 201},
        {4, 100, 5, 200, 6, 101, 7, 201},
        {8, 102, 9, 202, 10, 103, 11, 203},
        {12, 102, 13, 202, 14, 103, 15, 203},
    };
    for (int row = 0; row < h; ++row) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[row * pitch + i], rows[row][i]) << row << ":" << i;
        EXPECT_EQ(out[row * pitch + 8], 0xEE) << "pitch padding touched";
    }
}
