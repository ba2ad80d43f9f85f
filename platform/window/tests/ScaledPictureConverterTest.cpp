/*
 * Converts the same I420 picture twice, once with a converter held to its tables and once with a
 * default one, and fails on any pixel that differs. Both images start out filled with a marker
 * byte, so a write into the padding after a row shows as well. One test runs chosen sizes and
 * paddings over random planes, keeping one converter throughout so that its state must follow each
 * change. Another goes through every y, u and v value together for every colour description.
 */
#include "platform/window/ScaledPictureConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace platform::window;

namespace {

// Planes allocated to the byte: the last row of each has no padding after it, so a read past a
// row's end leaves the buffer.
struct Picture {
    std::vector<uint8_t> y, u, v;
    // Points into the three vectors above, so a copied Picture would still refer to the buffers of
    // the one it was copied from.
    I420Planes planes;

    // For 35x17 with paddings 3 and 5, the luma stride is 38 and the plane 38 * 16 + 35 = 643
    // bytes; the chroma stride is 22 and each plane 22 * 7 + 17 = 171 bytes. A height of 1 still
    // counts as one chroma row, since zero rows would make the size wrap around. A 1x1 picture has
    // no chroma bytes, and the minimum of one keeps its pointers valid.
    Picture(int width, int height, int yPadding, int chromaPadding) {
        planes.width = width;
        planes.height = height;
        planes.yStride = width + yPadding;
        planes.uvStride = width / 2 + chromaPadding;
        y.resize(static_cast<size_t>(planes.yStride) * (height - 1) + width);
        const int chromaRows = std::max(height / 2, 1);
        const size_t chromaSize = static_cast<size_t>(planes.uvStride) * (chromaRows - 1) + width / 2;
        u.resize(std::max<size_t>(chromaSize, 1));
        v.resize(u.size());
        planes.y = y.data();
        planes.u = u.data();
        planes.v = v.data();
    }
};

struct Image {
    int width, height, bytesPerPixel, bytesPerLine;
    std::vector<uint8_t> pixels;

    // Unlike in Picture, the last row has its padding allocated too, so the check after each row
    // stays inside the buffer. The fill must equal kUntouched.
    Image(int w, int h, int bpp, int padding)
        : width(w), height(h), bytesPerPixel(bpp), bytesPerLine(w * bpp + padding),
          pixels(static_cast<size_t>(bytesPerLine) * h, 0xA5) {}
};

constexpr uint8_t kUntouched = 0xA5;

// Every pixel the same as the table conversion gives, and the bytes after each row untouched.
void ExpectSameAsTables(ScaledPictureConverter& fast, const Picture& picture, int width, int height,
                        int bytesPerPixel, int linePadding) {
    Image want(width, height, bytesPerPixel, linePadding), got(width, height, bytesPerPixel, linePadding);
    // Built anew for each comparison, so the expected pixels cannot depend on an earlier size,
    // depth or colour, while the converter passed in carries its state along.
    ScaledPictureConverter tables(ScaledPictureConverter::Path::TablesOnly);
    tables.Convert(picture.planes, want.pixels.data(), width, height, want.bytesPerLine, bytesPerPixel);
    fast.Convert(picture.planes, got.pixels.data(), width, height, got.bytesPerLine, bytesPerPixel);
    // The loops end once five faults are counted, which keeps a wholly wrong image from flooding
    // the log.
    int wrong = 0;
    for (int row = 0; row < height && wrong < 5; ++row) {
        const uint8_t* a = want.pixels.data() + static_cast<size_t>(row) * want.bytesPerLine;
        const uint8_t* b = got.pixels.data() + static_cast<size_t>(row) * got.bytesPerLine;
        for (int x = 0; x < width && wrong < 5; ++x)
            if (std::memcmp(a + x * bytesPerPixel, b + x * bytesPerPixel, static_cast<size_t>(bytesPerPixel)) != 0) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << row;
            }
        // Does nothing when linePadding is 0; only cases with padding check for writes past the
        // row.
        for (int i = width * bytesPerPixel; i < got.bytesPerLine; ++i)
            if (b[i] != kUntouched) {
                ++wrong;
                ADD_FAILURE() << "row " << row << " written past its pixels at byte " << i;
                break;
            }
    }
}

// Fills the padding between rows as well. The fixed seed gives the same bytes on each run, so a
// failure can be repeated.
void FillRandom(Picture& picture, unsigned seed) {
    std::mt19937 random(seed);
    for (auto* plane : {&picture.y, &picture.u, &picture.v})
        for (uint8_t& b : *plane)
            b = static_cast<uint8_t>(random());
}

} // namespace

TEST(ScaledPictureConverter, TakesTheVectorPathWhereTheProcessorHasIt) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_TRUE(ScaledPictureConverter::VectorPathAvailable());
    }
#endif
    if (!ScaledPictureConverter::VectorPathAvailable())
        GTEST_SKIP() << "only the table path on this processor";
}

TEST(ScaledPictureConverter, GivesTheTablesPixelsForEverySizeAndLayout) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight, width, height;
        int yPadding, chromaPadding, linePadding; // image lines stay 4-byte aligned, as X pads them
    };
    // Several widths sit on both sides of a limit: pictures of 32 and 31, images of 16, 17 and 15.
    const Case cases[] = {
        {"D1 into a pane", 720, 576, 280, 166, 0, 0, 0},
        {"D1 full screen", 720, 576, 1680, 1000, 0, 0, 0},
        {"1080p into a pane", 1920, 1080, 320, 180, 64, 32, 0},
        {"1080p into a tiny pane", 1920, 1080, 17, 9, 0, 0, 12},
        {"same size", 64, 48, 64, 48, 0, 0, 0},
        {"odd picture enlarged", 35, 17, 50, 41, 3, 5, 4},
        {"odd picture shrunk", 721, 577, 283, 167, 7, 1, 8},
        {"odd both ways", 101, 77, 97, 203, 11, 3, 4},
        {"narrowest vector picture", 32, 32, 200, 30, 0, 0, 0},
        {"picture too narrow for vectors", 31, 20, 100, 50, 1, 1, 0},
        {"image one group wide", 720, 576, 16, 16, 0, 0, 0},
        {"image one group and a column", 720, 576, 17, 5, 0, 0, 8},
        {"image too narrow for vectors", 720, 576, 15, 10, 0, 0, 0},
        {"one image column", 720, 576, 1, 3, 0, 0, 0},
        {"wide strip", 4000, 2, 333, 1, 0, 0, 0},
        {"picture without chroma", 1, 1, 20, 20, 0, 0, 0},
        {"picture one row high", 720, 1, 280, 2, 0, 0, 0},
    };
    // One converter across all the cases: the maps and plans follow each change of size.
    ScaledPictureConverter fast;
    unsigned seed = 1;
    for (const Case& c : cases) {
        Picture picture(c.sourceWidth, c.sourceHeight, c.yPadding, c.chromaPadding);
        FillRandom(picture, seed++);
        // Both depths use the same picture and size, so here only the pixel format changes between
        // two calls.
        for (int bytesPerPixel : {4, 2}) {
            SCOPED_TRACE(std::string(c.name) + (bytesPerPixel == 4 ? ", 32-bit" : ", 16-bit"));
            ExpectSameAsTables(fast, picture, c.width, c.height, bytesPerPixel, c.linePadding);
        }
    }
}

TEST(ScaledPictureConverter, GivesTheTablesPixelsForEveryLumaAndChromaCombinationOfEveryDescription) {
    // Chroma sample (cx, cy) holds u = cx, v = cy; the four luma samples over it hold 4k .. 4k + 3,
    // so 64 pictures reach every y, u and v together.
    Picture picture(512, 512, 0, 0);
    for (int cy = 0; cy < 256; ++cy)
        for (int cx = 0; cx < 256; ++cx) {
            // The index relies on a chroma stride of 256, which is 512 / 2 with no padding.
            picture.u[static_cast<size_t>(cy) * 256 + cx] = static_cast<uint8_t>(cx);
            picture.v[static_cast<size_t>(cy) * 256 + cx] = static_cast<uint8_t>(cy);
        }
    ScaledPictureConverter fast;
    for (int k = 0; k < 64; ++k) {
        // For k = 63 the odd column of an odd row gives 252 + 1 + 2 = 255, so the values end
        // exactly at the top of a byte.
        for (int row = 0; row < 512; ++row)
            for (int x = 0; x < 512; ++x)
                picture.y[static_cast<size_t>(row) * 512 + x] = static_cast<uint8_t>(4 * k + (x & 1) + 2 * (row & 1));
        for (int index = 0; index < PictureColour::kCount; ++index) {
            // Only the colour changes here, not the size, so the reused converter has to notice
            // that by itself.
            picture.planes.colour = PictureColour::OfIndex(index);
            for (int bytesPerPixel : {4, 2}) {
                SCOPED_TRACE("luma from " + std::to_string(4 * k) + ", description " + std::to_string(index) +
                             (bytesPerPixel == 4 ? ", 32-bit" : ", 16-bit"));
                ExpectSameAsTables(fast, picture, 512, 512, bytesPerPixel, 0);
                // Stops at the first failing combination, whose trace names it, instead of
                // repeating the fault through the remaining pictures.
                if (HasFailure())
                    return;
            }
        }
    }
}
