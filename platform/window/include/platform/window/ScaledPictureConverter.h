#pragma once
#include "platform/window/I420Layout.h"

#include <cstdint>
#include <vector>

namespace platform::window {

// Converts a 4:2:0 picture into an image's pixels and scales it to the image by nearest neighbour
// in the same pass: 16-bit RGB565, or 32-bit 0x00RRGGBB holding the 565 values widened by bit
// replication, exactly as the RGB565 tables of the picture's description give them. The row and
// column maps of the last sizes are kept. Where the processor has AVX2, 16 pixels are converted at a
// time with the tables' chroma multipliers; the table path stays the reference and the fall-back.
class ScaledPictureConverter {
public:
    enum class Path { Fastest, TablesOnly };

    explicit ScaledPictureConverter(Path path = Path::Fastest);

    // pixels: height rows of bytesPerLine bytes, each starting with width pixels of bytesPerPixel
    // (2 or 4) bytes. An odd last picture row or column reuses the last chroma sample; a picture
    // without chroma (a width or height of 1) gives black.
    void Convert(const I420Planes& picture, uint8_t* pixels, int width, int height, int bytesPerLine,
                 int bytesPerPixel);

    // AVX2 is there.
    static bool VectorPathAvailable();

    // Which of the 16-pixel source windows each group of image columns draws its samples from.
    struct alignas(16) LaneSelection {
        uint8_t lane[16];
    };
    struct GatherPlan {
        int windowsPerGroup = 0;
        std::vector<int> windowStart;           // groups x windowsPerGroup source offsets
        std::vector<LaneSelection> selection;   // the same, which window byte each image column takes
    };

private:
    void FollowSizes(int sourceWidth, int sourceHeight, int width, int height);
    void ConvertWithTables(const I420Planes& picture, uint8_t* pixels, int width, int height, int bytesPerLine,
                           int bytesPerPixel) const;

    bool vector_;
    std::vector<int> rowMap_;         // for each image row, its picture row
    std::vector<int> columnMap_;      // for each image column, its picture column
    std::vector<int> chromaColumnMap_; // and its chroma column
    std::vector<int> groupStart_;     // first image column of each group of 16, the last one flush right
    GatherPlan lumaPlan_;
    GatherPlan chromaPlan_;
    int mapWidth_ = -1;
    int mapSourceWidth_ = -1;
    int mapHeight_ = -1;
    int mapSourceHeight_ = -1;
};

} // namespace platform::window
