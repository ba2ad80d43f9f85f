#pragma once
#include "platform/WinTypes.h"

namespace vandrel {

// Messages of a fisheye window set.
constexpr UINT DragEndMessage = 0x466;         // to slot 2: ends a drag as a button release does
constexpr UINT FisheyeModeMessage = 0x467;     // to the control window: lParam 0 plain, 1 dewarped
constexpr UINT FisheyeSnapshotMessage = 0x46B; // to the control window: lParam = const char* path
constexpr UINT FisheyePresetMessage = 0x46C;   // to the control window: wParam x, lParam y
constexpr UINT FisheyeStopMessage = 0x46D;     // to the control window: ends the set
constexpr UINT FisheyeRotateMessage = 0x4C8;   // posted to dewarp windows: lParam angle x 1000
constexpr UINT CircleSelectMessage = 0x52D;    // zoom window to main window: wParam &z, lParam &x
constexpr UINT ZoomSelectMessage = 0x52E;      // circle tracking to slot 1: lParam -> FisheyeSelection

// A selection on the 128-unit map of the circle, relative to its centre.
struct FisheyeSelection {
    double x;
    double z; // 8 bytes on
};
static_assert(sizeof(FisheyeSelection) == 16, "x, then z 8 bytes on");

} // namespace vandrel
