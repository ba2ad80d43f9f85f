#pragma once
// Keys and windows of the operator program run as a child on a private X server, for the tests
// that log in from the keyboard as a user does. Xlib comes last in the includer: its macros (Bool,
// None...) clash with Qt's headers.
#include <testing/XWindowTree.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <string>
#include <thread>

namespace program_keyboard {

inline Window WaitForWindow(Display* display, const std::string& part, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Window window = testing_support::FindViewableWindow(display, DefaultRootWindow(display), part))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

inline void SendKey(Display* display, Window window, KeySym symbol) {
    XKeyEvent event{};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, symbol);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Until the server gives the window the keyboard focus; false when it never does.
inline bool WaitForFocus(Display* display, Window window, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == window)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Focuses the window and types the text; '\t' is Tab and '\n' Return. The program gets the focus
// event before the keys: the server sends it while it takes the focus request, ahead of the keys
// sent after it.
inline bool Type(Display* display, Window window, const std::string& text) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    if (!WaitForFocus(display, window, 10))
        return false;
    for (char key : text) {
        if (key == '\t')
            SendKey(display, window, XK_Tab);
        else if (key == '\n')
            SendKey(display, window, XK_Return);
        else
            SendKey(display, window, static_cast<KeySym>(static_cast<unsigned char>(key)));
    }
    return true;
}

} // namespace program_keyboard
