#pragma once
#include "platform/window/I420Layout.h"

#include <cstdint>

namespace vandrel {

// Writes a packed video-range I420 picture (layout.size() bytes) as a baseline, full-range JPEG
// file; 0 or -1.
int WriteJpegSnapshot(const char* path, const uint8_t* picture, const platform::window::I420Layout& layout);

} // namespace vandrel
