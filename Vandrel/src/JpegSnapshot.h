#pragma once
#include "platform/window/I420Layout.h"
#include "platform/window/PictureColour.h"

#include <cstdint>

namespace vandrel {

// Writes a packed I420 picture (layout.size() bytes) whose samples mean what colour says as a
// baseline JPEG file, which holds full-range BT.601 samples as JFIF has it; 0 or -1.
int WriteJpegSnapshot(const char* path, const uint8_t* picture, const platform::window::I420Layout& layout,
                      const platform::window::PictureColour& colour);

} // namespace vandrel
