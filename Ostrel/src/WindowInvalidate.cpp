#include "WindowInvalidate.h"

#include <X11/Xlib.h>

#include <mutex>

namespace {
std::mutex g_invalidateMutex;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
} // namespace

void InvalidateWindow(uintptr_t window) {
    if (!window) return;
    // A connection of its own per call: windows go away far less often than pictures are drawn,
    // and a kept connection would outlive the display it was opened on (its loss ends the
    // process inside Xlib).
    static std::once_flag threadsReady;
    std::call_once(threadsReady, [] { XInitThreads(); });
    std::lock_guard<std::mutex> lock(g_invalidateMutex);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // The window may be gone already; that is no error of ours.
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    XClearArea(display, static_cast<Window>(window), 0, 0, 0, 0, True);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
