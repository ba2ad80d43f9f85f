#pragma once
#include "platform/window/PictureColour.h"

#include <cstddef>
#include <cstdint>

namespace platform::window {

// The one packed planar 4:2:0 layout every picture buffer uses: Y rows of width bytes, then
// height / 2 rows of width / 2 bytes of U, then as many of V. Every allocation and copy takes its
// size from here, so odd sizes (a height of 1081) never make a reader run past a buffer.
struct I420Layout {
    int width = 0;
    int height = 0;

    I420Layout() = default;
    I420Layout(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {}

    int chromaWidth() const { return width / 2; }
    int chromaHeight() const { return height / 2; }
    size_t lumaSize() const { return static_cast<size_t>(width) * height; }
    size_t chromaSize() const { return static_cast<size_t>(chromaWidth()) * chromaHeight(); }
    size_t uOffset() const { return lumaSize(); }
    size_t vOffset() const { return lumaSize() + chromaSize(); }
    size_t size() const { return lumaSize() + 2 * chromaSize(); }
    bool empty() const { return width == 0 || height == 0; }
};

// A 4:2:0 picture as three planes with their strides, wherever they live (a decoder's frame, or a
// packed buffer as Of makes it), and what its samples mean. Chroma planes are width / 2 by
// height / 2.
struct I420Planes {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yStride = 0;
    int uvStride = 0;
    int width = 0;
    int height = 0;
    PictureColour colour;

    static I420Planes Of(const uint8_t* packed, const I420Layout& layout, const PictureColour& colour = {}) {
        I420Planes p;
        if (!packed || layout.empty())
            return p;
        p.y = packed;
        p.u = packed + layout.uOffset();
        p.v = packed + layout.vOffset();
        p.yStride = layout.width;
        p.uvStride = layout.chromaWidth();
        p.width = layout.width;
        p.height = layout.height;
        p.colour = colour;
        return p;
    }
    bool usable() const {
        return y && u && v && width > 0 && height > 0 && yStride >= width && uvStride >= width / 2;
    }
};

} // namespace platform::window
