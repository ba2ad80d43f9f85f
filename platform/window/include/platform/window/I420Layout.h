#pragma once
#include <cstddef>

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

} // namespace platform::window
