/*
 * Checks the picture conversions in two ways. The first tests pin exact table entries, pixel words
 * and packed bytes, with marker values around the output to show stray writes. The later ones wrap
 * the RGB conversions in functions of one signature, bring every result to 0x00RRGGBB at the
 * picture's own size, and compare it with swscale's drawing of the same picture, by sampled points
 * or by signal-to-noise ratio. A new RGB conversion joins those comparisons through the list that
 * Conversions returns.
 */
#include "platform/window/ColourConversion.h"
#include "platform/window/I420ToRgb32.h"
#include "platform/window/ScaledPictureConverter.h"

#include "testing/ColourReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace platform::window;

TEST(Rgb565Tables, HoldTheRoundedVideoRangeChromaTermsAndStretchEveryIndex) {
    BuildRgb565Tables();
    const Rgb565Tables& t = Rgb565();
    // BT.601 chroma (16..240) in luma steps (16..235): the coefficients times 219 / 224, rounded.
    struct Case { const int* table; int index; int value; };
    // The index is the raw chroma byte, so 128 is neutral and gives 0. For V = 0 the red term is
    // -128 * 1.402 * 219 / 224 = -175.45, stored as -175. The green entries fall as the index
    // rises, because green loses what red and blue gain.
    const Case cases[] = {
        {t.Vr, 0, -175}, {t.Vr, 255, 174}, {t.Ub, 0, -222}, {t.Ub, 255, 220}, {t.Ug, 0, 43}, {t.Vg, 0, 89},
        {t.Ug, 255, -43}, {t.Vg, 255, -89}, {t.Vr, 128, 0}, {t.Vr, 127, -1}, {t.Vr, 129, 1},
        {t.Ub, 240, 194}, {t.Vr, 16, -154},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table[c.index], c.value) << "index " << c.index;
    // Sums stretch from 16..235 to 0..255 before they are cut to 5 and 6 bits.
    struct Clamp { int sum, red, green, blue; };
    // Results are already shifted into their place in the 565 word. Sum 22 stretches to (22 - 16)
    // * 255 / 219 = 6.99, which is 0 in five bits and 1 in six; sum 23 gives 8.15, hence 1 and 2.
    // The ends -256 and 511 lie beyond what these chroma terms can reach: blue runs from 0 - 222
    // to 255 + 220.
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

// The last case moves all three channels: red is 100 - 107 = -7 and clamps to 0, green is 100 - 24
// + 54 = 130 and becomes 33, blue is 100 + 125 = 225 and becomes 30.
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
        // The V plane comes before the U plane in this call. The grey cases have equal chroma and
        // would not notice a swap; the coloured ones do.
        ConvertI420ToRgb565(y, &c.v, &c.u, out, 2, 2);
        for (uint16_t pixel : out)
            EXPECT_EQ(pixel, c.expected) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

TEST(ConvertI420ToRgb565, SharesChromaPerTwoByTwoBlockAndStaysInsideOddSizes) {
    // 5 x 3: the last column and row have no chroma sample of their own.
    const int w = 5, h = 3;
    std::vector<uint8_t> y(w * h, 128);
    // Chroma sizes round down, so 5 x 3 has 5 / 2 = 2 samples in 3 / 2 = 1 row.
    const uint8_t u[2] = {128, 255};
    const uint8_t v[2] = {0, 128};
    // One extra word behind the picture keeps its marker unless the conversion runs over the end.
    std::vector<uint16_t> out(w * h + 1, 0xABCD);
    ConvertI420ToRgb565(y.data(), v, u, out.data(), w, h);
    EXPECT_EQ(out[w * h], 0xABCD) << "wrote past the picture";
    const Rgb565Tables& t = Rgb565();
    // Luma is 128 everywhere, so only the chroma sample tells the pixels apart. Sample 0 gives red
    // 128 - 175, which clamps to 0, and sample 1 gives blue 128 + 220, which clamps to full.
    auto expected = [&](int c) {
        return static_cast<uint16_t>(t.red(128 + t.Vr[v[c]]) | t.green(128 + t.Ug[u[c]] + t.Vg[v[c]]) |
                                     t.blue(128 + t.Ub[u[c]]));
    };
    // Column 4 would ask for sample 4 / 2 = 2, which does not exist, so it repeats sample 1. Row 2
    // reuses the only chroma row in the same way.
    const int chromaOfColumn[w] = {0, 0, 1, 1, 1};
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(out[row * w + x], expected(chromaOfColumn[x])) << x << "," << row;
}

TEST(ConvertI420ToYuy2, InterleavesPairsWithTheSharedChromaRow) {
    // Four pixels take 8 bytes in YUY2, so a pitch of 10 leaves two bytes of padding after each
    // row.
    const int w = 4, h = 4, pitch = 10;
    uint8_t y[16];
    for (int i = 0; i < 16; ++i)
        y[i] = static_cast<uint8_t>(i);
    const uint8_t u[4] = {100, 101, 102, 103};
    const uint8_t v[4] = {200, 201, 202, 203};
    std::vector<uint8_t> out(pitch * h, 0xEE);
    // Unlike the RGB565 conversion, this one takes U before V.
    ConvertI420ToYuy2(y, w, u, v, out.data(), pitch, w, h);
    // Each group of four bytes is Y0 U Y1 V. Rows 0 and 1 both take chroma row 0 (100, 101), rows
    // 2 and 3 take chroma row 1 (102, 103).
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

TEST(Rgb565Tables, EveryDescriptionsChromaTablesAreOneMultiplierRoundedToTheNearestStep) {
    for (const PictureColour& colour : colour_reference::AllColours()) {
        SCOPED_TRACE(colour_reference::NameOf(colour));
        const Rgb565Tables& t = Rgb565(colour);
        const YuvToRgb c = CoefficientsOf(colour);
        struct Table { const int* entries; int multiplier; double factor; };
        // Dividing by the luma factor puts chroma into luma steps, so that one stretch of the
        // finished sum serves luma and chroma together. For BT.601 video range, red from V is
        // 1.596 / 1.164 = 1.371 per step.
        const Table tables[] = {{t.Vr, t.vrMultiplier, c.redFromV / c.luma}, {t.Vg, t.vgMultiplier, c.greenFromV / c.luma},
                                {t.Ug, t.ugMultiplier, c.greenFromU / c.luma}, {t.Ub, t.ubMultiplier, c.blueFromU / c.luma}};
        for (const Table& table : tables)
            for (int i = 0; i < 256; ++i) {
                ASSERT_EQ(table.entries[i], Rgb565Tables::Term(i - 128, table.multiplier)) << i;
                // The nearest step, but where the product lies on a half or within a hair of one.
                const double product = (i - 128) * table.factor;
                // Rounding alone may differ by 0.5; the other 0.005 allows for the multiplier
                // being an integer.
                ASSERT_LE(std::fabs(table.entries[i] - product), 0.505) << i;
            }
        // Black and white of the range are 0 and 255 on every channel.
        const int black = colour.range == ColourRange::Full ? 0 : 16, white = colour.range == ColourRange::Full ? 255 : 235;
        // The channels occupy separate bits, so the combined word is 0 only when all three are 0,
        // and 0xFFFF below only when all three are at their maximum.
        EXPECT_EQ(t.red(black) | t.green(black) | t.blue(black), 0);
        EXPECT_EQ(t.red(white) | t.green(white) | t.blue(white), 0xFFFF);
        // In full range this looks up the sum -1, so the lookups must accept negative sums.
        EXPECT_EQ(t.red(black - 1) | t.green(black - 1) | t.blue(black - 1), 0);
    }
    // Full range keeps near-blacks apart that video range puts below black.
    const Rgb565Tables& full = Rgb565({ColourRange::Full, ColourMatrix::Bt601});
    // Full range is not stretched: 4 >> 2 is 1 and 12 >> 2 is 3, while in video range 12 lies
    // below black at 16.
    EXPECT_EQ(full.green(4), 1 << 5);
    EXPECT_EQ(full.green(12), 3 << 5);
    EXPECT_EQ(Rgb565().green(12), 0);
}

namespace {

// Each conversion's picture as 0x00RRGGBB pixels of the picture's size.
struct Conversion {
    // The conversion is a plain function pointer, so an entry can't capture anything; variants are
    // made as template instances instead.
    const char* name;
    colour_reference::Tolerance tolerance;
    std::vector<uint32_t> (*convert)(const std::vector<uint8_t>& picture, const I420Layout& layout,
                                     const PictureColour& colour);
};

// Repeats the high bits of each channel in the freed low bits, so that 0 stays 0 and the maximum
// reaches 255: red 31 becomes 248 | 7 = 255, red 16 becomes 128 | 4 = 132.
uint32_t Widened565(uint16_t p) {
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Has the same name as the table type used in the tests above. From here to the end of this
// namespace the unqualified name means this function.
std::vector<uint32_t> Rgb565Tables(const std::vector<uint8_t>& picture, const I420Layout& layout,
                                   const PictureColour& colour) {
    std::vector<uint16_t> words(layout.lumaSize());
    ConvertI420ToRgb565(picture.data(), picture.data() + layout.vOffset(), picture.data() + layout.uOffset(),
                        words.data(), layout.width, layout.height, colour);
    std::vector<uint32_t> rgb(words.size());
    std::transform(words.begin(), words.end(), rgb.begin(), Widened565);
    return rgb;
}

// Path and pixel size are template arguments so that each instance fits the function pointer in
// Conversion. Source and target sizes are equal here, so the comparison with the reference is
// pixel by pixel.
template <ScaledPictureConverter::Path path, int bytesPerPixel>
std::vector<uint32_t> Scaled(const std::vector<uint8_t>& picture, const I420Layout& layout,
                             const PictureColour& colour) {
    ScaledPictureConverter converter(path);
    const I420Planes planes = I420Planes::Of(picture.data(), layout, colour);
    std::vector<uint32_t> rgb(layout.lumaSize());
    if (bytesPerPixel == 4) {
        // The target stride is in bytes: 320 pixels take 1280 here and 640 in the 16-bit call
        // below. A 32-bit target can receive the result's pixels directly, without widening.
        converter.Convert(planes, reinterpret_cast<uint8_t*>(rgb.data()), layout.width, layout.height, layout.width * 4,
                          4);
        return rgb;
    }
    std::vector<uint16_t> words(layout.lumaSize());
    converter.Convert(planes, reinterpret_cast<uint8_t*>(words.data()), layout.width, layout.height, layout.width * 2,
                      2);
    std::transform(words.begin(), words.end(), rgb.begin(), Widened565);
    return rgb;
}

std::vector<uint32_t> Rgb32(const std::vector<uint8_t>& picture, const I420Layout& layout,
                            const PictureColour& colour) {
    std::vector<uint32_t> rgb(layout.lumaSize());
    // This stride counts pixels, not bytes as in the scaled converter.
    I420ToRgb32().Convert(picture.data(), layout, rgb.data(), layout.width, layout.height, layout.width, colour);
    return rgb;
}

std::vector<Conversion> Conversions() {
    using colour_reference::kFullDepth;
    using colour_reference::kRgb565;
    using Path = ScaledPictureConverter::Path;
    // The tolerance follows the colour depth a conversion is held to, not its target format: the
    // scaled 32-bit entries are judged by the RGB565 steps as well.
    std::vector<Conversion> all = {
        {"RGB565 tables", kRgb565, Rgb565Tables},
        {"scaled, tables, 32-bit", kRgb565, Scaled<Path::TablesOnly, 4>},
        {"scaled, tables, 16-bit", kRgb565, Scaled<Path::TablesOnly, 2>},
        {"I420ToRgb32", kFullDepth, Rgb32},
    };
    // The vector entries are added only where the processor can run them, so a run elsewhere
    // passes without having tested them. The message makes that visible in the log.
    if (ScaledPictureConverter::VectorPathAvailable()) {
        all.push_back({"scaled, vector, 32-bit", kRgb565, Scaled<Path::Fastest, 4>});
        all.push_back({"scaled, vector, 16-bit", kRgb565, Scaled<Path::Fastest, 2>});
    } else {
        std::printf("no vector path on this processor: only the tables are compared\n");
    }
    return all;
}

} // namespace

// Every description a stream can signal, drawn as FFmpeg draws it; without one, BT.601 video range.
TEST(PictureColours, ColourBarsComeOutAsFfmpegDrawsThemInEveryConversion) {
    const I420Layout layout(320, 240);
    for (const PictureColour& colour : colour_reference::AllColours()) {
        SCOPED_TRACE(colour_reference::NameOf(colour));
        std::vector<colour_reference::Sample> samples;
        const std::vector<uint8_t> bars = colour_reference::ColourBars(layout, &samples, colour);
        const std::vector<uint32_t> reference = colour_reference::Swscale(bars, layout, colour);
        ASSERT_FALSE(reference.empty()) << "swscale refused the picture";
        // The first sample is the middle of the white bar, (20, 60) at this size, and the last the
        // middle of the brightest grey step, (300, 180). A reference drawn with the wrong matrix
        // or range would make every comparison below meaningless, so the test stops here.
        ASSERT_EQ(reference[static_cast<size_t>(samples.front().y) * layout.width + samples.front().x], 0xFFFFFFu)
            << "the reference is not of the description: its white bar is not white";
        ASSERT_EQ(reference[static_cast<size_t>(samples.back().y) * layout.width + samples.back().x], 0xFFFFFFu)
            << "the reference is not of the description's range: its white step is not white";
        for (const Conversion& c : Conversions()) {
            const std::vector<uint32_t> rgb = c.convert(bars, layout, colour);
            auto pixelAt = [&](int x, int y) { return rgb[static_cast<size_t>(y) * layout.width + x]; };
            // The report lists each sample with a channel outside the tolerance, so an empty
            // string means success.
            const std::string off = colour_reference::BarsOffBy(samples, reference, layout.width, pixelAt, c.tolerance);
            EXPECT_TRUE(off.empty()) << c.name << ":\n" << off;
        }
    }
}

TEST(PictureColours, ANaturalPictureScoresHighAgainstFfmpegInEveryConversion) {
    const I420Layout layout(704, 576);
    for (const PictureColour& colour : colour_reference::AllColours()) {
        const std::vector<uint8_t> picture = colour_reference::NaturalPicture(layout, colour);
        const std::vector<uint32_t> reference = colour_reference::Swscale(picture, layout, colour);
        ASSERT_FALSE(reference.empty()) << "swscale refused the picture";
        for (const Conversion& c : Conversions()) {
            const double psnr = colour_reference::Psnr(c.convert(picture, layout, colour), reference);
            std::printf("%-24s %-26s %.1f dB against swscale\n", c.name, colour_reference::NameOf(colour).c_str(), psnr);
            // 38 dB over the whole picture is a root mean square error of about 3.2 levels per
            // channel. Psnr returns 0 for empty pictures or unequal sizes, so a conversion that
            // yields nothing fails too.
            EXPECT_GE(psnr, 38.0) << c.name << ", " << colour_reference::NameOf(colour);
        }
    }
}

// The pictures of cameras that signal full range, BT.709 or both, as FFmpeg's encoders made them
// and its decoder gives them.
TEST(PictureColours, CameraPicturesComeOutAsFfmpegDrawsThemInEveryConversion) {
    for (const colour_reference::ColourClip& clip : colour_reference::ColourClips()) {
        SCOPED_TRACE(clip.file);
        const auto frames = colour_reference::DecodeStream(std::string(TARSEL_MEDIA_DIR) + "/" + clip.file, clip.hevc);
        ASSERT_FALSE(frames.empty());
        // Only the first decoded frame of each clip is compared.
        const colour_reference::DecodedFrame& frame = frames.front();
        // These two checks tie the clip to its table entry. Without them a clip that signals
        // something else could still match its reference, and the intended description would go
        // untested.
        ASSERT_EQ(frame.fullRange(), clip.fullRange) << "the clip does not signal its range";
        ASSERT_EQ(frame.matrix == AVCOL_SPC_BT709, clip.bt709) << "the clip does not signal its matrix";
        const std::vector<uint32_t> reference = colour_reference::SwscaleAsFfmpeg(frame);
        ASSERT_FALSE(reference.empty());
        for (const Conversion& c : Conversions()) {
            const std::vector<uint32_t> rgb = c.convert(frame.packed, frame.layout, frame.colour());
            // The scene is judged twice: off reports the places outside the conversion's
            // tolerance, and shadingPsnr has its own minimum below.
            const auto scene = colour_reference::CompareScene(rgb, reference, frame.layout, c.tolerance);
            EXPECT_TRUE(scene.off.empty()) << c.name << ":\n" << scene.off;
            std::printf("%-24s %-18s shading %.1f dB against FFmpeg\n", c.name, clip.file, scene.shadingPsnr);
            EXPECT_GE(scene.shadingPsnr, colour_reference::kSceneShadingMinPsnr) << c.name;
        }
    }
}
