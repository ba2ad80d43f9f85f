#include "platform/window/XlibSupport.h"

#include "platform/window/VideoRenderer.h"

#include <mutex>

namespace platform::window {
namespace {

XErrorHandler g_previousHandler = nullptr;
thread_local XErrorTrap* t_trap = nullptr;
// Requests of extensions (GLX, MIT-SHM) carry major opcodes from 128 up.
constexpr unsigned char kFirstExtensionOpcode = 128;

} // namespace

// Windows belong to their callers and may be destroyed at any moment; a BadWindow or BadDrawable
// on a drawing connection, or an extension's error about such a window, is expected and the next
// existence check notices it.
int HandleXError(Display* display, XErrorEvent* event) {
    if (t_trap) {
        ++t_trap->errors_;
        return 0;
    }
    if (event->error_code == BadWindow || event->error_code == BadDrawable || event->error_code == BadMatch ||
        event->error_code == BadGC || event->request_code >= kFirstExtensionOpcode)
        return 0;
    if (g_previousHandler)
        return g_previousHandler(display, event);
    return 0;
}

XErrorTrap::XErrorTrap() : previous_(t_trap) { t_trap = this; }
XErrorTrap::~XErrorTrap() { t_trap = previous_; }

void PrepareXlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        g_previousHandler = XSetErrorHandler(HandleXError);
    });
}

Display* OpenOwnDisplay() {
    PrepareXlib();
    return XOpenDisplay(nullptr);
}

bool WindowExists(HWND window) {
    if (window == 0)
        return false;
    static std::mutex mutex;
    static Display* display = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!display)
        display = OpenOwnDisplay();
    if (!display)
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0;
}

} // namespace platform::window
