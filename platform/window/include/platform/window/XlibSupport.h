#pragma once
#include <X11/Xlib.h>

namespace platform::window {

// Makes Xlib safe for several drawing threads and keeps an X error about a window that vanished,
// or about a drawing extension's request on it, from ending the process. Call before opening any
// display. The process's X error handler is set here once and never swapped back: code that needs
// to see errors uses an XErrorTrap, not a handler of its own.
void PrepareXlib();
// A display connection of the caller's own; null when no X server answers.
Display* OpenOwnDisplay();

// Notes X errors that reach this thread while it lives, for set-up steps whose failure only
// shows as an error (attaching shared memory); sync the display before asking.
class XErrorTrap {
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;
    bool failed() const { return errors_ != 0; }

private:
    friend int HandleXError(Display*, XErrorEvent*);
    XErrorTrap* previous_;
    int errors_ = 0;
};

} // namespace platform::window
