#pragma once
// What the play windows of this process have received and drawn, for benchmarks and diagnostics.
// Counters only grow: read twice, the differences say whether every picture of a stream reached
// its window, and how late.
#include "platform/WinTypes.h"

#include <cstdint>

namespace vandrel {

struct WindowFigures {
    static constexpr int kDelayBuckets = 256;
    // Of the handle whose stream the window shows.
    uint64_t videoPacketsArrived = 0; // video packets handed to the handle
    uint64_t videoPacketsQueued = 0;  // of those, taken into its queue (the rest waited for a key frame or found it full)
    int packetsWaiting = 0;           // in its queue now
    uint64_t picturesDecoded = 0;
    int pictureWidth = 0; // of the newest picture decoded
    int pictureHeight = 0;
    // Of the window itself.
    const char* renderer = ""; // the renderer's way of drawing (VideoRenderer::Way), "" without one
    uint64_t picturesDrawn = 0;
    uint64_t replacedUndrawn = 0; // replaced by the next picture before the window could show them
    uint64_t queueToDrawSumUs = 0; // from leaving the queue (decoding, drawing) to drawn
    uint64_t inputToDrawSumUs = 0; // from the hand-over (including the time queued) to drawn
    uint32_t queueToDrawMs[kDelayBuckets] = {}; // the first delay in 1 ms steps; the last step holds the rest
};

// False when no play handle of the process shows the window.
TARSEL_EXPORT bool FiguresOfWindow(HWND window, WindowFigures* figures);

} // namespace vandrel
