#pragma once
#include <cstdint>

// Asks the window's owner to repaint the whole window once Vandrel stops drawing into it, so the
// last picture does not stay behind. Does nothing without a display.
void InvalidateWindow(uintptr_t window);
