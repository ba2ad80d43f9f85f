#include "WindowInvalidate.h"

#include <X11/Xlib.h>

#include <mutex>

namespace {
std::mutex g_displayMutex;
Display* g_display = nullptr;
bool g_displayTried = false;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
} // namespace

void InvalidateWindow(uintptr_t window) {
    if (!window) return;
    std::lock_guard<std::mutex> lock(g_displayMutex);
    if (!g_displayTried) {
        g_displayTried = true;
        XInitThreads();
        g_display = XOpenDisplay(nullptr);
    }
    if (!g_display) return;
    // The window may be gone already; that is no error of ours.
    XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
    XClearArea(g_display, static_cast<Window>(window), 0, 0, 0, 0, True);
    XSync(g_display, False);
    XSetErrorHandler(previous);
}
