#pragma once
#include "platform/window/I420Layout.h"

#include <cstdint>
#include <vector>

namespace platform::window {

// Converts a packed I420 picture of the given description (BT.601 video range when none is given)
// into 32-bit pixels 0x00RRGGBB scaled by nearest neighbour to the target size. The column map is
// kept between calls so a steady picture and window size allocate nothing per frame.
class I420ToRgb32 {
public:
    // picture must hold layout.size() bytes; target holds targetStride * targetHeight pixels.
    void Convert(const uint8_t* picture, const I420Layout& layout, uint32_t* target, int targetWidth,
                 int targetHeight, int targetStridePixels, const PictureColour& colour = {});

private:
    std::vector<int> columnMap_;
    int mapSourceWidth_ = -1;
    int mapTargetWidth_ = -1;
};

} // namespace platform::window
